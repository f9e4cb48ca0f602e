/*
 * Runs the built command-line program in a child process against homes in a temporary directory
 * and checks its exit code, its output lines and the bytes of the database file. run() starts it
 * with --home and the given arguments under a controlled environment and splits stdout and stderr
 * into non-empty lines; digest() hashes the database file so a test can prove nothing was written.
 * One test exports two templates and imports them into a second home, refused without --replace
 * and accepted with it; the other feeds bad input and expects exit code 2, one error line, empty
 * stdout and an unchanged database.
 */
#include "data/Database.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

struct ProcessResult {
    // -1 when the process did not exit normally, so a crash never passes for 0 or 2.
    int exitCode;
    QStringList out; // lines
    QStringList err;
};

// Runs the built program as other software would, on homes of the test's own.
class TemplatesProgramTest : public ::testing::Test {
protected:
    ProcessResult run(const QString& home, const QStringList& arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the program start without a display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Settings go under the test's own directory, so the user's configuration is neither read
        // nor written.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        // The inherited home variable is dropped, so only --home chooses the home.
        environment.remove(QStringLiteral("SLIPCRAFT_HOME"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(SLIPCRAFT_BIN), QStringList{QStringLiteral("--home"), home} + arguments);
        // Waits up to 30 seconds; a timeout's failure names the arguments.
        EXPECT_TRUE(process.waitForFinished(30000)) << arguments.join(QLatin1Char(' ')).toStdString();
        const auto lines = [](const QByteArray& bytes) {
            // SkipEmptyParts drops the empty piece after the last newline, so a one-line message
            // is one entry.
            return QString::fromUtf8(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        };
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                lines(process.readAllStandardOutput()), lines(process.readAllStandardError())};
    }

    QByteArray digest(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        // Hashes the whole file; any byte the program writes changes the digest.
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }

    QString home(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Path of a home's database file.
    QString database(const char* name) const { return home(name) + QStringLiteral("/Data/EPData.ini"); }

    QTemporaryDir dir;
};

const QString kCheque = QStringLiteral("支票（转账支票）");
const QString kSlip = QStringLiteral("进账单（银行进账单）");

} // namespace

TEST_F(TemplatesProgramTest, ExportAndImportOneLineATemplate)
{
    const QString package = dir.filePath(QStringLiteral("two.bpk"));
    const ProcessResult exported = run(home("a"), {"export-templates", "--output", package, "--template", kCheque,
                                                   "--template", kSlip});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.join('\n').toStdString();
    // Exported names are printed one per line, in the order the templates were given.
    EXPECT_EQ(exported.out, (QStringList{kCheque, kSlip}));
    EXPECT_TRUE(exported.err.isEmpty()) << exported.err.join('\n').toStdString();

    // A fresh home ships both: without --replace nothing changes.
    ASSERT_EQ(run(home("b"), {"export-templates", "--output", dir.filePath(QStringLiteral("b.bpk"))}).exitCode, 0);
    {
        // Opened in its own block, so the connection is closed before the digest and the next run;
        // after this delete the refusal below names the cheque alone.
        slipcraft::Database db(database("b"), QStringLiteral("program-b"));
        db.execute(QStringLiteral("delete from ckTypeTable where CheckTypeId = 110"));
    }
    const QByteArray before = digest(database("b"));
    const ProcessResult refused = run(home("b"), {"import-templates", package});
    // A clash without --replace exits with 2, one hint on stderr, nothing on stdout and the file
    // unchanged.
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.err, QStringList{QStringLiteral("已有同名模板（加 --replace 替换）: ") + kCheque});
    EXPECT_TRUE(refused.out.isEmpty());
    EXPECT_EQ(digest(database("b")), before);

    const ProcessResult imported = run(home("b"), {"import-templates", package, "--replace"});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.join('\n').toStdString();
    // Each imported line is name, tab, id: the cheque keeps 100 and the slip gets 171.
    EXPECT_EQ(imported.out, (QStringList{kCheque + QStringLiteral("\t100"), kSlip + QStringLiteral("\t171")}));
    // The slip's image is copied and named after its new id.
    EXPECT_TRUE(QFile::exists(home("b") + QStringLiteral("/Image/jzd171.jpg")));
    // The replaced cheque is still the default of its bill type; the new slip is common, no default.
    slipcraft::Database db(database("b"), QStringLiteral("program-b"));
    // Joins id and flags into one string per row: the replaced cheque is still default, and the
    // new slip is common but not default.
    EXPECT_EQ(db.textColumn(QStringLiteral("select CheckTypeId || ':' || IsDefault || '/' || IsCommon || '/' || Visiable"
                                           " from ckTypeTable where CheckTypeId in (100, 171) order by CheckTypeId")),
              (QStringList{QStringLiteral("100:默认/是/启用"), QStringLiteral("171:0/是/启用")}));
}

TEST_F(TemplatesProgramTest, BadInputIsOneLineAndChangesNothing)
{
    const QString package = dir.filePath(QStringLiteral("one.bpk"));
    ASSERT_EQ(run(home("a"), {"export-templates", "--output", package, "--template", kCheque}).exitCode, 0);
    const QString random = dir.filePath(QStringLiteral("random.bpk"));
    {
        QFile file(random);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 5000 bytes of one repeated value under a .bpk name, which no package can be.
        file.write(QByteArray(5000, '\x5a'));
    }
    const QByteArray before = digest(database("a"));
    struct Case {
        QStringList arguments;
        QString errorContains;
    };
    // Each case pairs the arguments with text the one error line must contain.
    const Case cases[] = {
        {{"import-templates", random}, random},
        {{"import-templates", dir.filePath(QStringLiteral("missing.bpk"))}, QStringLiteral("missing.bpk")},
        {{"import-templates", package, "--template", "支票（没有）"}, QStringLiteral("支票（没有）")},
        {{"import-templates"}, QStringLiteral("用法")},
        {{"import-templates", package, "--replace", "--force"}, QStringLiteral("--force")},
        {{"export-templates"}, QStringLiteral("用法")},
        {{"export-templates", "--output", dir.filePath(QStringLiteral("t.zip"))}, QStringLiteral(".bpk")},
        {{"export-templates", "--output", dir.filePath(QStringLiteral("none/t.bpk"))}, QStringLiteral("none")},
        {{"export-templates", "--output", dir.filePath(QStringLiteral("t.bpk")), "--template", "支票（没有）"},
         QStringLiteral("支票（没有）")},
    };
    // Every bad input must exit with 2, print one line, write nothing to stdout and leave the
    // database bytes as they were.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const ProcessResult result = run(home("a"), c.arguments);
        EXPECT_EQ(result.exitCode, 2);
        ASSERT_EQ(result.err.size(), 1) << result.err.join('\n').toStdString();
        EXPECT_TRUE(result.err[0].contains(c.errorContains)) << result.err[0].toStdString();
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_EQ(digest(database("a")), before);
    }
    // The export refused for an unknown template must not leave t.bpk behind.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("t.bpk"))));
}
