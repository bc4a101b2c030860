/*
 * Turns the argument list, without the program name, into Arguments: the first word picks help,
 * version or report, and for report each further word is either an option from the one option
 * table or the model file. Errors come back as a message in ParseResult, with the arguments left
 * at their defaults, rather than as exceptions. Each option row carries a function giving the
 * Arguments field it fills, so parsing stores a value and detects a repeat through that one
 * reference. HelpText walks the same table, so what is accepted and what is listed come from one
 * place.
 */
#include "CommandLine.hpp"

#include <functional>

namespace Zelvana::Cli {

namespace {

// One option of the report command: its spellings, the name of its value for messages and
// help, and where the value goes.
struct Option {
    std::vector<std::string> names;
    std::string valueName;
    std::string help;
    // Hands back the Arguments field the option fills, so ParseReport can test it for an earlier
    // value and assign it through one reference.
    std::function<std::filesystem::path&(Arguments&)> target;
};

const std::vector<Option>& ReportOptions()
{
    // Built once on first use; the order of the rows is the order of the options in the help text,
    // and FindOption hands out pointers into this vector that stay valid.
    static const std::vector<Option> options = {
        {{"-o", "--output"},
         "OUT.xlsx",
         "the report workbook to write (required); a name with another extension than .xlsx is refused",
         [](Arguments& a) -> std::filesystem::path& { return a.output; }},
        {{"--save"},
         "MODEL_OUT.json",
         "also write the project back, with what the add-on stored in it",
         [](Arguments& a) -> std::filesystem::path& { return a.save; }},
        {{"--energy"},
         "RESULT.json",
         "energy-evaluation results the add-on takes in before the report",
         [](Arguments& a) -> std::filesystem::path& { return a.energy; }},
        {{"--charts"},
         "DIR",
         "also write the palette's pie and bar charts as JPEG images into DIR",
         [](Arguments& a) -> std::filesystem::path& { return a.charts; }},
        {{"--addon"},
         "Zelvana.so",
         "the add-on module to run (default: the one beside this program)",
         [](Arguments& a) -> std::filesystem::path& { return a.addOn; }},
    };
    return options;
}

const Option* FindOption(const std::string& word)
{
    // Exact, case-sensitive match against every spelling, in table order; a word still carrying
    // "=value" is not found, so the caller splits it first.
    for (const Option& option : ReportOptions())
        for (const std::string& name : option.names)
            if (name == word)
                return &option;
    return nullptr;
}

ParseResult Fail(std::string message)
{
    // Only the error is set; the arguments keep their defaults, with command None.
    ParseResult result;
    result.error = std::move(message);
    return result;
}

ParseResult ParseReport(const std::vector<std::string>& args)
{
    ParseResult result;
    Arguments& a = result.arguments;
    a.command = Command::Report;
    // Starting at 1 skips args[0], which Parse has already matched as "report".
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& word = args[i];
        // Help ends parsing wherever it stands: "report m.json --help --bogus" gives Help, and the
        // later words are never looked at, while an error in an earlier word has already been
        // returned.
        if (word == "-h" || word == "--help") {
            a.command = Command::Help;
            return result;
        }
        // "--option=value" and "--option value" both work.
        std::string name = word, value;
        bool inlineValue = false;
        // Only a word starting with "--" is split, at its first '='; "-o=x" stays whole, matches
        // no option and is refused as unknown.
        if (word.rfind("--", 0) == 0 && word.find('=') != std::string::npos) {
            name = word.substr(0, word.find('='));
            value = word.substr(word.find('=') + 1);
            inlineValue = true;
        }
        if (const Option* option = FindOption(name)) {
            if (!inlineValue) {
                if (i + 1 >= args.size())
                    return Fail("option " + name + " needs a value (" + option->valueName + ")");
                value = args[++i];
            }
            // Both forms meet here, so "--output=" and an empty next word are refused the same way
            // as a missing value.
            if (value.empty())
                return Fail("option " + name + " needs a value (" + option->valueName + ")");
            std::filesystem::path& target = option->target(a);
            // A field is empty until its option is given, so a second occurrence under any
            // spelling, such as -o followed by --output, is refused.
            if (!target.empty())
                return Fail("option " + name + " is given twice");
            target = value;
            continue;
        }
        // A lone "-" has size 1 and is therefore taken as the model path, not as an option.
        if (word.size() > 1 && word[0] == '-')
            return Fail("unknown option " + word);
        // Only one positional word is allowed; a second one fails rather than replacing the first.
        if (!a.model.empty())
            return Fail("one model file only; \"" + word + "\" is one too many");
        a.model = word;
    }
    // Model and output are checked only after every word is read, so a help word anywhere still
    // wins over their absence.
    if (a.model.empty())
        return Fail("report: which model? (zelvana report MODEL.json -o OUT.xlsx)");
    if (a.output.empty())
        return Fail("report: where to? the report needs -o OUT.xlsx");
    return result;
}

}  // namespace

