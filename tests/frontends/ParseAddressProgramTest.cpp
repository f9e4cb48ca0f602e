/*
 * Runs the built program's parse-address command as a child process, with the text on standard
 * input, and checks what it writes: one JSON object per line on standard output, error text on
 * standard error, and exit codes 0, 1 or 2. Each test gets its own empty temporary folder. That
 * folder serves as home, configuration folder, data folder and working folder, so the first test
 * can check that the command wrote nothing at all. run feeds the input and gathers the outcome,
 * and objects splits standard output into JSON objects.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

// What one run left: the exit code (-1 when the program did not exit normally), standard output as
// raw bytes, and standard error decoded as UTF-8.
struct Outcome {
    int exitCode;
    QByteArray out;
    QString err;
};

// `slipcraft parse-address` as a script runs it, with its home, configuration and working
// folders all in one empty folder of the test's own.
class ParseAddressProgramTest : public ::testing::Test {
protected:
    // When inputFile is given, standard input comes from that file and input is ignored. Otherwise
    // input is written to the program and the channel is closed, so the program sees the end of
    // its input.
    Outcome run(const QStringList& options, const QByteArray& input, const QString& inputFile = {})
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), folder.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
        // Removed rather than set, because an inherited value could point the program at another
        // home.
        environment.remove(QStringLiteral("SLIPCRAFT_HOME"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folder.path());
        if (!inputFile.isEmpty())
            process.setStandardInputFile(inputFile);
        process.start(QStringLiteral(SLIPCRAFT_BIN), QStringList{QStringLiteral("parse-address")} + options);
        // Nothing is written when an input file was given, since the child's standard input is
        // already that file.
        if (inputFile.isEmpty()) {
            process.write(input);
            // Without this close, a program that reads to the end of its input would wait here
            // until the 30 s timeout.
            process.closeWriteChannel();
        }
        // A timeout fails the test, but the streams are still read and returned, and a crash or
        // kill shows as -1.
        EXPECT_TRUE(process.waitForFinished(30000)) << process.errorString().toStdString();
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // Parses each non-empty line as one JSON document. A line that is not an object fails the test
    // and still appends an empty object, so the list keeps one entry per output line.
    static QList<QJsonObject> objects(const QByteArray& out)
    {
        QList<QJsonObject> list;
        for (const QByteArray& line : out.split('\n')) {
            // The final newline leaves an empty last piece after split, and that piece is skipped.
            if (line.isEmpty())
                continue;
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(line, &error);
            EXPECT_TRUE(document.isObject()) << line.toStdString() << ": " << error.errorString().toStdString();
            list << document.object();
        }
        return list;
    }

    // One per test, and deleted with its contents when the fixture ends.
    QTemporaryDir folder;
};

// In sorted order, because QJsonObject::keys returns its keys sorted. Every result object must
// carry exactly these eleven keys.
const QStringList kFields{QStringLiteral("city"),   QStringLiteral("company"),  QStringLiteral("country"),
                          QStringLiteral("detail"), QStringLiteral("district"), QStringLiteral("mobile"),
                          QStringLiteral("name"),   QStringLiteral("phone"),    QStringLiteral("postcode"),
                          QStringLiteral("province"), QStringLiteral("remark")};

} // namespace

// With no options, the four labelled lines of standard input are parsed together as one address
// and answered with one line.
TEST_F(ParseAddressProgramTest, TheWholeInputIsOneTextAndOneLineOfJson)
{
    const Outcome result = run({}, QStringLiteral("收货人：张三\n手机号码：13812345678\n所在地区：广东省深圳市南山区\n"
                                              "详细地址：科技园路18号\n").toUtf8());
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // Exactly one newline: the object is written compactly on a single line with its terminator.
    EXPECT_EQ(result.out.count('\n'), 1);
    const QList<QJsonObject> out = objects(result.out);
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out[0].keys(), kFields);
    EXPECT_EQ(out[0].value(QStringLiteral("name")).toString(), QStringLiteral("张三"));
    EXPECT_EQ(out[0].value(QStringLiteral("mobile")).toString(), QStringLiteral("13812345678"));
    EXPECT_EQ(out[0].value(QStringLiteral("city")).toString(), QStringLiteral("深圳市"));
    EXPECT_EQ(out[0].value(QStringLiteral("detail")).toString(), QStringLiteral("科技园路18号"));
    // A field the text does not fill is still present, as an empty string.
    EXPECT_EQ(out[0].value(QStringLiteral("company")).toString(), QString());
    // Nothing written anywhere: no run path, no database, no settings.
    EXPECT_TRUE(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

TEST_F(ParseAddressProgramTest, JsonLinesAnswerEachLineInOrderAndSayWhatIsWrongWithABadOne)
{
    // Five lines: a good one with an extra id field, one that is not JSON, one with no text, one
    // whose text is a number and ends in CRLF, and a last one with no newline. Each gets its
    // answer at the same index.
    const QByteArray input = QStringLiteral(
        "{\"text\": \"张三，13812345678，北京市朝阳区建国路88号\", \"id\": 7}\n"
        "not json\n"
        "{\"id\": 8}\n"
        "{\"text\": 5}\r\n"
        "{\"text\": \"李四 0755-88886666 广东省深圳市福田区深南大道1001号\"}").toUtf8();
    const Outcome result = run({QStringLiteral("--jsonl")}, input);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QList<QJsonObject> out = objects(result.out);
    // Five answers for five inputs, so the last line is answered even without a trailing newline.
    ASSERT_EQ(out.size(), 5) << result.out.toStdString();
    EXPECT_EQ(out[0].keys(), kFields);
    EXPECT_EQ(out[0].value(QStringLiteral("name")).toString(), QStringLiteral("张三"));
    EXPECT_EQ(out[0].value(QStringLiteral("district")).toString(), QStringLiteral("朝阳区"));
    for (int bad : {1, 2, 3}) {
        EXPECT_EQ(out[bad].keys(), QStringList{QStringLiteral("error")}) << bad;
        const QString error = out[bad].value(QStringLiteral("error")).toString();
        EXPECT_FALSE(error.isEmpty() || error.contains(u'\n')) << error.toStdString();
    }
    // The number with an area code lands in phone, not mobile.
    EXPECT_EQ(out[4].value(QStringLiteral("phone")).toString(), QStringLiteral("0755-88886666"));
    EXPECT_EQ(out[4].value(QStringLiteral("name")).toString(), QStringLiteral("李四"));
}

TEST_F(ParseAddressProgramTest, AnUnknownOptionIsOneLineOnStandardError)
{
    // --json is close to --jsonl but not an option the command takes.
    const Outcome result = run({QStringLiteral("--json")}, "张三 13812345678");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.out.isEmpty());
    // trimmed drops the trailing newline, so no newline left means the message was a single line.
    EXPECT_EQ(result.err.trimmed().count(u'\n'), 0) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("--json"))) << result.err.toStdString();
}

TEST_F(ParseAddressProgramTest, InputThatCannotBeReadFailsWithOneLine)
{
    // A folder opens but cannot be read.
    const Outcome result = run({}, {}, folder.path());
    // Exit 1 sets a read failure apart from the exit 2 given for a bad option.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.out.isEmpty());
    EXPECT_EQ(result.err.trimmed().count(u'\n'), 0) << result.err.toStdString();
    EXPECT_FALSE(result.err.trimmed().isEmpty());
}
