#include "ReportCommand.hpp"

#include "AddOnLoader.hpp"
#include "DialogDriver.hpp"
#include "EnergyEvaluation.hpp"
#include "GS/UniString.hpp"
#include "ModelFile.hpp"
#include "ProjectDriver.hpp"
#include "ResourceIds.hpp"

#include <cstdio>
#include <optional>
#include <string>
#include <system_error>
#include <unistd.h>

namespace Zelvana::Cli {

namespace fs = std::filesystem;

namespace {

constexpr short CloseButtonOfResult  = 2;   // "Open Now" is 1: nothing is opened from here
// The add-on refuses report names shorter than this (extension included); saying so before
// the add-on runs gives the user one clear line instead of a dialog nobody sees.
constexpr std::size_t MinReportNameLength = 6;

// The element types the stand-in host knows; the add-on sorts elements by type, so an element
// of another type would be counted as something it is not.
bool IsKnownElementType(int type)
{
    switch (type) {
        case Host::WallElement:
        case Host::ColumnElement:
        case Host::BeamElement:
        case Host::WindowElement:
        case Host::DoorElement:
        case Host::ObjectElement:
        case Host::LampElement:
        case Host::SlabElement:
        case Host::RoofElement:
        case Host::MeshElement:
        case Host::ZoneElement:
        case Host::HotspotElement: return true;
        default: return false;
    }
}

// Holds back, while it lives, the host's lines on standard error that start with `prefix`;
// every other line goes through when it ends. Without a temporary file it holds back nothing.
class HostNoteFilter {
public:
    explicit HostNoteFilter(std::string prefix) : prefix(std::move(prefix))
    {
        std::fflush(stderr);
        capture = std::tmpfile();
        saved   = capture != nullptr ? ::dup(STDERR_FILENO) : -1;
        if (saved < 0 || ::dup2(::fileno(capture), STDERR_FILENO) < 0) {
            Restore();
            return;
        }
    }
    ~HostNoteFilter()
    {
        if (capture == nullptr)
            return;
        std::fflush(stderr);
        ::dup2(saved, STDERR_FILENO);
        std::rewind(capture);
        char line[4096];
        while (std::fgets(line, sizeof line, capture) != nullptr)
            if (std::string(line).rfind(prefix, 0) != 0)
                std::fputs(line, stderr);
        Restore();
    }
    HostNoteFilter(const HostNoteFilter&)            = delete;
    HostNoteFilter& operator=(const HostNoteFilter&) = delete;

private:
    void Restore()
    {
        if (saved >= 0)
            ::close(saved);
        if (capture != nullptr)
            std::fclose(capture);
        saved   = -1;
        capture = nullptr;
    }

    std::string prefix;
    std::FILE*  capture = nullptr;
    int         saved   = -1;
};

// The length of a file name as the add-on measures it: in the host's text units, where a
// character beyond the basic plane counts twice.
std::size_t CharacterCount(const std::string& utf8)
{
    return GS::UniString::FromUtf8(utf8).GetLength();
}

// Whether a file can be written at `target`: its folder exists and it is not itself a folder.
// Returns an empty text when it can, else the problem.
std::string WritableTargetProblem(const fs::path& target)
{
    std::error_code ec;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (!fs::exists(folder, ec))
        return "folder " + folder.string() + " does not exist";
    if (!fs::is_directory(folder, ec))
        return folder.string() + " is not a folder";
    if (fs::is_directory(target, ec))
        return "is a folder, not a file";
    if (!target.has_filename())
        return "names no file";
    return std::string();
}

fs::path AddOnPath(const Arguments& arguments, const fs::path& programFolder)
{
    if (!arguments.addOn.empty())
        return arguments.addOn;
    return programFolder / "Zelvana.so";
}

// The alerts shown since `first`, the newest last.
std::vector<DialogDriver::Alert> AlertsSince(std::size_t first)
{
    std::vector<DialogDriver::Alert> all = DialogDriver::Alerts();
    if (first >= all.size())
        return {};
    return std::vector<DialogDriver::Alert>(all.begin() + static_cast<std::ptrdiff_t>(first), all.end());
}

class Run {
public:
    Run(const Arguments& a, const fs::path& programFolder, std::ostream& out, std::ostream& err)
        : a(a), module(AddOnPath(a, programFolder)), out(out), err(err)
    {
    }

