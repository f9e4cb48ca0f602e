/*
 * Runs the built program as a child process for its start-up, its script commands and its print
 * command. The tests check exit codes, standard output and standard error, the files the program
 * makes and the rows it stores. Each test has two temporary folders: config takes the XDG
 * configuration and data locations, where the installation record is written, and home is handed
 * to the program through --home or SLIPCRAFT_HOME. Stored rows are read back through
 * slipcraft::Database on the home's Data/EPData.ini, printed pages through pdfreader, and
 * fileDigest compares a file's bytes before and after a run.
 */
#include "PdfReader.h"
#include "TempHome.h"

#include "data/Database.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

// The exit code is -1 when the program did not end normally, and both streams are decoded as
// UTF-8.
struct ProcessResult {
    int exitCode;
    QString out;
    QString err;
};

class ProgramTest : public ::testing::Test {
protected:
    // The installation record goes to a folder of the test's own.
    ProcessResult run(const QStringList& arguments, const QString& homeVariable = {})
    {
        // The offscreen platform lets the program start without a display. The XDG variables keep
        // its installation record out of the user's real configuration.
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), config.filePath(QStringLiteral("data")));
        // An empty homeVariable removes any inherited SLIPCRAFT_HOME, so only --home can choose
        // the home. A non-empty one sets the variable, as the second start of the first-start test
        // does.
        if (homeVariable.isEmpty())
            environment.remove(QStringLiteral("SLIPCRAFT_HOME"));
        else
            environment.insert(QStringLiteral("SLIPCRAFT_HOME"), homeVariable);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(SLIPCRAFT_BIN), arguments);
        // A timeout fails the test, but the outcome is still read and returned.
        EXPECT_TRUE(process.waitForFinished(30000))
            << arguments.join(QLatin1Char(' ')).toStdString() << ": " << process.errorString().toStdString();
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
    }

    // Gives the SHA-256 of the whole file in hex, so equal digests before and after a run show the
    // file was left byte for byte as it was. A file that cannot be opened fails the test and
    // hashes as empty content.
    QString fileDigest(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
    }

    // XDG_CONFIG_HOME points here directly, and XDG_DATA_HOME points to its data subfolder.
    QTemporaryDir config;
    // The program's home, created empty, so a test's first run sees a fresh home unless the test
    // fills it first.
    QTemporaryDir home;
};

} // namespace

TEST_F(ProgramTest, FirstStartOnAFreshHomeCreatesItsFiles)
{
    // A start-only run on an empty home must exit 0 and leave the data file, non-empty, and two
    // images in the home.
    const ProcessResult first = run({QStringLiteral("--home"), home.path(), QStringLiteral("--quit-after-start")});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(QFileInfo(home.filePath(QStringLiteral("Data/EPData.ini"))).size() > 0);
    EXPECT_TRUE(QFileInfo::exists(home.filePath(QStringLiteral("Image/Sys_boot.jpg"))));
    EXPECT_TRUE(QFileInfo::exists(home.filePath(QStringLiteral("Image/sys_bg.jpg"))));

    // The record sits under the configuration folder. Its RunPath key in section VORAXE_CDHP must
    // equal the home path with a trailing slash.
    const QString record = config.filePath(QStringLiteral("Marrowind/Slipcraft.conf"));
    ASSERT_TRUE(QFileInfo::exists(record));
    slipcraft::IniFile installRecord(record);
    EXPECT_EQ(installRecord.readString(QStringLiteral("VORAXE_CDHP"), QStringLiteral("RunPath")), home.path() + QLatin1Char('/'));
    // The new data file waits for the office's set-up.
    {
        // Kept in its own block so this Database object is destroyed before the file is hashed and
        // the program runs again.
        slipcraft::Database db(home.filePath(QStringLiteral("Data/EPData.ini")), QStringLiteral("program-first-day"));
        EXPECT_EQ(db.scalar(QStringLiteral("select cvalue from configtable where cname='首次使用设置'")).toString(),
                  QStringLiteral("未完成"));
    }

    // A second start finds everything in place and changes nothing it need not.
    const QString database = fileDigest(home.filePath(QStringLiteral("Data/EPData.ini")));
    // There is no --home this time, so the program takes its home from SLIPCRAFT_HOME.
    const ProcessResult second = run({QStringLiteral("--quit-after-start")}, home.path());
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    // The digest is unchanged, so a start on an existing home did not rewrite the database file.
    EXPECT_EQ(fileDigest(home.filePath(QStringLiteral("Data/EPData.ini"))), database);
}

