/*
 * Turns the program's argument list into a command and per-command option records, and runs the
 * commands that need only text: version, help, amount words and date words. parseCommandLine reads
 * the global options and the command word, and keeps the words after the command unread in
 * arguments for the matching parse…Options function. Each parser stops at the first problem and
 * returns its record with error holding a message for stderr, keeping any fields read before that
 * point. runScriptCommand returns status 2 for usage errors and 0 otherwise, and does nothing for
 * the commands it does not handle.
 */
#include "frontends/CommandLine.h"

#include "entry/BillKind.h"
#include "history/SearchLogic.h"
#include "frontends/StartUp.h"
#include "wording/Functions.h"

#include <cstdio>
#include <stdexcept>

namespace slipcraft {

namespace {

// Exit status for malformed or out-of-range input, kept apart from 0 for success.
constexpr int kUsageError = 2;

// Converts the text to UTF-8 before writing and adds the newline, so the bytes on the stream are
// UTF-8 whatever the system locale.
void printLine(FILE* stream, const QString& text)
{
    std::fprintf(stream, "%s\n", text.toUtf8().constData());
}

// Needs exactly one argument and checks it in two stages: isDecimalNumber rejects text that is not
// a number, and an empty result from amountToWords is read as out of range, which the message
// gives as ten trillion yuan or more.
int wordsCommand(const QStringList& arguments)
{
    if (arguments.size() != 1) {
        printLine(stderr, QStringLiteral("用法: slipcraft words 金额"));
        return kUsageError;
    }
    const QString& amount = arguments.first();
    if (!isDecimalNumber(amount)) {
        printLine(stderr, QStringLiteral("不是数字: ") + amount);
        return kUsageError;
    }
    const QString words = amountToWords(amount);
    if (words.isEmpty()) {
        printLine(stderr, QStringLiteral("金额超出范围（须小于10万亿元）: ") + amount);
        return kUsageError;
    }
    printLine(stdout, words);
    return 0;
}

// datePartToWords reports non-numeric text by throwing std::invalid_argument and a value out of
// range by returning empty text. Both end in status 2, each with its own message.
int dateWordsCommand(const QStringList& arguments)
{
    if (arguments.size() != 1) {
        printLine(stderr, QStringLiteral("用法: slipcraft date-words 年|月|日"));
        return kUsageError;
    }
    const QString& value = arguments.first();
    QString words;
    try {
        words = datePartToWords(value);
    } catch (const std::invalid_argument&) {
        printLine(stderr, QStringLiteral("不是数字: ") + value);
        return kUsageError;
    }
    if (words.isEmpty()) {
        printLine(stderr, QStringLiteral("月、日须在1到31之间，年须为数字: ") + value);
        return kUsageError;
    }
    printLine(stdout, words);
    return 0;
}

} // namespace

// Starts at index 1 to skip the program name. Global options may come in any order before the
// command word; later flags and package paths replace earlier ones. The first bare word that is
// not a package file must be a command, and nothing after it is read here. With no command word,
// command keeps the value CommandLine starts with.
CommandLine parseCommandLine(const QStringList& arguments)
{
    CommandLine result;
    // Sets the error state and returns a copy of result, so that each refusal takes one return
    // statement.
    const auto invalid = [&](const QString& error) {
        result.command = CommandLine::Command::Invalid;
        result.error = error;
        return result;
    };
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--home")) {
            // Advances to the value slot and refuses when that runs past the end; for example
            // {prog, --home} gives i == 2 == size.
            if (++i == arguments.size())
                return invalid(QStringLiteral("--home 需要一个文件夹"));
            result.home = arguments.at(i);
        } else if (argument.startsWith(QLatin1String("--home="))) {
            // Seven is the length of "--home=", so --home=D:/data yields D:/data and a bare
            // --home= yields an empty home.
            result.home = argument.mid(7);
        } else if (argument == QLatin1String("--version")) {
            result.command = CommandLine::Command::Version;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            result.command = CommandLine::Command::Help;
        } else if (argument == QLatin1String("--quit-after-start")) {
            result.quitAfterStart = true;
        } else if (argument == QLatin1String("--timings")) {
            result.timings = true;
        } else if (argument.startsWith(QLatin1Char('-'))) {
            // Tested after every known option, so any other word that starts with a dash, a lone
            // "-" included, is refused rather than taken as a command or a file.
            return invalid(QStringLiteral("未知选项: ") + argument);
        } else if (argument.endsWith(QLatin1String(".bpk"), Qt::CaseInsensitive)
                   || argument.endsWith(QLatin1String(".tpz"), Qt::CaseInsensitive)) {
            // A package is recognised only by its extension, in any letter case, so X.BPK counts;
            // the file is not opened here.
            result.packageFile = argument;
        } else {
            if (argument == QLatin1String("words"))
                result.command = CommandLine::Command::Words;
            else if (argument == QLatin1String("date-words"))
                result.command = CommandLine::Command::DateWords;
            else if (argument == QLatin1String("printers"))
                result.command = CommandLine::Command::Printers;
            else if (argument == QLatin1String("test-page"))
                result.command = CommandLine::Command::TestPage;
            else if (argument == QLatin1String("print"))
                result.command = CommandLine::Command::Print;
            else if (argument == QLatin1String("parse-address"))
                result.command = CommandLine::Command::ParseAddress;
            else if (argument == QLatin1String("import"))
                result.command = CommandLine::Command::Import;
            else if (argument == QLatin1String("export-templates"))
                result.command = CommandLine::Command::ExportTemplates;
            else if (argument == QLatin1String("import-templates"))
                result.command = CommandLine::Command::ImportTemplates;
            else if (argument == QLatin1String("history"))
                result.command = CommandLine::Command::History;
            else
                return invalid(QStringLiteral("未知命令: ") + argument);
            // Takes the words after the command, which is empty when the command comes last, and
            // the break keeps them from being read as global options. For example, {prog, --home,
            // D, print, --save} gives Print with arguments {--save}.
            result.arguments = arguments.mid(i + 1);
            break;
        }
    }
    return result;
}