    int Go()
    {
        if (int code = CheckTargets(); code != Done)
            return code;
        if (int code = OpenModel(); code != Done)
            return code;
        if (int code = LoadEnergyResults(); code != Done)
            return code;

        Host::AddOnLoader loader(module);
        if (int code = StartAddOn(loader); code != Done)
            return code;
        int code = WriteReport(loader);
        if (code == Done && !a.save.empty())
            code = SaveModel();
        loader.Unload();
        DialogDriver::Reset();
        if (code == Done) {
            out << "Report written to " << fs::absolute(a.output).string() << "\n";
            if (!a.save.empty())
                out << "Model saved to " << fs::absolute(a.save).string() << "\n";
        }
        return code;
    }

private:
    int Problem(int code, const fs::path& file, const std::string& what)
    {
        err << "zelvana: " << file.string() << ": " << what << "\n";
        return code;
    }

    int CheckTargets()
    {
        if (std::string problem = WritableTargetProblem(a.output); !problem.empty())
            return Problem(OutputFailed, a.output, problem);
        const std::string name = a.output.filename().string();
        if (CharacterCount(name) < MinReportNameLength)
            return Problem(OutputFailed, a.output,
                           "the file name \"" + name + "\" is too short: a report name needs at least " +
                               std::to_string(MinReportNameLength) + " characters with its extension (such as a.xlsx)");
        if (!a.save.empty()) {
            if (std::string problem = WritableTargetProblem(a.save); !problem.empty())
                return Problem(OutputFailed, a.save, problem);
            std::error_code ec;
            if (fs::weakly_canonical(a.save, ec) == fs::weakly_canonical(a.output, ec))
                return Problem(Usage, a.save, "the model cannot be saved over the report");
        }
        return Done;
    }

    int OpenModel()
    {
        std::error_code ec;
        if (!fs::exists(a.model, ec))
            return Problem(BadModel, a.model, "no such file");
        if (fs::is_directory(a.model, ec))
            return Problem(BadModel, a.model, "is a folder, not a model file");
        try {
            Host::ProjectDriver::OpenFile(a.model);
        } catch (const Host::ModelFileError& e) {
            err << "zelvana: " << e.what() << "\n";
            return BadModel;
        } catch (const std::exception& e) {
            return Problem(BadModel, a.model, e.what());
        }
        const std::vector<Host::Element>& elements = Host::ProjectDriver::Model().elements;
        for (std::size_t i = 0; i < elements.size(); ++i)
            if (!IsKnownElementType(elements[i].type))
                return Problem(BadModel, a.model,
                               "/elements/" + std::to_string(i) + "/type: unknown element type " +
                                   std::to_string(elements[i].type) +
                                   " (known: 1 wall, 2 column, 3 beam, 4 window, 5 door, 6 object, 7 lamp, 8 slab, "
                                   "9 roof, 10 mesh, 17 zone, 24 hotspot)");
        return Done;
    }

    // With --energy, the stand-in energy evaluation is installed, holding the results, before
    // the add-on starts, so that the add-on finds it when it offers itself.
    int LoadEnergyResults()
    {
        if (a.energy.empty())
            return Done;
        energy.emplace();
        std::string problem;
        if (!energy->LoadResults(a.energy, problem)) {
            err << "zelvana: " << problem << "\n";
            return BadModel;
        }
        return Done;
    }

