// The stand-in's process window has no window: it records what it was asked to show, and,
// when the command line asks for it, draws a text progress bar on the standard error stream
// for phases that run long enough for a person to wonder whether anything is happening.
#include "ACAPI/Errors.hpp"
#include "ACAPI/ProcessWindow.hpp"
#include "ProcessWindowDriver.hpp"

#include <algorithm>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using Host::ProcessWindowDriver::Event;

// When the log is full, the oldest half is dropped: at 100000 events, 50000 go and the new one
// makes 50001.
constexpr std::size_t MaxLoggedEvents = 100000;
constexpr int BarWidth = 40;

struct WindowState {
    bool open = false;
    bool cancelRequested = false;
    std::string title;
    std::string phase;
    Int32 maximum = 0;
    Int32 value = 0;
    bool showPercent = false;
    Clock::time_point phaseStart;
    Clock::time_point lastDrawn;
    // True while a bar line without a final newline is on the stream.
    bool barShown = false;

    // Null means no bar is drawn. ShowProgressBar sets it.
    std::FILE* barStream = nullptr;
    double barAfterSeconds = 0.5;

    std::vector<Event> log;
};

WindowState& State()
{
    static WindowState state;
    return state;
}

void Record(Event event)
{
    WindowState& s = State();
    if (s.log.size() >= MaxLoggedEvents)
        s.log.erase(s.log.begin(), s.log.begin() + static_cast<std::ptrdiff_t>(MaxLoggedEvents / 2));
    s.log.push_back(std::move(event));
}

void DrawBar(bool final)
{
    WindowState& s = State();
    if (s.barStream == nullptr)
        return;
    Clock::time_point now = Clock::now();
    if (!s.barShown) {
        // A bar appears only once the phase has run barAfterSeconds (0.5 by default). A final draw
        // of a bar that was never shown is skipped, so short phases print nothing.
        if (final || std::chrono::duration<double>(now - s.phaseStart).count() < s.barAfterSeconds)
            return;
    } else if (!final && now - s.lastDrawn < std::chrono::milliseconds(100)) {
        return;
    }
    // A maximum of 0 shows a full bar. For example, value 30 of 120 gives 0.25, which is 10 of 40
    // '#' characters and " 25%".
    double fraction = s.maximum > 0 ? std::clamp(static_cast<double>(s.value) / s.maximum, 0.0, 1.0) : 1.0;
    int filled = static_cast<int>(fraction * BarWidth);
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(BarWidth - filled), '-');
    std::fprintf(s.barStream, "\r%s [%s] %3d%%", s.phase.empty() ? s.title.c_str() : s.phase.c_str(), bar.c_str(),
                 static_cast<int>(fraction * 100.0 + 0.5));
    // The final draw ends the line, so the next output starts on a fresh line.
    if (final)
        std::fputc('\n', s.barStream);
    std::fflush(s.barStream);
    s.barShown = !final;
    s.lastDrawn = now;
}

void EndPhase()
{
    WindowState& s = State();
    if (s.barShown) {
        // A shown bar is finished at 100% when its phase ends.
        s.value = s.maximum;
        DrawBar(true);
    }
    s.barShown = false;
}

}  // namespace

namespace Host::ProcessWindowDriver {

const std::vector<Event>& Log()
{
    return State().log;
}
void ClearLog()
{
    State().log.clear();
}
bool IsOpen()
{
    return State().open;
}

void ShowProgressBar(std::FILE* stream, double afterSeconds)
{
    State().barStream = stream;
    State().barAfterSeconds = afterSeconds;
}

void RequestCancel()
{
    State().cancelRequested = true;
}

}  // namespace Host::ProcessWindowDriver

GSErrCode ACAPI_ProcessWindow_InitProcessWindow(const GS::UniString* title, Int32* nPhase,
                                                API_ProcessControlTypeID controlType)
{
    WindowState& s = State();
    // Opening a window again ends any bar left from the one before.
    EndPhase();
    s.open = true;
    s.cancelRequested = false;
    s.title = title != nullptr ? title->ToUtf8() : std::string();
    s.phase.clear();
    s.maximum = 0;
    s.value = 0;
    s.phaseStart = Clock::now();
    Record({Event::Open, s.title, nPhase != nullptr ? *nPhase : 0, controlType != API_ProcessNoCancel});
    return NoError;
}

GSErrCode ACAPI_ProcessWindow_SetNextProcessPhase(const GS::UniString* subtitle, Int32* maxValue, bool* showPercent)
{
    WindowState& s = State();
    if (!s.open)
        return APIERR_REFUSEDCMD;
    EndPhase();
    s.phase = subtitle != nullptr ? subtitle->ToUtf8() : std::string();
    // A negative or missing maximum becomes 0.
    s.maximum = maxValue != nullptr ? std::max<Int32>(*maxValue, 0) : 0;
    s.value = 0;
    s.showPercent = showPercent != nullptr && *showPercent;
    s.phaseStart = Clock::now();
    Record({Event::Phase, s.phase, s.maximum, s.showPercent});
    return NoError;
}

GSErrCode ACAPI_ProcessWindow_SetProcessValue(Int32* newValue)
{
    WindowState& s = State();
    if (!s.open)
        return APIERR_REFUSEDCMD;
    if (newValue == nullptr)
        return APIERR_BADPARS;
    // The stored value is clamped to 0 through maximum, but the log keeps the raw value. With a
    // maximum of 50, 80 is stored as 50 and logged as 80.
    s.value = std::clamp<Int32>(*newValue, 0, std::max<Int32>(s.maximum, 0));
    Record({Event::Value, std::string(), *newValue, false});
    DrawBar(false);
    return NoError;
}

bool ACAPI_ProcessWindow_IsProcessCanceled()
{
    // A cancel request counts only while a window is open, and opening a window clears it.
    return State().open && State().cancelRequested;
}

GSErrCode ACAPI_ProcessWindow_CloseProcessWindow()
{
    WindowState& s = State();
    if (!s.open)
        return APIERR_REFUSEDCMD;
    EndPhase();
    s.open = false;
    Record({Event::Close, std::string(), 0, false});
    return NoError;
}
