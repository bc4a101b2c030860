#include "ReportCommand.hpp"

#include "ACAPI/Teamwork.hpp"
#include "AddOnLoader.hpp"
#include "DialogDriver.hpp"
#include "EnergyEvaluation.hpp"
#include "EnergyResults.hpp"
#include "GS/UniString.hpp"
#include "GSXML/ObjectStateXML.hpp"
#include "InputFile.hpp"
#include "Interruption.hpp"
#include "ModelAccount.hpp"
#include "ModelFile.hpp"
#include "ProjectDriver.hpp"
#include "ProjectValues.hpp"
#include "ResourceIds.hpp"
#include "SiblingFile.hpp"
#include "SpecialFolders.hpp"
#include "TemporaryName.h"
#include "Wording.hpp"
#include "WriteTarget.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace Zelvana::Cli {

namespace fs = std::filesystem;

namespace {

using namespace ResourceIds::Palette;
// "Open Now" is the first button of the add-on's success alert: nothing is opened from here.
constexpr const char* CloseButton = "Close";
constexpr const char* ChartExport = "ZelvanaExportChartImages";
// The palette's building components row: the "Material CO2 report" sheet sums its layers.
constexpr short ComponentsRow = CategoryFirstRow + 1;
// The host's special folder the add-on writes its chart images into, and their names there.
constexpr const char* ChartFolderName = "folder-7";
constexpr const char* PieChartFile = "LCAPieChart.jpg";
constexpr const char* BarChartFile = "LCABarChart.jpg";
// Each image the add-on writes there, and the end of its name in the folder of --charts.
struct ChartImage {
    const char* written;
    const char* suffix;
};
constexpr ChartImage ChartImages[] = {{PieChartFile, "-pie.jpg"}, {BarChartFile, "-bar.jpg"}};
// The add-on refuses report names shorter than this (extension included); saying so before
// the add-on runs gives the user one clear line instead of a dialog nobody sees.
constexpr std::size_t MinReportNameLength = 6;

// The length of a file name as the add-on measures it: in the host's text units, where a
// character beyond the basic plane counts twice.
std::size_t CharacterCount(const std::string& utf8)
{
    return GS::UniString::FromUtf8(utf8).GetLength();
}

// Paths the add-on writes pass through the host's Unicode texts; bytes that are not UTF-8
// would come out as another name.
bool IsUtf8(const std::string& text)
{
    return GS::UniString::FromUtf8(text).ToUtf8() == text;
}

// Why the report cannot have this name, or an empty text. The report is an .xlsx workbook: a
// name ending in another extension (report.csv) promises the user, and every program that
// opens it, a kind of file it is not. Refused before anything is written rather than warned
// of after, when the misnamed file would be there already. A name without an extension (a
// device, a pipe, /dev/stdout) is taken as given.
std::string ReportExtensionProblem(const fs::path& output)
{
    const std::string extension = output.extension().string();
    std::string lower = extension;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension.empty() || lower == ".xlsx")
        return std::string();
    return "the report is an .xlsx workbook, not what a name ending in \"" + extension + "\" promises; name it " +
           fs::path(output.filename()).replace_extension(".xlsx").string();
}

// Whether a file can be written at `target`: its folder exists and it is not itself a folder.
// Returns an empty text when it can, else the problem.
std::string WritableTargetProblem(const fs::path& target)
{
    std::error_code ec;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // A folder that is there but cannot be looked up (no permission, a loop of links, too
    // long a path) is not one that "does not exist": the user needs the system's reason.
    if (!fs::exists(folder, ec))
        return "folder " + folder.string() + (ec ? " cannot be reached: " + ec.message() : " does not exist");
    if (!fs::is_directory(folder, ec))
        return folder.string() + " is not a folder";
    if (fs::is_directory(target, ec))
        return "is a folder, not a file";
    if (!target.has_filename())
        return "names no file";
    return std::string();
}

// Why `folder`, given for the chart images, takes none; `ec` is what looking it up as a
// folder met. A missing folder is not made: a mistyped name would put the images where the
// user does not look, and the report's own folder is not made either.
std::string ChartFolderProblem(const fs::path& folder, const std::error_code& ec)
{
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
        return "cannot be reached: " + ec.message();
    const std::string use = " (--charts takes the folder the images go to)";
    if (ec != std::errc::no_such_file_or_directory)
        return "is not a folder" + use;
    std::error_code linkError;
    if (fs::is_symlink(folder, linkError))
        return "is a link to " + fs::read_symlink(folder, linkError).string() + ", which does not exist" + use;
    return "the folder does not exist; make it first" + use;
}

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
};