// --grid is a flag, and --template, --printer and --output each take the next word, with a later
// value replacing an earlier one. The checks after the loop refuse a missing template, or
// --printer and --output given together.
TestPageOptions parseTestPageOptions(const QStringList& arguments)
{
    TestPageOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& option = arguments.at(i);
        if (option == QLatin1String("--grid")) {
            options.alignmentGrid = true;
            continue;
        }
        const bool known = option == QLatin1String("--template") || option == QLatin1String("--printer")
            || option == QLatin1String("--output");
        if (!known) {
            options.error = QStringLiteral("未知选项: ") + option;
            return options;
        }
        if (++i == arguments.size()) {
            options.error = option + QStringLiteral(" 需要一个值");
            return options;
        }
        const QString& value = arguments.at(i);
        if (option == QLatin1String("--template")) {
            bool ok = false;
            // toInt yields 0 when parsing fails, as for 3a, so !ok and the positive check together
            // refuse bad text, 0 and negative numbers.
            options.templateId = value.toInt(&ok);
            if (!ok || options.templateId <= 0) {
                options.error = QStringLiteral("模板编号须为正整数: ") + value;
                return options;
            }
        } else if (option == QLatin1String("--printer")) {
            options.printer = value;
        } else {
            options.outputFile = value;
        }
    }
    // Every template number that was given has already been checked as positive, so a value not
    // above zero here means --template never appeared.
    if (options.templateId <= 0)
        options.error = QStringLiteral("用法: slipcraft test-page --template 模板编号 [--grid] [--printer 打印机 | --output 文件.pdf]");
    else if (!options.printer.isEmpty() && !options.outputFile.isEmpty())
        options.error = QStringLiteral("--printer 与 --output 只能选一个");
    return options;
}

