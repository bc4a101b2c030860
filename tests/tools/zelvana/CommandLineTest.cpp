// The command line as the parser reads it; the program's own behaviour is in
// CommandErrorsTest.cpp and ReportRunTest.cpp.
#include "CommandLine.hpp"

#include <gtest/gtest.h>

using namespace Zelvana::Cli;

TEST(CommandLine, ReportTakesModelOutputAndSaveInAnyOrder)
{
    // Gives the same options in three orders, with values either as the next word or after '=',
    // and the output as either -o or --output=.
    const std::vector<std::vector<std::string>> forms = {
        {"report", "house.json", "-o", "out.xlsx", "--save", "back.json"},
        {"report", "-o", "out.xlsx", "house.json", "--save=back.json"},
        {"report", "--save", "back.json", "--output=out.xlsx", "house.json"},
    };
    for (const auto& args : forms) {
        const ParseResult r = Parse(args);
        // The third word differs in each form, so it tells which form failed.
        ASSERT_EQ(r.error, "") << args[2];
        EXPECT_EQ(r.arguments.command, Command::Report);
        EXPECT_EQ(r.arguments.model, "house.json");
        EXPECT_EQ(r.arguments.output, "out.xlsx");
        EXPECT_EQ(r.arguments.save, "back.json");
        // When --addon is not given, addOn stays empty.
        EXPECT_TRUE(r.arguments.addOn.empty());
    }
}

TEST(CommandLine, ChartsFolderAndVersion)
{
    const ParseResult r = Parse({"report", "house.json", "-o", "out.xlsx", "--charts", "images"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.arguments.charts, "images");
    // Version is reached both as an option and as a bare command.
    for (const auto& args : std::vector<std::vector<std::string>>{{"--version"}, {"version"}})
        EXPECT_EQ(Parse(args).arguments.command, Command::Version) << args[0];
    // rfind with position 0 can only match at the start, so this checks that the text begins with
    // "zelvana ".
    EXPECT_EQ(VersionText().rfind("zelvana ", 0), 0u);
}

TEST(CommandLine, HelpWherever)
{
    // Help wins wherever -h or --help appears. This includes after report and its model without
    // the -o that report otherwise needs: {"report", "x.json"} alone is an error.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"-h"}, {"help"}, {"report", "--help"}, {"report", "x.json", "-h"}})
        EXPECT_EQ(Parse(args).arguments.command, Command::Help) << args.back();
    const std::string help = HelpText();
    for (const char* part :
         {"zelvana report MODEL.json -o OUT.xlsx [--save MODEL_OUT.json]", "--save", "Exit status", "Update results"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
}

TEST(CommandLine, MistakesAreNamed)
{
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Each case pairs arguments with part of the expected error. find only checks containment, so
    // the parser may add text around it. An empty value after '=' counts as missing, and an option
    // needing a value is refused when it comes last.
    const Case cases[] = {
        {{}, "no command given"},
        {{"draw", "x.json"}, "unknown command \"draw\""},
        {{"report"}, "which model?"},
        {{"report", "x.json"}, "needs -o OUT.xlsx"},
        {{"report", "x.json", "-o"}, "option -o needs a value (OUT.xlsx)"},
        {{"report", "x.json", "--save="}, "option --save needs a value"},
        {{"report", "x.json", "-o", "a.xlsx", "-o", "b.xlsx"}, "option -o is given twice"},
        {{"report", "x.json", "y.json", "-o", "a.xlsx"}, "\"y.json\" is one too many"},
        {{"report", "x.json", "-o", "a.xlsx", "--weather"}, "unknown option --weather"},
        {{"report", "x.json", "-o", "a.xlsx", "--energy"}, "option --energy needs a value (RESULT.json)"},
        {{"report", "x.json", "-o", "a.xlsx", "--charts"}, "option --charts needs a value (DIR)"},
    };
    for (const Case& c : cases) {
        const ParseResult r = Parse(c.args);
        EXPECT_NE(r.error.find(c.message), std::string::npos) << "got: " << r.error;
    }
}