std::optional<FileIdentity> Identity(const fs::path& path)
{
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

bool SameFile(const fs::path& a, const fs::path& b)
{
    const std::optional<FileIdentity> x = Identity(a), y = Identity(b);
    return x && y && x->device == y->device && x->inode == y->inode;
}

// Whether `path` is the file or pipe the standard error goes to. The run's messages go there
// after the files are written: a file replaced under the descriptor would lose them, a pipe
// would carry them in the middle of the file's bytes. A terminal or /dev/null takes both.
bool IsMessageStream(const fs::path& path)
{
    struct stat messages {};
    if (::fstat(STDERR_FILENO, &messages) != 0 || S_ISCHR(messages.st_mode))
        return false;
    const std::optional<FileIdentity> file = Identity(path);
    return file && file->device == messages.st_dev && file->inode == messages.st_ino;
}

// Where a write aimed at `path` lands (through its links, as the writers follow them), for
// telling two outputs apart when neither exists yet.
fs::path Destination(const fs::path& path)
{
    std::string target;
    if (!ZipNames::ResolveWriteTarget(path.string(), target))
        target = path.string();
    // Absolute first: of a relative name nothing exists to resolve, and "q.xlsx" would stay
    // relative while "./q.xlsx" became absolute, two names for one file.
    std::error_code ec;
    const fs::path absolute = fs::absolute(target, ec);
    if (ec)
        return fs::path(target).lexically_normal();
    const fs::path canonical = fs::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal() : canonical;
}

// Two outputs that would be one file: the same file now, or the same name once written.
bool SameDestination(const fs::path& a, const fs::path& b)
{
    return SameFile(a, b) || Destination(a) == Destination(b);
}

// A link at an output that leads nowhere a file can be written (a folder that is gone, a
// loop, the link of a closed descriptor): the problem, else an empty text. Refused before
// anything is written, with the system's reason, rather than left to the writers.
std::string LinkProblem(const fs::path& output)
{
    std::string target;
    if (ZipNames::ResolveWriteTarget(output.string(), target))
        return std::string();
    const int error = errno;
    std::error_code ec;
    const fs::path leadsTo = fs::read_symlink(output, ec);
    return "is a link to " + leadsTo.string() + ", where no file can be written: " + std::strerror(error);
}

// `path` in full for the messages and the add-on; as given when the working folder has gone
// meanwhile (the checks refused that before the run), so a message never ends the program.
fs::path Full(const fs::path& path)
{
    std::error_code ec;
    fs::path full = fs::absolute(path, ec);
    return ec ? path : full;
}

fs::path AddOnPath(const Arguments& arguments, const fs::path& programFolder)
{
    if (!arguments.addOn.empty())
        return arguments.addOn;
    return programFolder / "Zelvana.so";
}

std::string OneLine(std::string text)
{
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

// What a file looks like when it is given to the wrong option: a model file names its format,
// energy results hold the evaluation's result lists. Only the beginning is looked at.
enum class FileKind { Unknown, Model, EnergyResults };

FileKind GuessKind(const fs::path& file)
{
    // Through the host's input checks, so a pipe or a device given by mistake is not waited on.
    Host::InputFile in(file, std::numeric_limits<std::uint64_t>::max());
    if (in.Failed())
        return FileKind::Unknown;
    std::string head(65536, '\0');
    head.resize(static_cast<std::size_t>(in.sgetn(head.data(), static_cast<std::streamsize>(head.size()))));
    if (head.find("\"zelvana-model\"") != std::string::npos)
        return FileKind::Model;
    for (const char* list : {"\"projectKeyValuesData\"", "\"energySourcesFactor\"", "\"xlsValues\""})
        if (head.find(list) != std::string::npos)
            return FileKind::EnergyResults;
    return FileKind::Unknown;
}

// The folder below which the spreadsheet writer makes its temporary folder.
fs::path WriterTemporaryRoot()
{
    for (const char* name : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return "/tmp";
}

// " (the file size limit is N bytes)" when the program runs under one, else empty.
std::string FileSizeLimitNote()
{
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::string();
    return " (the file size limit is " + std::to_string(limit.rlim_cur) + " bytes)";
}

// Why a file could not be written at `target`, as the system says it, found by doing what the
// writer does: making its temporary folder, making a new file beside the target, replacing a
// file there. Empty when every step works now.
std::string WriteFailureReason(const fs::path& target)
{
    const fs::path temporaryRoot = WriterTemporaryRoot();
    std::string probe = (temporaryRoot / "zelvana-probe-XXXXXX").string();
    if (::mkdtemp(probe.data()) == nullptr)
        return "the temporary folder " + temporaryRoot.string() + " cannot be used: " + std::strerror(errno);
    ::rmdir(probe.c_str());
    if (std::string limit = FileSizeLimitNote(); !limit.empty())
        return std::strerror(EFBIG) + limit;
    for (const fs::path& folder : {temporaryRoot, target.parent_path()}) {
        struct statvfs space {};
        if (::statvfs(folder.c_str(), &space) == 0 && space.f_bavail == 0)
            return std::strerror(ENOSPC);
    }
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(target.c_str(), W_OK) != 0)
        return std::strerror(errno);
    // A name of the writer's form; the number only has to be one no writer is using now.
    const fs::path sibling =
        target.parent_path() / ZipNames::TemporaryNameBeside(target.filename().string(), NAME_MAX, 0x5A454C56414E41ull);
    const int fd = ::open(sibling.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return errno == EEXIST ? std::string() : std::strerror(errno);
    ::close(fd);
    ::unlink(sibling.c_str());
    return std::string();
}

// Why the add-on could not write its chart images into `folder`: the host's image writer
// answers only with an error code, so the reason is found by doing what it does, writing as
// much as an image takes (some tens of KiB) into a new file there. Empty when that works now.
std::string ChartFailureReason(const fs::path& folder)
{
    // A little more than the largest chart image, and not so much that the probe itself
    // would fail where an image fits.
    constexpr std::size_t ImageBytes = 64 * 1024;
    if (std::string limit = FileSizeLimitNote(); !limit.empty())
        return std::strerror(EFBIG) + limit;
    std::string probe = (folder / ".zelvana-probe-XXXXXX").string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0)
        return std::strerror(errno);
    const std::string block(ImageBytes, '\0');
    int error = 0;
    for (std::size_t done = 0; done < block.size() && error == 0;) {
        const ssize_t n = ::write(fd, block.data() + done, block.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n < 0 && errno != EINTR)
            error = errno;
    }
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    ::close(fd);
    ::unlink(probe.c_str());
    return error != 0 ? std::strerror(error) : std::string();
}

class Run {
public:
    Run(const Arguments& a, const fs::path& programFolder, std::ostream& err)
        : a(a), module(AddOnPath(a, programFolder)), err(err)
    {}

    int Go()
    {
        if (int code = CheckTargets(); code != Done)
            return code;
        if (int code = OpenModel(); code != Done)
            return code;
        if (int code = LoadEnergyResults(); code != Done)
            return code;
        WarnAboutModel();

        Host::AddOnLoader loader(module);
        // A stop that came while a file was written ends the run before the next file.
        auto goOn = [](int code) { return code == Done && Interruption::Pending() == 0; };
        int code = StartAddOn(loader);
        WarnAboutProjectValues();
        if (goOn(code))
            code = WriteReport(loader);
        if (goOn(code) && !a.charts.empty())
            code = WriteCharts(loader);
        if (goOn(code) && !a.save.empty())
            code = SaveModel();
        loader.Unload();
        DialogDriver::Reset();
        if (int signal = Interruption::Pending(); signal != 0) {
            Interruption::AllowWritesAgain();
            err << "zelvana: stopped by " << ::strsignal(signal) << WhatStays() << "\n";
            err.flush();
            Interruption::EndAsSignalled(signal);
        }
        if (code == Done) {
            if (!headline.empty())
                err << headline << "\n";
            err << "Report written to " << Full(a.output).string() << "\n";
            for (const fs::path& chart : charts)
                err << "Chart written to " << chart.string() << "\n";
            if (!a.save.empty())
                err << "Model saved to " << Full(a.save).string() << "\n";
        }
        return code;
    }

private:
    int Problem(int code, const fs::path& file, const std::string& what)
    {
        err << "zelvana: " << file.string() << ": " << what << "\n";
        return code;
    }

    void Warn(const std::string& text)
    {
        if (warned.insert(text).second)
            err << "zelvana: warning: " << text << "\n";
    }

    // What counts nothing as may well be meant: told, but not as a warning.
    void Note(const std::string& text)
    {
        if (warned.insert(text).second)
            err << "zelvana: note: " << text << "\n";
    }

    // The add-on's alerts since `first`, each distinct text once, as the user at the host
    // would have read them; the run goes on as the add-on does.
    void RelayAlerts(std::size_t first, std::size_t last)
    {
        const std::vector<DialogDriver::Alert> alerts = DialogDriver::AlertsSince(first);
        for (std::size_t i = 0; i < alerts.size() && first + i < last; ++i) {
            std::string text = OneLine(alerts[i].largeText);
            if (!alerts[i].smallText.empty() && alerts[i].smallText != " ")
                text += " (" + OneLine(alerts[i].smallText) + ")";
            Warn("the add-on says \"" + text + "\"");
        }
    }

    int CheckTargets()
    {
        // Every message and every write names the outputs in full; with the working folder
        // removed a relative name has no full form, and nothing could be written there anyway.
        for (const fs::path& written : {a.output, a.save, a.charts}) {
            std::error_code ec;
            if (!written.empty() && (fs::absolute(written, ec).empty() || ec))
                return Problem(OutputFailed, written,
                               "the working folder cannot be found (" + ec.message() +
                                   "); name the output by its full path");
        }
        if (std::string problem = WritableTargetProblem(a.output); !problem.empty())
            return Problem(OutputFailed, a.output, problem);
        if (std::string problem = LinkProblem(a.output); !problem.empty())
            return Problem(OutputFailed, a.output, problem);
        const std::string name = a.output.filename().string();
        if (CharacterCount(name) < MinReportNameLength)
            return Problem(OutputFailed, a.output,
                           "the file name \"" + name + "\" is too short: a report name needs at least " +
                               std::to_string(MinReportNameLength) + " characters with its extension (such as a.xlsx)");
        std::error_code ec;
        for (const fs::path& written : {a.output, a.charts})
            if (!written.empty() && !IsUtf8(fs::absolute(written, ec).string()))
                return Problem(Usage, written,
                               "the path is not valid UTF-8; the add-on takes file names as Unicode text");
        for (const fs::path& written : {a.output, a.save})
            if (IsMessageStream(written))
                return Problem(Usage, written,
                               "is the standard error, where the run's messages go; give the file a name of its own");
        if (::isatty(STDOUT_FILENO) && SameFile(a.output, "/dev/stdout"))
            return Problem(Usage, a.output, "is a terminal; a workbook is written to a file (or redirect the output)");
        if (!a.charts.empty() && !fs::is_directory(a.charts, ec))
            return Problem(OutputFailed, a.charts, ChartFolderProblem(a.charts, ec));
        for (const fs::path& input : Inputs()) {
            if (SameFile(a.output, input))
                return Problem(Usage, a.output, "is the input " + input.string() + "; the report would replace it");
            // Saving over the model is what saving a project does; over anything else read, not,
            // and the message says which, for the model is an input the save may replace.
            if (!a.save.empty() && input != a.model && SameFile(a.save, input))
                return Problem(Usage, a.save,
                               input == a.energy
                                   ? "is the energy results " + input.string() + "; the model would replace them"
                                   : "is the add-on module " + input.string() + "; the model would replace it");
        }
        if (std::string problem = ReportExtensionProblem(a.output); !problem.empty())
            return Problem(Usage, a.output, problem);
        if (!a.save.empty()) {
            if (std::string problem = WritableTargetProblem(a.save); !problem.empty())
                return Problem(OutputFailed, a.save, problem);
            if (std::string problem = LinkProblem(a.save); !problem.empty())
                return Problem(OutputFailed, a.save, problem);
            if (SameDestination(a.save, a.output))
                return Problem(Usage, a.save, "the model cannot be saved over the report");
        }
        return CheckChartNames();
    }

    // What the run reads: the model, the energy results, the add-on module it loads.
    std::vector<fs::path> Inputs() const { return {a.model, a.energy, module}; }

    // The chart images get names of their own making; none may be an input or another output.
    int CheckChartNames()
    {
        if (a.charts.empty())
            return Done;
        const std::vector<fs::path> paths = ChartPaths();
        for (const fs::path& chart : paths) {
            for (const fs::path& input : Inputs())
                if (SameFile(chart, input))
                    return Problem(Usage, chart,
                                   "is the input " + input.string() + "; the chart image would replace it");
            if (!a.save.empty() && SameDestination(chart, a.save))
                return Problem(Usage, chart,
                               "is where the model is saved (--save " + a.save.string() +
                                   "); the chart image and the model cannot be one file");
            if (SameDestination(chart, a.output))
                return Problem(Usage, chart,
                               "is the report " + a.output.string() + "; the chart image would replace it");
            if (std::string problem = LinkProblem(chart); !problem.empty())
                return Problem(OutputFailed, chart, problem);
            if (IsMessageStream(chart))
                return Problem(
                    Usage, chart,
                    "is the standard error, where the run's messages go; the chart image would replace them");
        }
        // A link in the folder can make one image's name lead to the other's.
        if (SameDestination(paths[0], paths[1]))
            return Problem(Usage, paths[0],
                           "leads to the other chart image " + paths[1].string() +
                               "; one image would replace the other");
        return Done;
    }

    // The folder of --charts as the system finds it: "link/.." is the folder above where the
    // link leads, which a lexical tidying would take for the working folder.
    fs::path ChartFolder() const
    {
        std::error_code ec;
        const fs::path real = fs::canonical(a.charts, ec);
        return ec ? Full(a.charts).lexically_normal() : real;
    }

    // The names the chart images get in the folder of --charts, in the order of ChartImages.
    std::vector<fs::path> ChartPaths() const
    {
        const fs::path folder = ChartFolder();
        std::vector<fs::path> paths;
        for (const ChartImage& image : ChartImages)
            paths.push_back(folder / (a.output.stem().string() + image.suffix));
        return paths;
    }

    // An input file that is not there, or a folder, in the same words for the model and the
    // energy results; `kind` names the file wanted. Done when it is there.
    int CheckInputFile(const fs::path& input, const std::string& kind)
    {
        std::error_code ec;
        if (!fs::exists(input, ec))
            return Problem(BadModel, input, ec ? ec.message() : std::string("no such file"));
        if (fs::is_directory(input, ec))
            return Problem(BadModel, input, "is a folder, not " + kind);
        return Done;
    }

    int OpenModel()
    {
        if (int code = CheckInputFile(a.model, "a model file"); code != Done)
            return code;
        try {
            Host::ProjectDriver::OpenFile(a.model);
        } catch (const Host::ModelFileError& e) {
            err << "zelvana: " << e.what() << "\n";
            if (GuessKind(a.model) == FileKind::EnergyResults)
                err << "zelvana: " << a.model.string()
                    << " looks like energy-evaluation results: give it with --energy, after the model\n";
            return BadModel;
        } catch (const std::exception& e) {
            return Problem(BadModel, a.model, e.what());
        }
        return Done;
    }

    // With --energy, the stand-in energy evaluation is installed, holding the results, before
    // the add-on starts, so that the add-on finds it when it offers itself.
    int LoadEnergyResults()
    {
        if (a.energy.empty())
            return Done;
        if (int code = CheckInputFile(a.energy, "a file"); code != Done)
            return code;
        if (GuessKind(a.energy) == FileKind::Model)
            return Problem(BadModel, a.energy,
                           "is a model file, not energy-evaluation results: give it as the model (zelvana report " +
                               a.energy.string() + " -o OUT.xlsx)");
        energy.emplace();
        std::string problem;
        if (!energy->LoadResults(a.energy, problem)) {
            err << "zelvana: " << problem << "\n";
            return BadModel;
        }
        return CheckReservation();
    }

    // In a Teamwork project the add-on stores the results only while the user holds the set
    // that guards property definitions; without it they would count nowhere. Held by another
    // member, or free while the project is offline and cannot be reserved: refused before
    // anything is written. Free: reserved for the delivery, as the settings dialog's
    // "Reserve" does (DeliverEnergyResults).
    int CheckReservation()
    {
        Host::Project& project = Host::ProjectDriver::Model();
        if (!project.teamwork.enabled)
            return Done;
        const Host::LockableSet* set = project.FindLockableSet(Host::PropertiesSetName);
        const std::string cannot = "the add-on cannot store the energy results of " + a.energy.string() + ": ";
        const std::string named = std::string("the Teamwork set \"") + Host::PropertiesSetName + "\"";
        if (set == nullptr)
            return Problem(BadModel, a.model,
                           cannot + "the project has no Teamwork set \"" + Host::PropertiesSetName + "\"");
        if (set->owner == project.info.userId)
            return Done;
        if (set->owner != 0) {
            std::string holder = "member " + std::to_string(set->owner);
            for (const Host::TeamworkMember& member : project.teamwork.members)
                if (member.id == set->owner)
                    holder = (member.fullName.empty() ? member.login : member.fullName) + " (" +
                             (member.fullName.empty() ? "" : member.login + ", ") + holder + ")";
            return Problem(BadModel, a.model,
                           cannot + named + " is reserved by " + holder + "; they must release it first");
        }
        if (!project.teamwork.online)
            return Problem(BadModel, a.model,
                           cannot + named +
                               " is free, but the project is offline (\"online\": false), where nothing "
                               "can be reserved");
        reserveForDelivery = true;
        return Done;
    }

    // Each project value the add-on cannot read as it is stored, every definition of it: the
    // value it was given is not the one counted. Noted as the model is opened, for storing
    // energy results rewrites the definitions.
    void NoteProjectValues(const Host::Project& project)
    {
        for (const Host::PropertyGroup& group : project.propertyGroups)
            for (const Host::PropertyDefinition& definition : group.definitions) {
                const std::string key = ProjectValues::MarkerKey(definition.description);
                const ProjectValues::Key* value = ProjectValues::FindKey(key);
                if (value != nullptr && value->owner == ProjectValues::Owner::Project &&
                    !ProjectValues::ReadsAsIs(definition, value->valueType))
                    unreadValues.push_back(
                        {key, "the project value \"" + definition.name + "\" (LCAID=\"" + key + "\") is " +
                                  ProjectValues::TypeWords(definition.valueType, definition.collectionType) +
                                  "; the add-on reads only " +
                                  ProjectValues::TypeWords(value->valueType, Host::SingleCollection) +
                                  " there and takes " +
                                  (value->valueType == Host::StringValue ? "an empty text" : "0") + " instead"});
            }
    }

    // The values noted above, but those the energy results set anew: the figures delivered count,
    // and where they did not, the delivery names why.
    void WarnAboutProjectValues()
    {
        for (const auto& [key, text] : unreadValues)
            if (delivered.count(key) == 0)
                Warn(text);
        // What the model's definitions of a key give, but where a delivery wrote into them since
        // (FLOOR_SETTINGS, which marks every figure delivered, too): the delivery's check tells
        // what the add-on counts of those.
        for (const auto& [key, text] : projectNotices)
            if (delivered.count(key) == 0 && (key != "FLOOR_SETTINGS" || delivered.empty()))
                Warn(text);
    }

    // A period below one year: nothing is replaced over it and nothing divides by it. Read
    // after the add-on has taken the project's values, whatever made it so.
    void WarnAboutPeriod()
    {
        const std::int64_t period = ProjectValues::ConsideredPeriod(Host::ProjectDriver::Model());
        if (period > 0)
            return;
        const std::string years = std::to_string(period) + " years";
        Warn("the considered period (LCAID=\"SERVICELIFE\") is " + years +
             ": nothing is replaced over it, so building materials with a service life, doors, windows and the "
             "inventory and installations shares count 0, the operational row counts " +
             (period == 0 ? std::string("0") : years + " of its yearly emission and solar credit") +
             ", and every per m2 and year figure of the report is 0, its TOTAL and the headline's too (\"-\" in "
             "the palette)");
    }

    // What the model gives the calculation nothing to count with; the figures stay as the
    // add-on computes them.
    void WarnAboutModel()
    {
        const Host::Project& project = Host::ProjectDriver::Model();
        NoteProjectValues(project);
        const bool layered = std::any_of(project.elements.begin(), project.elements.end(),
                                         [](const Host::Element& element) { return !Host::LayersOf(element).empty(); });
        if (!layered)
            Warn("no element of the model has a layered structure (\"composites\"): building components count 0");
        for (const ModelAccount::Notice& notice : ModelAccount::OfModel(project)) {
            if (!notice.projectKey.empty())
                projectNotices.push_back({notice.projectKey, notice.text});
            else if (notice.information)
                Note(notice.text);
            else
                Warn(notice.text);
        }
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
        const std::size_t alertsBefore = DialogDriver::Alerts().size();
        loader.FireProjectEvent(APINotify_Open);
        // The host has finished starting up: the add-on offers itself to the energy evaluation.
        loader.FireProjectEvent(APINotify_AllInputFinished);
        int code = Done;
        if (energy.has_value())
            code = DeliverEnergyResults();
        RelayAlerts(alertsBefore, SIZE_MAX);
        return code;
    }

    // The energy evaluation exports its results to the add-on, as after the user's export. What
    // the add-on passes over is named; every figure it takes must be in the project afterwards,
    // or the run ends there: a report without them would look like one with them.
    int DeliverEnergyResults()
    {
        if (energy->Targets().empty())
            return Problem(AddOnFailed, module, "the add-on did not offer itself to the energy evaluation");
        // What stays where the add-on takes nothing is what it holds before it takes anything.
        const EnergyResults::Before before(Host::ProjectDriver::Model());
        const EnergyResults::SolarReading solar = EnergyResults::ReadSolar(energy->Results());
        for (const std::string& problem : energy->ShapeProblems())
            Warn(a.energy.string() + ": " + problem + "; " +
                 EnergyResults::ShapeConsequence(problem, energy->Results(), before));
        for (const std::string& unread : EnergyResults::Unread(energy->Results(), before))
            if (!IsShapeProblem(unread))
                Warn(a.energy.string() + ": " + unread);
        for (const std::string& replaced :
             EnergyResults::Replaced(energy->Results(), solar, energy->RepeatedKeys(), before))
            Warn(a.energy.string() + ": " + replaced);
        // Results of a building without photovoltaics, say, give no yield: as may well be meant.
        for (const std::string& notGiven : EnergyResults::NotGiven(energy->Results(), solar, before))
            Note(a.energy.string() + ": " + notGiven);
        API_Guid reserved = APINULLGuid;
        if (reserveForDelivery) {
            reserved = ACAPI_Teamwork_FindLockableObjectSet(GS::UniString(Host::PropertiesSetName));
            if (GSErrCode refused = ACAPI_Teamwork_ReserveLockable(reserved, nullptr, false); refused != NoError)
                return Problem(BadModel, a.model,
                               std::string("the Teamwork set \"") + Host::PropertiesSetName +
                                   "\" cannot be reserved (error " + std::to_string(refused) +
                                   "), so the add-on cannot store the energy results");
            Warn(a.model.string() + ": the Teamwork set \"" + Host::PropertiesSetName +
                 "\" was free: reserved for the delivery of the energy results, as \"Reserve\" in the settings "
                 "dialog does, and released after it");
        }
        const std::vector<Host::EnergyEvaluation::ExportRun> runs = energy->ExportToAll();
        if (reserveForDelivery)
            ACAPI_Teamwork_ReleaseLockable(reserved, false);
        GSErrCode deliveryError = NoError;
        for (const Host::EnergyEvaluation::ExportRun& run : runs) {
            if (run.schemaResult != NoError)
                return Problem(AddOnFailed, module, "the add-on refused the energy evaluation's result lists");
            if (!run.dataDelivered)
                return Problem(BadModel, a.energy,
                               "holds none of the result lists the add-on reads (\"projectKeyValuesData\", "
                               "\"energySourcesFactor\", \"xlsValues\")");
            // The add-on answers with the results it could not read or a store that failed, else
            // with the end of its solar walk, which is told below from the results themselves.
            if (run.dataResult != NoError && run.dataResult != GSXML::ErrNoSuchElement && deliveryError == NoError)
                deliveryError = run.dataResult;
        }
        WarnAboutSolar(solar, before);
        int code = Done;
        const Host::Project& project = Host::ProjectDriver::Model();
        for (const EnergyResults::EnergyFigure& figure : EnergyResults::FiguresOf(energy->Results(), solar)) {
            const std::string taken =
                figure.where + ": the " + figure.what + " " + ProjectValues::NumberText(figure.value);
            const EnergyResults::Holding held = EnergyResults::HeldAs(project, figure);
            // A figure counted though FLOOR_SETTINGS, as the add-on reads it, does not mark it as
            // the energy evaluation's: the add-on did its part, and the report holds the figure.
            if (held.notCounted.empty() && (held.notMarked.empty() || deliveryError == NoError)) {
                delivered.insert(figure.keys.begin(), figure.keys.end());
                if (!held.notMarked.empty())
                    Warn(a.energy.string() + ": " + taken + " counts, but " + held.notMarked);
                continue;
            }
            code = Problem(AddOnFailed, a.energy,
                           taken + " was not taken (" + (held.notCounted.empty() ? held.notMarked : held.notCounted) +
                               "): " +
                               (deliveryError != NoError ? EnergyResults::DeliveryFailure(deliveryError)
                                                         : std::string("the add-on did not keep it")));
        }
        return code;
    }

    // Whether `unread`, "<JSON pointer>: ...", is at a part named with the shapes of the results
    // already (a null is not there too).
    bool IsShapeProblem(const std::string& unread) const
    {
        const std::string pointer = unread.substr(0, unread.find(": "));
        for (const std::string& problem : energy->ShapeProblems())
            if (problem.starts_with(pointer + ":"))
                return true;
        return false;
    }

    // What of the solar walk the add-on passed over, and whether it took a yield.
    void WarnAboutSolar(const EnergyResults::SolarReading& solar, const EnergyResults::Before& before)
    {
        if (!solar.blocked.empty()) {
            // A container of another type is named with the others above.
            for (const std::string& problem : energy->ShapeProblems())
                if (problem.starts_with(solar.blocked + ":"))
                    return;
            Warn(a.energy.string() + ": the add-on takes no solar yield: there is no " + solar.blocked +
                 (solar.blockedLookalike.empty() ? std::string()
                                                 : " (\"" + solar.blockedLookalike + "\" beside it is not read)") +
                 "; " + before.Stays({"SOLAR_PANELS"}));
            return;
        }
        for (const std::string& zero : solar.zeroYields)
            Warn(a.energy.string() + ": " + zero);
        if (solar.passedOverCount == 0)
            return;
        Warn(a.energy.string() + ": " + solar.entries + ": the add-on passes over " +
             (solar.passedOverCount == 1 ? "entry " : "entries ") +
             Wording::ListOf(solar.passedOver, solar.passedOverCount) + " and " +
             (solar.taken.has_value() ? "takes the solar yield of entry " + *solar.taken + " (" +
                                            ProjectValues::NumberText(solar.yield) + " kWh/a)"
                                      : "takes no solar yield (no entry it reads names \"SolarPhotovoltaic\"); " +
                                            before.Stays({"SOLAR_PANELS"})));
    }

    int WriteReport(Host::AddOnLoader& loader)
    {
        short palette = DialogDriver::FindDialog(Layout);
        if (palette == 0) {
            loader.InvokeMenuItem(ResourceIds::PaletteMenu, 1);
            palette = DialogDriver::FindDialog(Layout);
        }
        if (palette == 0)
            return Problem(AddOnFailed, module, "the add-on did not open its palette");
        std::size_t alertsBefore = DialogDriver::Alerts().size();
        if (!DialogDriver::Click(palette, UpdateButton))
            return Problem(AddOnFailed, module, "the palette's \"Update results\" button cannot be pressed");
        RelayAlerts(alertsBefore, SIZE_MAX);
        // The add-on's service-life alert does not say which category it is for.
        if (std::string lives = ModelAccount::ServiceLivesBelowOneYear(Host::ProjectDriver::Model()); !lives.empty())
            Warn(lives);
        ReadPalette(palette);

        alertsBefore = DialogDriver::Alerts().size();
        const std::size_t dialogsBefore = DialogDriver::FileDialogTitles().size();
        const fs::path target = Full(a.output);
        DialogDriver::QueueFile(target.string());
        DialogDriver::AnswerAlertWith(CloseButton);
        bool pressed = false;
        {
            const Interruption::WritingFiles writing;
            pressed = DialogDriver::Click(palette, ReportButton);
        }
        DialogDriver::ClearAlertAnswers();
        if (!pressed)
            return Problem(AddOnFailed, module, "the palette's report button cannot be pressed");
        if (DialogDriver::FileDialogTitles().size() == dialogsBefore)
            return Problem(AddOnFailed, module, "the add-on did not ask where to write the report");

        const std::vector<DialogDriver::Alert> alerts = DialogDriver::AlertsSince(alertsBefore);
        if (alerts.empty())
            return Problem(AddOnFailed, module, "the add-on ended the export without saying whether it saved");
        // The last alert tells how the save went; any before it are warnings.
        RelayAlerts(alertsBefore, alertsBefore + alerts.size() - 1);
        const DialogDriver::Alert& result = alerts.back();
        // Only the success alert offers a second button ("Open Now" / "Close").
        std::error_code ec;
        if (result.buttons[1].empty() || !fs::exists(target, ec)) {
            if (Interruption::Pending() != 0)
                return OutputFailed;
            std::string why = OneLine(result.smallText);
            if (why.empty() || why == " ")
                why = WriteFailureReason(target);
            else if (why == std::strerror(EFBIG))
                why += FileSizeLimitNote();
            return Problem(OutputFailed, a.output,
                           "the report could not be written" + (why.empty() ? std::string() : ": " + why) +
                               " (the add-on says \"" + OneLine(result.largeText) + "\")");
        }
        reportWritten = true;
        Wrote();
        return Done;
    }

    // The headline figures and the rows the add-on could not put a number to, from the
    // palette's list as the user reads it.
    void ReadPalette(short palette)
    {
        const std::optional<DialogDriver::ListInfo> list = DialogDriver::GetList(palette, ElementListItem);
        if (!list.has_value() || list->rows.size() < TotalRow)
            return;
        auto cell = [&](short row, short tab) -> std::string {
            const std::vector<DialogDriver::CellInfo>& cells = list->rows[row - 1].cells;
            return tab >= 1 && static_cast<std::size_t>(tab) <= cells.size() ? cells[tab - 1].text : std::string();
        };
        // The units row writes its units in brackets: "(kg CO2-eq)".
        auto unit = [&](short tab) {
            std::string text = cell(UnitsRow, tab);
            if (text.size() >= 2 && text.front() == '(' && text.back() == ')')
                text = text.substr(1, text.size() - 2);
            return text;
        };
        headline = "Total GWP: " + cell(TotalRow, GWPTab) + " " + unit(GWPTab) + ", " +
                   cell(TotalRow, GWPPerAreaYearTab) + " " + unit(GWPPerAreaYearTab);
        // A "-" in the GWP column is a figure past what a number holds; one only in the
        // per-area columns is a floor area of 0 (the operational row divides by the gross
        // floor area, the others by the reference floor area). The workbook writes 0 where
        // the palette shows "-", and its TOTAL adds only the rows that have an area.
        for (short row = CategoryFirstRow; row <= TotalRow; ++row) {
            if (cell(row, GWPTab) == "-")
                Warn(cell(row, TypeTab) + ": the GWP is too large to count and counts as 0 (the palette shows \"-\")" +
                     (row == ComponentsRow ? MaterialSheetTooLarge() : std::string()));
            else if (cell(row, GWPTab + 1) == "-")
                Warn(row == CategoryFirstRow
                         ? "the gross floor area (FLOORAREA) is 0: the report holds 0 in the per-area cells of the "
                           "operational row (\"-\" in the palette), and its TOTAL per-area figures, the headline's "
                           "per m2 and year too, add only the rows that have an area: the operational row is left "
                           "out"
                         : "the reference floor area (REFERENCE_FLOORAREA) is 0: the report holds 0 in the per-area "
                           "cells of every row but the operational one (\"-\" in the palette), and its TOTAL "
                           "per-area figures, the headline's per m2 and year too, add only the rows that have an "
                           "area: those rows are left out");
        }
        WarnAboutPeriod();
    }

    // What the "Material CO2 report" sheet holds where the building components row is too
    // large to count: it lists the same layers, and writes 0 where the first sheet does.
    std::string MaterialSheetTooLarge() const
    {
        const std::string named = ModelAccount::MaterialsTooLargeToCount(Host::ProjectDriver::Model());
        return ", and the \"Material CO2 report\" holds 0 for it too: in its Total, and for each layer and building "
               "material too large to count" +
               (named.empty() ? std::string()
                              : " (these building materials' counted GWP/UNIT phases add up past what a number "
                                "holds: " +
                                    named + ")");
    }

    // The add-on writes its chart images into the host's chart folder, made in DIR for the
    // run; each image then replaces its name in DIR as any output does (a link there stays).
    int WriteCharts(Host::AddOnLoader& loader)
    {
        // From the making of the temporary folder to its removal: a stop in between is held,
        // or the folder would stay in the user's folder.
        const Interruption::WritingFiles writing;
        const fs::path folder = ChartFolder();
        std::string root = (folder / ".zelvana-charts-XXXXXX").string();
        if (::mkdtemp(root.data()) == nullptr)
            return Problem(OutputFailed, a.charts,
                           std::string("the chart images cannot be written: ") + std::strerror(errno) + WhatStays());
        const std::string previousRoot = Host::SpecialFolderRoot();
        Host::SetSpecialFolderRoot(root);
        const std::vector<fs::path> names = ChartPaths();
        int code = Done;
        const GSErrCode result = loader.CallExportedFunction(ChartExport);
        for (std::size_t i = 0; i < names.size() && code == Done; ++i) {
            const fs::path from = fs::path(root) / ChartFolderName / ChartImages[i].written;
            std::string why;
            if (result == NoError)
                why = PlaceChart(from, names[i]);
            else if (Interruption::Pending() == 0)
                why = ChartFailureReason(root);
            if (result != NoError || !why.empty()) {
                code = Interruption::Pending() != 0
                           ? OutputFailed
                           : Problem(OutputFailed, names[i],
                                     "the chart image could not be written" +
                                         (why.empty() ? std::string() : ": " + why) + WhatStays());
            }
        }
        std::error_code ignored;
        fs::remove_all(root, ignored);
        Host::SetSpecialFolderRoot(previousRoot);
        return code;
    }

    // Puts the image the add-on wrote at `from` in place at `to`; the reason when it could not.
    std::string PlaceChart(const fs::path& from, const fs::path& to)
    {
        std::ifstream in(from, std::ios::binary);
        if (!in)
            return std::strerror(errno);
        const std::string image{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const Host::SiblingFile::Outcome outcome =
            Host::SiblingFile::Replace(to, image, [] { return Interruption::Pending() != 0; });
        if (!outcome)
            return outcome.Reason();
        charts.push_back(to);
        Wrote();
        return std::string();
    }

    int SaveModel()
    {
        std::string text;
        try {
            text = Host::ModelFile::Serialize(Host::ProjectDriver::Model());
        } catch (const std::exception& e) {
            return Problem(OutputFailed, a.save, std::string("cannot write the project: ") + e.what());
        }
        std::string reason;
        bool saved = false;
        {
            const Interruption::WritingFiles writing;
            const Host::SiblingFile::Outcome outcome =
                Host::SiblingFile::Replace(a.save, text, [] { return Interruption::Pending() != 0; });
            saved = static_cast<bool>(outcome);
            reason = outcome.Reason();
        }
        if (!saved && Interruption::Pending() == 0)
            return Problem(OutputFailed, a.save, "the model could not be saved: " + reason + WhatStays());
        modelSaved = saved;
        Wrote();
        return Done;
    }

    // The files this run has put in place so far, as the end of a line that tells of a stop
    // or of a failure after the report was written: the user still has them.
    std::string WhatStays() const
    {
        if (!reportWritten)
            return "; nothing was written";
        std::string text = "; the report was written to " + Full(a.output).string();
        for (std::size_t i = 0; i < charts.size(); ++i)
            text += (i > 0                ? " and "
                     : charts.size() == 1 ? ", the chart image to "
                                          : ", the chart images to ") +
                    charts[i].string();
        if (modelSaved)
            text += ", the model to " + Full(a.save).string();
        return text;
    }

    // After each file put in place: a stop between writes, which ends the program at once,
    // still tells what stays.
    void Wrote() const { Interruption::SetClosingNote(WhatStays()); }

    const Arguments& a;
    const fs::path module;  // the add-on module run
    std::ostream& err;
    std::optional<Host::EnergyEvaluation> energy;
    bool reserveForDelivery = false;  // the Teamwork set of the project values is free: reserved to deliver
    std::vector<std::pair<std::string, std::string>> unreadValues;  // each project value's key and warning
    // The model account's warnings of project values, by key, told once energy results are delivered.
    std::vector<std::pair<std::string, std::string>> projectNotices;
    std::set<std::string> delivered;  // the keys of the project values the energy results set
    std::set<std::string> warned;
    std::string headline;
    std::vector<fs::path> charts;
    bool reportWritten = false;
    bool modelSaved = false;
};

}  // namespace

int RunReport(const Arguments& arguments, const fs::path& programFolder, std::ostream& messages)
{
    return Run(arguments, programFolder, messages).Go();
}

}  // namespace Zelvana::Cli