    int StartAddOn(Host::AddOnLoader& loader)
    {
        std::error_code ec;
        if (!fs::exists(module, ec))
            return Problem(AddOnFailed, module, "no add-on module here (build it, or name it with --addon)");
        try {
            // The host takes the module id from the add-on's own resources, as it does at the host.
            const Host::AddOnState state = loader.Load();
            if (state != Host::AddOnState::Running)
                return Problem(AddOnFailed, module,
                               state == Host::AddOnState::Refused ? "the add-on refused to run in this host"
                                                                  : "the add-on failed to start");
        } catch (const Host::AddOnLoadError& e) {
            err << "zelvana: " << e.what() << "\n";
            return AddOnFailed;
        }
        loader.FireProjectEvent(APINotify_Open);
        // The host has finished starting up: the add-on offers itself to the energy evaluation.
        loader.FireProjectEvent(APINotify_AllInputFinished);
        if (energy.has_value()) {
            std::string problem;
            if (!energy->DeliverToAll(problem))
                return Problem(AddOnFailed, a.energy, problem);
        }
        return Done;
    }

    int WriteReport(Host::AddOnLoader& loader)
    {
        short          palette = DialogDriver::FindDialog(ResourceIds::Palette::Layout);
        if (palette == 0) {
            loader.InvokeMenuItem(ResourceIds::PaletteMenu, 1);
            palette = DialogDriver::FindDialog(ResourceIds::Palette::Layout);
        }
        if (palette == 0)
            return Problem(AddOnFailed, module, "the add-on did not open its palette");
        if (!DialogDriver::Click(palette, ResourceIds::Palette::UpdateButton))
            return Problem(AddOnFailed, module, "the palette's \"Update results\" button cannot be pressed");

        const std::size_t alertsBefore = DialogDriver::Alerts().size();
        const std::size_t dialogsBefore = DialogDriver::FileDialogTitles().size();
        const fs::path    target = fs::absolute(a.output);
        DialogDriver::QueueFile(target.string());
        DialogDriver::QueueAlertAnswer(CloseButtonOfResult);
        bool pressed = false;
        {
            // "Close" is queued before anyone knows which alert comes; when the add-on reports
            // a failure instead, its alert has only "OK", which the host then presses and
            // notes as a stray answer. That note is about our driving, not the user's problem.
            const HostNoteFilter filter("dialog manager: DGAlert: the queued answer");
            pressed = DialogDriver::Click(palette, ResourceIds::Palette::ReportButton);
        }
        if (!pressed)
            return Problem(AddOnFailed, module, "the palette's report button cannot be pressed");
        if (DialogDriver::FileDialogTitles().size() == dialogsBefore)
            return Problem(AddOnFailed, module, "the add-on did not ask where to write the report");

        const std::vector<DialogDriver::Alert> alerts = AlertsSince(alertsBefore);
        if (alerts.empty())
            return Problem(AddOnFailed, module, "the add-on ended the export without saying whether it saved");
        const DialogDriver::Alert& result = alerts.back();
        // Only the success alert offers a second button ("Open Now" / "Close").
        std::error_code ec;
        if (result.buttons[1].empty() || !fs::exists(target, ec)) {
            std::string said = result.largeText;
            for (char& c : said)
                if (c == '\n' || c == '\r')
                    c = ' ';
            return Problem(OutputFailed, a.output, "the report could not be written (the add-on says \"" + said + "\")");
        }
        return Done;
    }

    int SaveModel()
    {
        try {
            Host::ProjectDriver::SaveFile(a.save);
        } catch (const Host::ModelFileError& e) {
            err << "zelvana: " << e.what() << "\n";
            return OutputFailed;
        } catch (const std::exception& e) {
            return Problem(OutputFailed, a.save, e.what());
        }
        return Done;
    }

    const Arguments& a;
    const fs::path   module;  // the add-on module run
    std::ostream&    out;
    std::ostream&    err;
    std::optional<Host::EnergyEvaluation> energy;
};

}  // namespace

int RunReport(const Arguments& arguments, const fs::path& programFolder, std::ostream& out, std::ostream& err)
{
    return Run(arguments, programFolder, out, err).Go();
}

}  // namespace Zelvana::Cli