// --save and --strict are flags. Every other known option names the string it fills, and the copy
// count goes through a local string that is then parsed. --bill-type and --values are required,
// and --printer excludes --output.
PrintOptions parsePrintOptions(const QStringList& arguments)
{
    PrintOptions options;
    const QString usage = QStringLiteral("用法: slipcraft print --bill-type 票据类型 [--template 模板名] --values 文件.json "
                                         "[--printer 打印机 | --output 文件.pdf] [--copies 份数] [--save] [--strict]");
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& option = arguments.at(i);
        if (option == QLatin1String("--save")) {
            options.save = true;
            continue;
        }
        if (option == QLatin1String("--strict")) {
            options.strict = true;
            continue;
        }
        QString copies;
        // Selects the string the next word is stored into, or null for an unknown option; later
        // comparing the pointer tells which option was given without testing the name again.
        QString* target = option == QLatin1String("--bill-type") ? &options.billType
            : option == QLatin1String("--template")               ? &options.templateName
            : option == QLatin1String("--values")                 ? &options.valuesFile
            : option == QLatin1String("--printer")                ? &options.printer
            : option == QLatin1String("--output")                 ? &options.outputFile
            : option == QLatin1String("--copies")                 ? &copies
                                                                  : nullptr;
        if (!target) {
            options.error = QStringLiteral("未知选项: ") + option;
            return options;
        }
        if (++i == arguments.size()) {
            options.error = option + QStringLiteral(" 需要一个值");
            return options;
        }
        *target = arguments.at(i);
        // Only --copies points at the local string, so the count just stored is parsed here;
        // --copies 0 or --copies abc is refused, and the message shows the allowed range.
        if (target == &copies) {
            bool ok = false;
            options.copies = copies.toInt(&ok);
            if (!ok || options.copies < 1 || options.copies > PrintOptions::kMostCopies) {
                options.error = QStringLiteral("份数须为1到%1的整数: ").arg(PrintOptions::kMostCopies) + copies;
                return options;
            }
        }
    }
    if (options.billType.isEmpty() || options.valuesFile.isEmpty())
        options.error = usage;
    else if (!options.printer.isEmpty() && !options.outputFile.isEmpty())
        options.error = QStringLiteral("--printer 与 --output 只能选一个");
    return options;
}

// Accepts any number of --jsonl flags. The first other word stops the loop with an error that
// calls it an option or a stray argument, depending on its leading dash, and adds the usage.
AddressCommandOptions parseAddressCommandOptions(const QStringList& arguments)
{
    AddressCommandOptions options;
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--jsonl")) {
            options.jsonLines = true;
        } else {
            options.error = (argument.startsWith(QLatin1Char('-')) ? QStringLiteral("未知选项: ") : QStringLiteral("多余的参数: "))
                + argument + QStringLiteral("（用法: slipcraft parse-address [--jsonl]）");
            break;
        }
    }
    return options;
}

// The first bare word is the file and a second one is refused; --scene, --sheet and --group each
// take a value. hasGroup is set whenever --group appears, so an empty group value still counts as
// given.
ImportCommandOptions parseImportOptions(const QStringList& arguments)
{
    ImportCommandOptions options;
    const QString usage =
        QStringLiteral("用法: slipcraft import --scene receivers|addressbook|drafts 文件 [--sheet 工作表] [--group 分组]");
    QString scene;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // Any word that does not start with two dashes is taken as the file, so a single-dash word
        // such as -x becomes the file name instead of an unknown option.
        if (!argument.startsWith(QLatin1String("--"))) {
            if (!options.file.isEmpty()) {
                options.error = QStringLiteral("多余的参数: ") + argument + QStringLiteral("（") + usage + QStringLiteral("）");
                return options;
            }
            options.file = argument;
            continue;
        }
        QString* target = argument == QLatin1String("--scene") ? &scene
            : argument == QLatin1String("--sheet")             ? &options.sheet
            : argument == QLatin1String("--group")             ? &options.group
                                                               : nullptr;
        if (!target) {
            options.error = QStringLiteral("未知选项: ") + argument;
            return options;
        }
        if (++i == arguments.size()) {
            options.error = argument + QStringLiteral(" 需要一个值");
            return options;
        }
        *target = arguments.at(i);
        if (target == &options.group)
            options.hasGroup = true;
    }
    // The scene is checked only after the loop. A missing scene or file gives the usage, and
    // receivers sets nothing, so scene keeps the value ImportCommandOptions starts with.
    if (scene.isEmpty() || options.file.isEmpty())
        options.error = usage;
    else if (scene == QLatin1String("addressbook"))
        options.scene = ImportCommandOptions::Scene::AddressBook;
    else if (scene == QLatin1String("drafts"))
        options.scene = ImportCommandOptions::Scene::Drafts;
    else if (scene != QLatin1String("receivers"))
        options.error = QStringLiteral("--scene 须为 receivers（批量打印收件人列表）、addressbook（地址薄）"
                                       "或 drafts（承兑汇票批量打印列表）: ")
            + scene;
    return options;
}