TEST_F(ProgramTest, AFileThatIsNotItsDatabaseIsNamedAndLeftAlone)
{
    QDir(home.path()).mkpath(QStringLiteral("Data"));
    const QString path = home.filePath(QStringLiteral("Data/EPData.ini"));
    // 4096 bytes, all zero except a fixed 19-byte header at the start, so the file exists and is
    // not empty, yet it is not a database the program can use.
    QByteArray jet(4096, '\0');
    jet.replace(0, 19, QByteArray("\x00\x01\x00\x00Standard Jet DB", 19));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(jet);
    file.close();
    const QString before = fileDigest(path);

    const ProcessResult result = run({QStringLiteral("--home"), home.path(), QStringLiteral("--quit-after-start")});
    // The run must exit non-zero, name the file in its error and leave the file's bytes untouched.
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(result.err.contains(QStringLiteral("EPData.ini"))) << result.err.toStdString();
    EXPECT_EQ(fileDigest(path), before);
}

TEST_F(ProgramTest, ARunPathThatCannotBeWrittenIsReported)
{
    const QString runPath = unwritablePath(home, QStringLiteral("home"));
    // The run must fail with an error that quotes the run path exactly as it was passed.
    const ProcessResult result = run({QStringLiteral("--home"), runPath, QStringLiteral("--quit-after-start")});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(result.err.contains(runPath)) << result.err.toStdString();
}

