/*
 * Runs table-driven checks of the three command-line parsers. parseCommandLine is checked for
 * which command it picks, the options that precede it, a template package given as the only
 * argument, and the arguments passed to the command. parseTestPageOptions is checked for the
 * template, printer, output and grid options. parsePrintOptions is checked for the range it
 * accepts for --copies. A refused case is recognised only by a non-empty error.
 */
#include "frontends/CommandLine.h"

#include <gtest/gtest.h>

using namespace slipcraft;
using Command = CommandLine::Command;

// Options count only before the command word. After words, --home x are plain command arguments.
// --home takes its value either as the next argument or after =. A lone path starts the program
// only with a .bpk or .TPZ ending, so notes.txt is refused.
TEST(CommandLine, OptionsComeBeforeTheCommandAndItsArgumentsStandAsGiven)
{
    struct Case {
        QStringList arguments;
        Command command;
        QStringList commandArguments;
        QString home;
        bool quitAfterStart;
        // Defaults to empty so that rows without a package file can leave it out.
        QString packageFile = {};
    };
    const Case cases[] = {
        {{"slipcraft"}, Command::Start, {}, "", false},
        {{"slipcraft", "--home", "/h", "--quit-after-start"}, Command::Start, {}, "/h", true},
        {{"slipcraft", "--home=/h"}, Command::Start, {}, "/h", false},
        {{"slipcraft", "--version"}, Command::Version, {}, "", false},
        {{"slipcraft", "words", "-35.2"}, Command::Words, {"-35.2"}, "", false},
        {{"slipcraft", "date-words", "05"}, Command::DateWords, {"05"}, "", false},
        {{"slipcraft", "--home", "/h", "printers"}, Command::Printers, {}, "/h", false},
        {{"slipcraft", "words", "--home", "x"}, Command::Words, {"--home", "x"}, "", false},
        {{"slipcraft", "--home", "/h", "history", "--bill-type", "支票"}, Command::History, {"--bill-type", "支票"}, "/h", false},
        {{"slipcraft", "--bogus"}, Command::Invalid, {}, "", false},
        {{"slipcraft", "frobnicate"}, Command::Invalid, {}, "", false},
        {{"slipcraft", "--home"}, Command::Invalid, {}, "", false},
        // A template package opened from the file manager starts the program with it.
        {{"slipcraft", "/tmp/中国银行进账单.bpk"}, Command::Start, {}, "", false, "/tmp/中国银行进账单.bpk"},
        {{"slipcraft", "--home", "/h", "old.TPZ"}, Command::Start, {}, "/h", false, "old.TPZ"},
        {{"slipcraft", "notes.txt"}, Command::Invalid, {}, "", false},
    };
    for (const Case& c : cases) {
        const CommandLine parsed = parseCommandLine(c.arguments);
        const std::string shown = c.arguments.join(' ').toStdString();
        EXPECT_EQ(parsed.command, c.command) << shown;
        // For a refused line only the error is checked, because the other fields carry no promised
        // value.
        if (c.command == Command::Invalid) {
            EXPECT_FALSE(parsed.error.isEmpty()) << shown;
            continue;
        }
        EXPECT_EQ(parsed.arguments, c.commandArguments) << shown;
        EXPECT_EQ(parsed.home, c.home) << shown;
        EXPECT_EQ(parsed.quitAfterStart, c.quitAfterStart) << shown;
        EXPECT_EQ(parsed.packageFile, c.packageFile) << shown;
    }
}

// --template needs a whole number, and x and -1 are refused. Options may come in any order. Giving
// both --printer and --output is refused, and so is an unknown option such as --grids.
TEST(CommandLine, TestPageOptions)
{
    struct Case {
        QStringList arguments;
        int templateId;
        QString printer;
        QString output;
        bool valid;
        bool grid = false;
    };
    const Case cases[] = {
        {{"--template", "12"}, 12, "", "", true},
        {{"--grid", "--template", "12"}, 12, "", "", true, true},
        {{"--template", "3", "--printer", "Bills"}, 3, "Bills", "", true},
        {{"--output", "/tmp/a.pdf", "--template", "3"}, 3, "", "/tmp/a.pdf", true},
        {{}, 0, "", "", false},
        {{"--template"}, 0, "", "", false},
        {{"--template", "x"}, 0, "", "", false},
        {{"--template", "-1"}, 0, "", "", false},
        {{"--template", "3", "--printer", "P", "--output", "a.pdf"}, 3, "P", "a.pdf", false},
        {{"--template", "3", "--grids"}, 3, "", "", false},
    };
    for (const Case& c : cases) {
        const TestPageOptions options = parseTestPageOptions(c.arguments);
        const std::string shown = c.arguments.join(' ').toStdString();
        EXPECT_EQ(options.error.isEmpty(), c.valid) << shown;
        if (c.valid) {
            EXPECT_EQ(options.templateId, c.templateId) << shown;
            EXPECT_EQ(options.printer, c.printer) << shown;
            EXPECT_EQ(options.outputFile, c.output) << shown;
            EXPECT_EQ(options.alignmentGrid, c.grid) << shown;
        }
    }
}

namespace {

// A case of --copies arguments with the count expected, where 0 marks a refusal.
struct CopiesCase {
    const char* label;
    QStringList copiesArguments; // after the bill type and values
    int copies;                  // 0: refused
};

void PrintTo(const CopiesCase& c, std::ostream* os)
{
    *os << c.label;
}

class PrintCopies : public ::testing::TestWithParam<CopiesCase> {};

} // namespace

// --copies takes a whole number from 1 to 99; anything else refuses the command.
TEST_P(PrintCopies, AreAWholeNumberFromOneTo99)
{
    const CopiesCase& c = GetParam();
    // The required bill type, values and output come first, so only the copies arguments decide
    // whether the line is refused.
    const PrintOptions options =
        parsePrintOptions(QStringList{"--bill-type", "支票", "--values", "a.json", "--output", "a.pdf"} + c.copiesArguments);
    if (c.copies == 0) {
        EXPECT_FALSE(options.error.isEmpty());
        // A refusal is reported as one line of text.
        EXPECT_FALSE(options.error.contains(QLatin1Char('\n'))) << options.error.toStdString();
    } else {
        EXPECT_EQ(options.error, QString());
        EXPECT_EQ(options.copies, c.copies);
        EXPECT_EQ(options.outputFile, QStringLiteral("a.pdf"));
    }
}

// The accepted range is 1 to 99, and no --copies at all means 1. In BeforeSave, --save after the
// count is still parsed. A decimal, a negative, letters, an empty value or a missing value are all
// refused. Test names come from each label.
INSTANTIATE_TEST_SUITE_P(
    Values, PrintCopies,
    ::testing::Values(CopiesCase{"NotGiven", {}, 1}, CopiesCase{"One", {"--copies", "1"}, 1},
                      CopiesCase{"Three", {"--copies", "3"}, 3}, CopiesCase{"NinetyNine", {"--copies", "99"}, 99},
                      CopiesCase{"BeforeSave", {"--copies", "2", "--save"}, 2}, CopiesCase{"Zero", {"--copies", "0"}, 0},
                      CopiesCase{"Hundred", {"--copies", "100"}, 0}, CopiesCase{"Negative", {"--copies", "-1"}, 0},
                      CopiesCase{"Letters", {"--copies", "abc"}, 0}, CopiesCase{"Decimal", {"--copies", "2.5"}, 0},
                      CopiesCase{"Empty", {"--copies", ""}, 0}, CopiesCase{"Missing", {"--copies"}, 0}),
    [](const ::testing::TestParamInfo<CopiesCase>& info) { return std::string(info.param.label); });