// Only option and value pairs are accepted: each --template adds one name, and a later --output
// replaces an earlier one. The output path is required and must end in .bpk, in any letter case.
ExportTemplatesOptions parseExportTemplatesOptions(const QStringList& arguments)
{
    ExportTemplatesOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& option = arguments.at(i);
        if (option != QLatin1String("--output") && option != QLatin1String("--template")) {
            options.error = QStringLiteral("未知选项: ") + option;
            return options;
        }
        if (++i == arguments.size()) {
            options.error = option + QStringLiteral(" 需要一个值");
            return options;
        }
        if (option == QLatin1String("--output"))
            options.outputFile = arguments.at(i);
        else
            options.templates << arguments.at(i);
    }
    if (options.outputFile.isEmpty())
        options.error = QStringLiteral("用法: slipcraft export-templates --output 文件.bpk [--template 模板全名]...");
    else if (!options.outputFile.endsWith(QLatin1String(".bpk"), Qt::CaseInsensitive))
        options.error = QStringLiteral("票据包须以 .bpk 结尾: ") + options.outputFile;
    return options;
}

// Accepts one bare word as the package file, repeated --template names and the --replace flag.
// Unlike the top-level parser, it does not check the package's extension.
ImportTemplatesOptions parseImportTemplatesOptions(const QStringList& arguments)
{
    ImportTemplatesOptions options;
    const QString usage = QStringLiteral("用法: slipcraft import-templates 文件.bpk [--template 模板全名]... [--replace]");
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--replace")) {
            options.replace = true;
        } else if (argument == QLatin1String("--template")) {
            if (++i == arguments.size()) {
                options.error = argument + QStringLiteral(" 需要一个值");
                return options;
            }
            options.templates << arguments.at(i);
        } else if (argument.startsWith(QLatin1Char('-'))) {
            options.error = QStringLiteral("未知选项: ") + argument;
            return options;
        } else if (!options.packageFile.isEmpty()) {
            options.error = QStringLiteral("多余的参数: ") + argument + QStringLiteral("（") + usage + QStringLiteral("）");
            return options;
        } else {
            options.packageFile = argument;
        }
    }
    if (options.packageFile.isEmpty())
        options.error = usage;
    return options;
}