TEST_F(ProgramTest, ScriptCommandsPrintOneLine)
{
    // Each case gives one command with its expected exit code and exact standard output. A usage
    // error must exit 2, print nothing to standard output and write one line to standard error.
    struct Case {
        QStringList arguments;
        int exitCode;
        QString out;
    };
    // words spells an amount in capital numerals. 1005.05 gives 壹仟零伍元零伍分, where one 零 covers the
    // empty hundreds and tens and another the zero jiao. -35.2 gets the 负 prefix, and 整 closes
    // amounts that have no fen. 800007063 keeps 亿 and a 零 for the empty ten-thousands.
    // 10000000000000, 12a and a missing amount are refused. date-words spells a year digit by
    // digit, writes 05 as 零伍 and 20 as 零贰拾, and refuses x and 32.
    const Case cases[] = {
        {{"words", "1005.05"}, 0, "壹仟零伍元零伍分\n"},
        {{"words", "-35.2"}, 0, "负叁拾伍元贰角整\n"},
        {{"words", "800007063"}, 0, "捌亿零柒仟零陆拾叁元整\n"},
        {{"words", "12a"}, 2, ""},
        {{"words"}, 2, ""},
        {{"words", "10000000000000"}, 2, ""},
        {{"date-words", "2024"}, 0, "贰零贰肆\n"},
        {{"date-words", "05"}, 0, "零伍\n"},
        {{"date-words", "20"}, 0, "零贰拾\n"},
        {{"date-words", "x"}, 2, ""},
        {{"date-words", "32"}, 2, ""},
    };
    for (const Case& c : cases) {
        const ProcessResult result = run(c.arguments);
        const std::string shown = c.arguments.join(' ').toStdString();
        EXPECT_EQ(result.exitCode, c.exitCode) << shown;
        EXPECT_EQ(result.out, c.out) << shown;
        // Any refusal must still explain itself: a non-empty message ending in exactly one
        // newline.
        if (c.exitCode != 0) {
            EXPECT_FALSE(result.err.isEmpty()) << shown;
            EXPECT_EQ(result.err.count(QLatin1Char('\n')), 1) << shown << ": " << result.err.toStdString();
        }
    }
    // The PDF-file printer must come last in the list, after any other printers the machine has.
    const ProcessResult printers = run({QStringLiteral("printers")});
    EXPECT_EQ(printers.exitCode, 0) << printers.err.toStdString();
    EXPECT_TRUE(printers.out.endsWith(QStringLiteral("PDF文件\n"))) << printers.out.toStdString();

    const ProcessResult version = run({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    // The version line is the program name followed by the build's SLIPCRAFT_VERSION.
    EXPECT_EQ(version.out, QStringLiteral("slipcraft " SLIPCRAFT_VERSION "\n"));
}

TEST_F(ProgramTest, TestPagePrintsATemplatesItemsIntoAFile)
{
    // Template 42 does not exist in this home, so the run is a usage error: exit 2 and one line on
    // standard error.
    const ProcessResult unknown = run({QStringLiteral("--home"), home.path(), QStringLiteral("test-page"),
                                       QStringLiteral("--template"), QStringLiteral("42")});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(unknown.err.count(QLatin1Char('\n')), 1) << unknown.err.toStdString();

    {
        slipcraft::Database db(home.filePath(QStringLiteral("Data/EPData.ini")), QStringLiteral("program-test"));
        // Three rows make template 7: a bill type, a TEXT field with CtlData Sample, and that
        // field placed at 300,200 in Arial 12 and marked for printing. The page printed from it
        // must carry that one word.
        db.execute(QStringLiteral("insert into ckTypeTable (CheckTypeId,TypeName,TypeFirstName,TypeDescribe,Visiable)"
                                  " values (7,'样票（样张）','样票','样张','启用')"));
        db.execute(QStringLiteral("insert into NameDict (CheckTypeName,CtlName,CtlLabel,CtlType,PrintItem,ShowOrd,CtlData)"
                                  " values ('样票','ZDYT','用途','TEXT',1,1,'Sample')"));
        db.execute(QStringLiteral("insert into CKControl (CheckTypeId,CtlName,CtlX,CtlY,NeedPrint,CtlFontName,CtlFontSize)"
                                  " values (7,'ZDYT',300,200,1,'Arial',12)"));
    }
    const QString output = home.filePath(QStringLiteral("page.pdf"));
    const ProcessResult printed = run({QStringLiteral("--home"), home.path(), QStringLiteral("test-page"),
                                       QStringLiteral("--template"), QStringLiteral("7"), QStringLiteral("--output"), output});
    ASSERT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    // On success, standard output is the output path alone.
    EXPECT_EQ(printed.out.trimmed(), output);
    const QList<pdfreader::Word> words = pdfreader::words(output);
    // Exactly one word, so only the field's value is printed and no label.
    ASSERT_EQ(words.size(), 1);
    EXPECT_EQ(words[0].text, QStringLiteral("Sample"));
}

// Every bill type with a form prints and saves from the command line; what the program
// cannot know is refused before anything happens.
TEST_F(ProgramTest, PrintServesEveryBillType)
{
    // Writes json to a file under home and returns its path, for passing as --values.
    const auto valuesFile = [this](const QString& name, const QByteArray& json) {
        QFile file(home.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
        return file.fileName();
    };
    // The domestic bills share one payee and the amount 12, so every PDF must show that payee and
    // 壹拾贰元整.
    const QString bank = valuesFile(QStringLiteral("bank.json"),
                                    "{\"收款人全称\": \"某某贸易有限公司\", \"金额\": \"12\", \"出票日期\": \"2026-12-10\"}");
    // The foreign remittance form takes its own field names, so it gets its own values file.
    const QString remittance = valuesFile(QStringLiteral("remittance.json"),
                                          "{\"收款人名称\": \"某某贸易有限公司\", \"现汇金额\": \"12\"}");
    const QString pdf = home.filePath(QStringLiteral("bill.pdf"));
    // Every bill goes to the same PDF, which each round overwrites, and --save stores each bill.
    const auto print = [&](const QString& billType, const QString& values) {
        return run({QStringLiteral("--home"), home.path(), QStringLiteral("print"), QStringLiteral("--bill-type"), billType,
                    QStringLiteral("--values"), values, QStringLiteral("--output"), pdf, QStringLiteral("--save")});
    };
    // Each bill type is paired with the table its saved bill is looked up in.
    const char* const bills[][2] = {{"进账单", "DataJZDTable"}, {"电汇单", "DataDHDTable"},  {"缴款单", "DataJKDTable"},
                                    {"承兑汇票", "DataCDHPTable"}, {"境外汇款申请书", "DataJWHTable"}, {"定制单", "DataDEFTable"}};
    for (const auto& [billType, table] : bills) {
        SCOPED_TRACE(billType);
        const bool abroad = QString::fromUtf8(table) == QLatin1String("DataJWHTable");
        const ProcessResult printed = print(QString::fromUtf8(billType), abroad ? remittance : bank);
        ASSERT_EQ(printed.exitCode, 0) << printed.err.toStdString();
        // The first output line is the stored bill's serial number. Each type has its own table,
        // so each type's first bill is number 1.
        EXPECT_EQ(printed.out.split(QLatin1Char('\n')).value(0), QStringLiteral("1"));
        QString text;
        for (const pdfreader::Word& word : pdfreader::words(pdf))
            text += word.text + QLatin1Char(' ');
        EXPECT_TRUE(text.contains(QStringLiteral("某某贸易有限公司"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("壹拾贰元整"))) << text.toStdString();
        // Reads the stored payee back from serial number 1 in the bill's table. The remittance
        // form names that column differently.
        slipcraft::Database db(home.filePath(QStringLiteral("Data/EPData.ini")), QStringLiteral("print-") + QString::fromUtf8(table));
        EXPECT_EQ(db.scalar(QStringLiteral("select %1 from %2 where 流水号=1")
                                .arg(abroad ? QStringLiteral("收款人名称") : QStringLiteral("收款人全称"), QString::fromUtf8(table)))
                      .toString(),
                  QStringLiteral("某某贸易有限公司"));
    }
    // The waybill: its receiver and send date, no amount.
    const QString waybill = valuesFile(QStringLiteral("waybill.json"),
                                       "{\"收件单位\": \"某某贸易有限公司\", \"收件联系人\": \"李四\", \"寄件日期\": \"2026-12-10\"}");
    // The waybill is checked apart from the others because it carries no amount, so only the
    // receiver and the contact are looked for.
    const ProcessResult sent = print(QStringLiteral("快递单"), waybill);
    ASSERT_EQ(sent.exitCode, 0) << sent.err.toStdString();
    EXPECT_EQ(sent.out.split(QLatin1Char('\n')).value(0), QStringLiteral("1"));
    QString sentText;
    for (const pdfreader::Word& word : pdfreader::words(pdf))
        sentText += word.text + QLatin1Char(' ');
    EXPECT_TRUE(sentText.contains(QStringLiteral("某某贸易有限公司")) && sentText.contains(QStringLiteral("李四")))
        << sentText.toStdString();

    // An unsupported type is refused with exit 2, an exact one-line message naming the type, and
    // nothing on standard output.
    const ProcessResult unknown = print(QStringLiteral("汇票申请书"), bank);
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(unknown.err, QStringLiteral("不支持的单据类型：汇票申请书\n"));
    EXPECT_TRUE(unknown.out.isEmpty());
}

// With a colleague's save holding the database past the wait, print --save says the
// database is busy and exits 1 — and no page was printed for a bill it could not store.
TEST_F(ProgramTest, PrintSaveWithTheDatabaseHeldPrintsNothing)
{
    // The first start creates the home and its database, so the second connection below has a file
    // to open.
    ASSERT_EQ(run({QStringLiteral("--home"), home.path(), QStringLiteral("--quit-after-start")}).exitCode, 0);
    QFile values(home.filePath(QStringLiteral("cheque.json")));
    ASSERT_TRUE(values.open(QIODevice::WriteOnly));
    values.write("{\"收款人全称\": \"某某贸易有限公司\", \"金额\": \"12\"}");
    values.close();
    const QString pdf = home.filePath(QStringLiteral("held.pdf"));
    slipcraft::Database colleague(home.filePath(QStringLiteral("Data/EPData.ini")), QStringLiteral("colleague"));
    // begin immediate takes the write lock at once on this separate connection and holds it for
    // the whole print run.
    colleague.executeScript(QStringLiteral("begin immediate"));
    const ProcessResult held = run({QStringLiteral("--home"), home.path(), QStringLiteral("print"),
                                    QStringLiteral("--bill-type"), QStringLiteral("支票"), QStringLiteral("--values"),
                                    values.fileName(), QStringLiteral("--output"), pdf, QStringLiteral("--save")});
    // Released only after the child has ended, so the program's wait for the lock must run out
    // first.
    colleague.executeScript(QStringLiteral("rollback"));
    EXPECT_EQ(held.exitCode, 1);
    EXPECT_TRUE(held.err.contains(QStringLiteral("数据库正忙"))) << held.err.toStdString();
    // No PDF and no stored row: a bill that could not be stored was not printed either.
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_TRUE(held.out.isEmpty());
    EXPECT_EQ(colleague.scalar(QStringLiteral("select count(*) from DataZPTable")).toInt(), 0);
}

// What will not read right on paper is a warning line on standard error; with --strict it
// refuses the bill: exit 2, no page and no stored bill.
TEST_F(ProgramTest, PrintWarnsOfTextBeyondItsBoxAndStrictRefusesIt)
{
    QFile values(home.filePath(QStringLiteral("long.json")));
    ASSERT_TRUE(values.open(QIODevice::WriteOnly));
    // The payee name is long enough to overflow its box on the cheque.
    values.write("{\"收款人全称\": \"北京某某科技发展有限公司第一分公司财务部门往来结算专用账户\", \"金额\": \"12\"}");
    values.close();
    const QString pdf = home.filePath(QStringLiteral("long.pdf"));
    const auto print = [&](const QStringList& more) {
        return run(QStringList{QStringLiteral("--home"), home.path(), QStringLiteral("print"), QStringLiteral("--bill-type"),
                               QStringLiteral("支票"), QStringLiteral("--values"), values.fileName(),
                               QStringLiteral("--output"), pdf}
                   + more);
    };
    // Without --strict the run still exits 0 and writes the PDF. Every line on standard error must
    // be a warning beginning 警告：【, and the first must say the text goes beyond its print box.
    const ProcessResult warned = print({});
    ASSERT_EQ(warned.exitCode, 0) << warned.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(pdf));
    const QStringList lines = warned.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    for (const QString& line : lines)
        EXPECT_TRUE(line.startsWith(QStringLiteral("警告：【"))) << line.toStdString();
    EXPECT_TRUE(lines.first().contains(QStringLiteral("超出了它的打印框"))) << lines.first().toStdString();

    // Removed, so the existence check below shows the strict run wrote no file.
    QFile::remove(pdf);
    // The strict run prints the same warnings byte for byte, but exits 2 with no PDF, no standard
    // output and no stored cheque, even though --save was asked for.
    const ProcessResult refused = print({QStringLiteral("--strict"), QStringLiteral("--save")});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_EQ(refused.err, warned.err);
    EXPECT_TRUE(refused.out.isEmpty());
    slipcraft::Database db(home.filePath(QStringLiteral("Data/EPData.ini")), QStringLiteral("program-strict"));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from DataZPTable")).toInt(), 0);
}

TEST_F(ProgramTest, PrintFillsTheChequeFromJsonAndSavesOnlyWhenAsked)
{
    // Writes json to a file under home and returns its path for --values.
    const auto writeValues = [this](const char* name, const QByteArray& json) {
        QFile file(home.filePath(QString::fromUtf8(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
        return file.fileName();
    };
    const QString good = writeValues("good.json", "{\"收款人全称\": \"某某科技有限公司\", \"金额\": \"1005.05\","
                                                  " \"出票日期\": \"2026-12-10\"}");
    // The unknown key no-such-box makes these values invalid.
    const QString bad = writeValues("bad.json", "{\"收款人全称\": \"某某\", \"no-such-box\": \"1\"}");
    const QString pdf = home.filePath(QStringLiteral("cheque.pdf"));
    const auto print = [&](const QString& values, bool save) {
        QStringList arguments{QStringLiteral("--home"), home.path(), QStringLiteral("print"), QStringLiteral("--bill-type"),
                              QStringLiteral("支票"), QStringLiteral("--values"), values, QStringLiteral("--output"), pdf};
        if (save)
            arguments << QStringLiteral("--save");
        return run(arguments);
    };
    const auto savedBills = [this] {
        slipcraft::Database db(home.filePath(QStringLiteral("Data/EPData.ini")), QStringLiteral("program-print"));
        return db.scalar(QStringLiteral("select count(*) from DataZPTable")).toInt();
    };

    // Without --save, standard output is just the PDF path and nothing is stored, yet 1005.05 is
    // still printed in capitals.
    const ProcessResult printed = print(good, false);
    ASSERT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    EXPECT_EQ(printed.out.trimmed(), pdf);
    QStringList words;
    for (const pdfreader::Word& word : pdfreader::words(pdf))
        words << word.text;
    // The words are joined without separators because the capitals may be spread over several
    // words.
    EXPECT_TRUE(words.join(QString()).contains(QStringLiteral("壹仟零伍元零伍分"))) << words.join(' ').toStdString();
    EXPECT_EQ(savedBills(), 0);

    // With --save, the first output line is the new bill's serial number, and one row now exists.
    const ProcessResult saved = print(good, true);
    ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    EXPECT_EQ(saved.out.split(QLatin1Char('\n')).value(0), QStringLiteral("1"));
    EXPECT_EQ(savedBills(), 1);

    // The bad values are refused with exit 2 and one error line, and the count stays at 1.
    const ProcessResult refused = print(bad, true);
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.err.count(QLatin1Char('\n')), 1) << refused.err.toStdString();
    EXPECT_EQ(savedBills(), 1);

    // An amount pasted from a full-width input method is the same amount.
    const QString fullWidth = writeValues("full-width.json", "{\"收款人全称\": \"某某\", \"金额\": \"１，２３４．５\"}");
    // Full-width digits, comma and point are read as 1234.5. The bill is stored as number 2 with
    // amount 1234.5 and printed as 壹仟贰佰叁拾肆元伍角整 and ￥1,234.50.
    const ProcessResult pasted = print(fullWidth, true);
    ASSERT_EQ(pasted.exitCode, 0) << pasted.err.toStdString();
    EXPECT_EQ(pasted.out.split(QLatin1Char('\n')).value(0), QStringLiteral("2"));
    QStringList pastedWords;
    for (const pdfreader::Word& word : pdfreader::words(pdf))
        pastedWords << word.text;
    EXPECT_TRUE(pastedWords.contains(QStringLiteral("壹仟贰佰叁拾肆元伍角整"))) << pastedWords.join(' ').toStdString();
    EXPECT_TRUE(pastedWords.contains(QStringLiteral("￥1,234.50"))) << pastedWords.join(' ').toStdString();
    slipcraft::Database db(home.filePath(QStringLiteral("Data/EPData.ini")), QStringLiteral("program-print-amount"));
    EXPECT_EQ(db.scalar(QStringLiteral("select 金额 from DataZPTable where 流水号=2")).toString(), QStringLiteral("1234.5"));
}

// --copies prints the bill that many times in one job and saves it once; a count the
// program does not take prints and saves nothing.
TEST_F(ProgramTest, PrintMakesTheCopiesAskedFor)
{
    QFile values(home.filePath(QStringLiteral("cheque.json")));
    ASSERT_TRUE(values.open(QIODevice::WriteOnly));
    values.write("{\"收款人全称\": \"某某科技有限公司\", \"金额\": \"12\", \"出票日期\": \"2026-12-10\"}");
    values.close();
    // Every print here saves, and only the output path and the extra options change.
    const auto print = [&](const QString& output, const QStringList& more) {
        return run(QStringList{QStringLiteral("--home"), home.path(), QStringLiteral("print"), QStringLiteral("--bill-type"),
                               QStringLiteral("支票"), QStringLiteral("--values"), values.fileName(),
                               QStringLiteral("--output"), output, QStringLiteral("--save")}
                   + more);
    };
    const auto savedBills = [this] {
        slipcraft::Database db(home.filePath(QStringLiteral("Data/EPData.ini")), QStringLiteral("program-copies"));
        return db.scalar(QStringLiteral("select count(*) from DataZPTable")).toInt();
    };

    const QString three = home.filePath(QStringLiteral("three.pdf"));
    // Three copies give the bill number and then the path on standard output, three identical
    // pages in one file, and still a single stored row.
    const ProcessResult printed = print(three, {QStringLiteral("--copies"), QStringLiteral("3")});
    ASSERT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    EXPECT_EQ(printed.out, QStringLiteral("1\n") + three + QLatin1Char('\n'));
    const QStringList pages = pdfreader::pageTexts(three);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("某某科技有限公司"))) << pages[0].toStdString();
    EXPECT_EQ(pages[1], pages[0]);
    EXPECT_EQ(pages[2], pages[0]);
    EXPECT_EQ(savedBills(), 1);

    // 0, 100, abc and -1 are each refused with exit 2, no standard output, one error line quoting
    // the value and no output file.
    for (const char* refused : {"0", "100", "abc", "-1"}) {
        SCOPED_TRACE(refused);
        const QString output = home.filePath(QStringLiteral("refused.pdf"));
        const ProcessResult result = print(output, {QStringLiteral("--copies"), QString::fromUtf8(refused)});
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
        EXPECT_EQ(result.err.count(QLatin1Char('\n')), 1) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(refused))) << result.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(output));
    }
    // Still one bill, so none of the refused runs stored anything.
    EXPECT_EQ(savedBills(), 1);
}