ParseResult Parse(const std::vector<std::string>& args)
{
    if (args.empty())
        return Fail("no command given");
    const std::string& command = args[0];
    // Only the first word names the command; an option before it, as in "-o x report", gives the
    // unknown-command error for "-o".
    if (command == "-h" || command == "--help" || command == "help") {
        ParseResult result;
        result.arguments.command = Command::Help;
        return result;
    }
    if (command == "--version" || command == "version") {
        ParseResult result;
        result.arguments.command = Command::Version;
        return result;
    }
    if (command == "report")
        return ParseReport(args);
    return Fail("unknown command \"" + command + "\"");
}

std::string HelpText()
{
    std::string text = "Usage:\n"
                       "  zelvana report MODEL.json -o OUT.xlsx [--save MODEL_OUT.json] [--energy RESULT.json]\n"
                       "                 [--charts DIR]\n"
                       "  zelvana --help\n"
                       "  zelvana --version\n"
                       "\n"
                       "report   Opens the model in the stand-in host, loads the Zelvana add-on, opens its\n"
                       "         palette, presses \"Update results\" and then \"Generate LCA report...\", and\n"
                       "         writes the LCA report workbook to OUT.xlsx, as a user at the host would.\n"
                       "         With --energy, the energy-evaluation add-on first exports the results\n"
                       "         in RESULT.json (examples/lca-house-energy.json shows the form) to the\n"
                       "         add-on, which takes in the floor area, operational emission, electricity\n"
                       "         factor and solar yield, as after an export from the energy evaluation.\n"
                       "         In a Teamwork model the set ClassificationsAndProperties must be the\n"
                       "         user's, or free and online: then it is reserved for the delivery and\n"
                       "         released after it, as \"Reserve\" in the settings dialog does.\n"
                       "         With --charts, the palette's charts are written as DIR/<report>-pie.jpg\n"
                       "         and DIR/<report>-bar.jpg, named after the report; DIR is a folder that\n"
                       "         exists already (it is not made).\n"
                       "         What the run did goes to the standard error: the add-on's warnings, each\n"
                       "         once, what the add-on cannot count with (a project value of a type it\n"
                       "         does not read, a floor area of 0, a period below one year), each input\n"
                       "         of the model or the energy results it reads as 0 or passes over, with\n"
                       "         where it stands, the headline figures and where the files went.\n"
                       "\n"
                       "Options of report:\n";
    // One line per table row: the spellings joined with ", ", then the value name, then the help
    // text starting at column 32.
    for (const Option& option : ReportOptions()) {
        std::string names;
        for (const std::string& name : option.names)
            names += (names.empty() ? "" : ", ") + name;
        std::string line = "  " + names + " " + option.valueName;
        // For example, "  -o, --output OUT.xlsx" is 23 characters and gets 9 spaces of padding; a
        // line of 32 or more would instead break and start its help on a new line indented 32.
        if (line.size() < 32)
            line.resize(32, ' ');
        else
            line += "\n" + std::string(32, ' ');
        text += line + option.help + "\n";
    }
    text += "\n"
            "Model files are JSON (docs/model-format.md, LCA data: docs/lca-data.md);\n"
            "examples/ holds sample buildings and an energy-result file.\n"
            "Nothing is left half-written: an output appears complete or not at all, and an\n"
            "earlier file at its place stays as it was when writing fails. An output that is a\n"
            "symbolic link stays one: the file it leads to is written (made when its folder\n"
            "exists). No output may be the energy results, the add-on module, another output\n"
            "or the standard error when that is a file or a pipe; of the inputs only the model\n"
            "may be an output, and only for --save, which replaces it with the project saved.\n"
            "\n"
            "Exit status:\n"
            "  0  done\n"
            "  1  the model file is missing, unreadable or not a valid model, or the energy\n"
            "     results are not readable or not usable, or cannot be stored (their Teamwork\n"
            "     set held by another member, or free while the project is offline)\n"
            "  2  the command line is wrong\n"
            "  3  the report, a chart image or the saved model could not be written\n"
            "  4  the add-on module could not be loaded or did not finish its work (energy\n"
            "     results the project does not hold afterwards included: each is named)\n"
            "  128+N  stopped by signal N (interrupted, terminated, hung up, the reader of a\n"
            "     pipe gone); no temporary file is left behind\n";
    return text;
}

std::string VersionText()
{
    // The output is "zelvana ", then the build's ZELVANA_VERSION, then a newline, ready to print
    // as it is.
    return std::string("zelvana ") + ZELVANA_VERSION + "\n";
}

}  // namespace Zelvana::Cli