// The loop only stores the text of each option, and the checks afterwards run in order and return
// at the first failure. --voided defaults to yes and --format to jsonl. The bill type must lead to
// a search kind, and filters that the kind does not offer are refused.
HistoryOptions parseHistoryOptions(const QStringList& arguments)
{
    HistoryOptions options;
    const QString usage = QStringLiteral(
        "用法: slipcraft history --bill-type 票据类型 [--number 编号] [--party 出票人] [--payee 收款人] "
        "[--from 日期] [--to 日期] [--min 金额] [--max 金额] [--voided yes|no|only] [--format jsonl|csv] [--summary]");
    // Stores the message and returns a copy of options, so that each check can fail with one
    // return statement.
    const auto refuse = [&](const QString& error) {
        options.error = error;
        return options;
    };
    QString billType, from, to, voided = QStringLiteral("yes"), format = QStringLiteral("jsonl");
    SearchFilter& filter = options.filter;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& option = arguments.at(i);
        if (option == QLatin1String("--summary")) {
            options.summary = true;
            continue;
        }
        QString* target = option == QLatin1String("--bill-type") ? &billType
            : option == QLatin1String("--number")                 ? &filter.number
            : option == QLatin1String("--party")                  ? &filter.drawer
            : option == QLatin1String("--payee")                  ? &filter.payee
            : option == QLatin1String("--from")                   ? &from
            : option == QLatin1String("--to")                     ? &to
            : option == QLatin1String("--min")                    ? &filter.amountFrom
            : option == QLatin1String("--max")                    ? &filter.amountTo
            : option == QLatin1String("--voided")                 ? &voided
            : option == QLatin1String("--format")                 ? &format
                                                                  : nullptr;
        // Bare words are refused as well, because history takes no positional argument.
        if (!target)
            return refuse((option.startsWith(QLatin1Char('-')) ? QStringLiteral("未知选项: ") : QStringLiteral("多余的参数: "))
                          + option);
        if (++i == arguments.size())
            return refuse(option + QStringLiteral(" 需要一个值"));
        *target = arguments.at(i);
    }
    if (billType.isEmpty())
        return refuse(usage);
    const BillKind* bill = findBillKind(billType);
    // A known bill type without a search kind is treated like an unknown one, and the message
    // lists every type from billKinds joined by |.
    options.kind = bill ? searchKindOf(*bill) : nullptr;
    if (!options.kind) {
        QStringList billTypes;
        for (const BillKind* kind : billKinds())
            billTypes << kind->billType;
        return refuse(QStringLiteral("--bill-type 须为 %1: %2").arg(billTypes.join(QLatin1Char('|')), billType));
    }
    const SearchKind& kind = *options.kind;
    // The boxes the window has not for this bill type are refused, not passed over.
    if (!filter.drawer.isEmpty() && kind.drawerColumns.isEmpty())
        return refuse(billType + QStringLiteral("没有出票人一栏，不能用 --party"));
    if ((!filter.amountFrom.isEmpty() || !filter.amountTo.isEmpty()) && !kind.amountRange)
        return refuse(billType + QStringLiteral("不按金额查询，不能用 --min、--max"));
    // Both dates are validated before either is used, so a malformed --to is reported even when
    // --from is valid.
    for (const auto& [text, name] : {std::pair{&from, "--from"}, std::pair{&to, "--to"}}) {
        if (text->isEmpty())
            continue;
        // The strict format refuses other layouts, such as slashes, and impossible days such as
        // February 30.
        if (!QDate::fromString(*text, QStringLiteral("yyyy-MM-dd")).isValid())
            return refuse(QString::fromLatin1(name) + QStringLiteral(" 须为 yyyy-MM-dd 格式的日期: ") + *text);
    }
    // When only one bound is given, the other becomes an open end (year 1 or the end of 9999), so
    // --from alone searches from that day on. When neither is given, anyDate is left as it was.
    if (!from.isEmpty() || !to.isEmpty()) {
        filter.anyDate = false;
        filter.from = from.isEmpty() ? QDate(1, 1, 1) : QDate::fromString(from, QStringLiteral("yyyy-MM-dd"));
        filter.to = to.isEmpty() ? QDate(9999, 12, 31) : QDate::fromString(to, QStringLiteral("yyyy-MM-dd"));
    }
    // Any word other than no, only or yes is refused, and yes leaves voided at its starting value.
    if (voided == QLatin1String("no"))
        filter.voided = SearchFilter::Voided::Exclude;
    else if (voided == QLatin1String("only"))
        filter.voided = SearchFilter::Voided::Only;
    else if (voided != QLatin1String("yes"))
        return refuse(QStringLiteral("--voided 须为 yes（含作废的票据）、no（不含）或 only（只列作废的）: ") + voided);
    if (format != QLatin1String("jsonl") && format != QLatin1String("csv"))
        return refuse(QStringLiteral("--format 须为 jsonl 或 csv: ") + format);
    options.csv = format == QLatin1String("csv");

    // The window's own reading of the boxes says what it would refuse.
    const SearchStatement statement = buildSearchStatement(kind, filter, QString(), true);
    // Amount text is not parsed in this function; --min and --max are checked only through these
    // flags. A --from later than --to passes every earlier check and is caught only by
    // datesReversed.
    if (statement.amountFromInvalid)
        return refuse(QStringLiteral("--min 不是金额: ") + filter.amountFrom);
    if (statement.amountToInvalid)
        return refuse(QStringLiteral("--max 不是金额: ") + filter.amountTo);
    if (statement.datesReversed)
        return refuse(QStringLiteral("日期选择有误: --from %1 晚于 --to %2").arg(from, to));
    return options;
}

// QString::arg fills both %1 places with the registered bill types joined by |, so the help lists
// the same types that --bill-type accepts.
QString usageText()
{
    QStringList billTypes;
    for (const BillKind* kind : billKinds())
        billTypes << kind->billType;
    return QStringLiteral(
        "用法: slipcraft [--home 文件夹] [--quit-after-start]\n"
        "      slipcraft --version\n"
        "      slipcraft words 金额          金额的中文大写\n"
        "      slipcraft date-words 年|月|日  日期的中文大写\n"
        "      slipcraft printers            打印机列表，每行一台\n"
        "      slipcraft test-page --template 模板编号 [--grid] [--printer 打印机 | --output 文件.pdf]\n"
        "      slipcraft print --bill-type %1 [--template 模板名]\n"
        "                      --values 文件.json [--printer 打印机 | --output 文件.pdf] [--copies 份数] [--save]\n"
        "      slipcraft parse-address [--jsonl]  识别标准输入中的收件人、电话和地址，输出 JSON（--jsonl: 每行一条）\n"
        "      slipcraft import --scene receivers|addressbook|drafts 文件 [--sheet 工作表] [--group 分组]\n"
        "                      把 xlsx、xls、csv 文件导入批量打印收件人列表、地址薄或承兑汇票批量打印列表，\n"
        "                      输出读取、导入、重复、无效、失败的行数（JSON）\n"
        "      slipcraft export-templates --output 文件.bpk [--template 模板全名]...  把模板（默认全部）导出为票据包\n"
        "      slipcraft import-templates 文件.bpk [--template 模板全名]... [--replace]\n"
        "                      导入票据包中的模板（默认全部）；--replace: 替换同名的已有模板\n"
        "      slipcraft history --bill-type %1 [--number 编号] [--party 出票人]\n"
        "                      [--payee 收款人] [--from yyyy-MM-dd] [--to yyyy-MM-dd] [--min 金额] [--max 金额]\n"
        "                      [--voided yes|no|only] [--format jsonl|csv] [--summary]\n"
        "                      历史开票，最新的在前，每行一张（JSON 或 CSV）；--summary: 张数和各币种的合计（JSON）\n")
        .arg(billTypes.join(QLatin1Char('|')));
}

// Only version, help, words, date-words and invalid input produce output here. Every other
// command, Start included, falls through to return 0 without output. All enumerators are listed
// with no default, so a new command missing from the switch can draw a compiler warning.
int runScriptCommand(const CommandLine& commandLine)
{
    switch (commandLine.command) {
    case CommandLine::Command::Version:
        printLine(stdout, QStringLiteral("slipcraft ") + programVersionText(4));
        return 0;
    case CommandLine::Command::Help:
        std::fputs(usageText().toUtf8().constData(), stdout);
        return 0;
    case CommandLine::Command::Words:
        return wordsCommand(commandLine.arguments);
    case CommandLine::Command::DateWords:
        return dateWordsCommand(commandLine.arguments);
    // The specific error comes first and the full usage follows, both on stderr, and the status is
    // 2.
    case CommandLine::Command::Invalid:
        printLine(stderr, commandLine.error);
        std::fputs(usageText().toUtf8().constData(), stderr);
        return kUsageError;
    case CommandLine::Command::Start:
    case CommandLine::Command::Printers:
    case CommandLine::Command::TestPage:
    case CommandLine::Command::Print:
    case CommandLine::Command::ParseAddress:
    case CommandLine::Command::Import:
    case CommandLine::Command::ExportTemplates:
    case CommandLine::Command::ImportTemplates:
    case CommandLine::Command::History:
        break;
    }
    return 0;
}

} // namespace slipcraft
