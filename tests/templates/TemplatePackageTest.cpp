/*
 * Tests that move templates between installations through package files. exportTemplates writes
 * the chosen templates into a .bpk file, and TemplatePackage opens and checks that file. readEntry
 * gives one template, and importPackagedTemplate installs it, calling back to ask whether a
 * same-named template should be replaced. The fixture wraps these steps around a Home and a
 * temporary directory that holds the packages and the printed PDFs. The cases cover several kinds
 * of package and import: round trips that must print identical pages, replacements that keep local
 * marks and offsets or change nothing on failure, foreign files that must be refused untouched,
 * damaged entries, older package layouts and the report texts.
 */
#include "PackageFixture.h"
#include "PdfReader.h"

#include "entry/TestPage.h"
#include "platform/IniFile.h"
#include "platform/printing/FontFaces.h"
#include "platform/printing/PdfPrinter.h"
#include "templates/Catalogue.h"
#include "templates/TemplatePackage.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <functional>

using namespace slipcraft;

namespace {

// The name holds a quote, a semicolon and statement text, so the round trip checks that it is
// stored exactly as given.
const QString kIcbc = QStringLiteral("支票（工行'转账; drop table CKControl;--）");

class TemplatePackageTest : public ::testing::Test {
protected:
    // Packages live in the fixture's temporary directory, which is removed together with the
    // fixture.
    QString packagePath(const QString& name = QStringLiteral("templates.bpk")) const { return dir.filePath(name); }

    // Exports from the home and expects every template in the package.
    void exportFrom(Home& from, const QStringList& names, const QString& target)
    {
        // On a mismatch the recorded messages are printed, since that is where the export explains
        // each failure.
        const ExportResult result = exportTemplates(from.context, names, target);
        ASSERT_EQ(result.exported, names) << from.messages.texts().join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(result.failed.isEmpty());
    }

    ImportOutcome importInto(Home& to, const QString& package, const QString& name, bool replace)
    {
        // The package is opened on every call, so a test may change the file between imports. The
        // callback gives the same answer for every name.
        TemplatePackage opened(package);
        return importPackagedTemplate(to.context, opened.readEntry(name), opened.currentFormat(),
                                      [replace](const QString&) { return replace; });
    }

    QString printTestPageOf(Home& home, int id, const QString& file)
    {
        // Pages are printed to PDF, so the pages from two homes can be compared word by word.
        PdfPrinter printer(dir.filePath(QStringLiteral("Output")));
        printer.setOutputFile(file);
        // An empty string means the test page printed; anything else is the error text.
        const QString error = printTestPage(home.context, id, printer);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return file;
    }

    QTemporaryDir dir;
};

} // namespace

// What matters most: a template taken to another installation is the same template and
// prints the same page. Values with quotes and statement text travel as values.
TEST_F(TemplatePackageTest, ExportThenImportIntoAFreshHomeGivesTheSameTemplateAndPage)
{
    // This runs before either page is printed, so both printings use the same font setup.
    installFontSubstitutions();
    // The catalogue's own marks and the offsets of a home's cheques are its own.
    const QStringList local{"CheckTypeId", "ImgFile", "IniFile", "IsDefault", "IsCommon", "Visiable", "ShowOrd",
                            "XMove", "YMove"};
    Home::Snapshot exported;
    QVariantMap exportedRow;
    // One home at a time: a process has one shared connection.
    {
        // from is destroyed at the closing brace, before to is created.
        Home from;
        // The name and description are bound as parameters, so the stored text, quotes included,
        // is exactly what the export must carry.
        from.db().execute(QStringLiteral("update ckTypeTable set TypeName = :name, TypeDescribe = :describe, PreImgURL = 'u'"
                                         " where CheckTypeId = :id"),
                          {{QStringLiteral("name"), kIcbc},
                           {QStringLiteral("describe"), QStringLiteral("工行'转账; drop table CKControl;--")},
                           {QStringLiteral("id"), kChequeId}});
        // The doubled quote stores it's; the colour and line height give the item values that
        // differ from the shipped ones.
        from.db().execute(QStringLiteral("update CKControl set CtlFontColor = '255', InitValue = 'it''s', CtlLH = 70"
                                         " where CheckTypeId = :id and CtlName = 'ZDNIAN'"),
                          {{QStringLiteral("id"), kChequeId}});
        // The option value contains both a single and a double quote.
        from.db().execute(QStringLiteral("insert into DMTable (CheckTypeId, DMName, DMValue) values (:id, 'cfgNote', 'a''b\"c')"),
                          {{QStringLiteral("id"), kChequeId}});
        exportFrom(from, {kIcbc}, packagePath());
        // The snapshot is taken after the export, so it describes exactly what was packaged.
        exported = from.snapshot(kChequeId);
        exportedRow = from.templateRow(kChequeId, local);
        printTestPageOf(from, kChequeId, dir.filePath(QStringLiteral("from.pdf")));
    }
    // Without items, options or a picture, the equality checks below would pass with nothing to
    // compare.
    ASSERT_FALSE(exported.items.isEmpty());
    ASSERT_FALSE(exported.options.isEmpty());
    ASSERT_FALSE(exported.picture.isEmpty());

    Home to;
    // kIcbc is not a name in the fresh home, so the import adds a new template instead of reusing
    // id 100.
    const ImportOutcome outcome = importInto(to, packagePath(), kIcbc, false);
    ASSERT_EQ(outcome.status, ImportStatus::Imported) << outcome.problem.toStdString();
    EXPECT_EQ(outcome.id, 171); // one above the shipped templates
    EXPECT_EQ(to.templateRow(outcome.id, local), exportedRow);
    const QVariantMap imported = to.templateRow(outcome.id);
    // The picture file is named after the new id, zp followed by the id, in the same way as the
    // shipped cheque's zp100.jpg.
    EXPECT_EQ(imported.value("ImgFile").toString(), QStringLiteral("zp171.jpg"));
    EXPECT_EQ(imported.value("IsDefault").toString(), QStringLiteral("0"));
    EXPECT_EQ(imported.value("IsCommon").toString(), QStringLiteral("是"));
    EXPECT_EQ(imported.value("Visiable").toString(), QStringLiteral("启用"));
    EXPECT_EQ(imported.value("XMove").toInt(), 0);
    // Items and options are read without their id columns, so they compare equal across homes.
    EXPECT_EQ(to.items(outcome.id), exported.items);
    EXPECT_EQ(to.options(outcome.id), exported.options);
    EXPECT_EQ(to.picture(outcome.id), exported.picture);

    const QString fromPage = dir.filePath(QStringLiteral("from.pdf"));
    const QString toPage = printTestPageOf(to, outcome.id, dir.filePath(QStringLiteral("to.pdf")));
    const QList<pdfreader::Word> fromWords = pdfreader::words(fromPage);
    const QList<pdfreader::Word> toWords = pdfreader::words(toPage);
    // More than ten words shows that the page carries the template's fields and not an almost
    // empty sheet.
    ASSERT_GT(fromWords.size(), 10);
    ASSERT_EQ(toWords.size(), fromWords.size());
    // Words are compared in order and at exact positions, so a shift from offsets or item layout
    // shows up.
    for (qsizetype i = 0; i < fromWords.size(); ++i) {
        SCOPED_TRACE(fromWords[i].text.toStdString());
        EXPECT_EQ(toWords[i].text, fromWords[i].text);
        EXPECT_DOUBLE_EQ(toWords[i].xMin, fromWords[i].xMin);
        EXPECT_DOUBLE_EQ(toWords[i].yMin, fromWords[i].yMin);
    }
    EXPECT_EQ(pdfreader::info(toPage).pageSizePt, pdfreader::info(fromPage).pageSizePt);
}

TEST_F(TemplatePackageTest, ReplacingKeepsTheIdAndTakesThePackagesLayout)
{
    Home home;
    // One home serves both imports of the same name: the first declines to replace and the second
    // agrees.
    exportFrom(home, {kCheque}, packagePath());
    const Home::Snapshot exported = home.snapshot(kChequeId);
    // Items, options and picture are all changed after the export, so a replacement shows up in
    // each part.
    home.db().execute(QStringLiteral("update CKControl set CtlX = CtlX + 100 where CheckTypeId = :id"), {{"id", kChequeId}});
    home.db().execute(QStringLiteral("delete from DMTable where CheckTypeId = :id"), {{"id", kChequeId}});
    writeFile(home.home.path(QStringLiteral("Image/zp100.jpg")), QByteArray("changed"));

    const ImportOutcome kept = importInto(home, packagePath(), kCheque, false);
    // When the callback declines, the installed template stays as it is, the changed picture
    // included.
    EXPECT_EQ(kept.status, ImportStatus::Kept);
    EXPECT_EQ(home.picture(kChequeId), QByteArray("changed"));

    const ImportOutcome replaced = importInto(home, packagePath(), kCheque, true);
    ASSERT_EQ(replaced.status, ImportStatus::Imported) << replaced.problem.toStdString();
    // A replacement reuses the installed id.
    EXPECT_EQ(replaced.id, kChequeId);
    const Home::Snapshot now = home.snapshot(kChequeId);
    EXPECT_EQ(now.items, exported.items);
    EXPECT_EQ(now.options, exported.options);
    EXPECT_EQ(now.picture, exported.picture);
    // The count is unchanged, so no template was added beside the replaced one.
    EXPECT_EQ(now.templates, exported.templates);
}

// A replacement brings a new layout; where the template stands in this catalogue and
// the offsets measured on this printer stay as they were.
TEST_F(TemplatePackageTest, AReplacedTemplateKeepsItsMarksAndOffsets)
{
    struct Case {
        const char* what;
        QString isDefault, isCommon, visible;
    };
    // One case makes the cheque its bill type's default, the other hides it, so both kinds of
    // marks must survive.
    const Case cases[] = {
        {"the default of its bill type", QStringLiteral("默认"), QStringLiteral("是"), QStringLiteral("启用")},
        {"a plain hidden one", QStringLiteral("0"), QStringLiteral("否"), QStringLiteral("停用隐藏")},
    };
    const QString marks = QStringLiteral("select IsDefault, IsCommon, Visiable, ShowOrd, XMove, YMove from ckTypeTable"
                                         " where CheckTypeId = :id");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Home home;
        exportFrom(home, {kCheque}, packagePath());
        // ShowOrd 4 and offsets 35 and -12 are set after the export, so the package holds other
        // values; keeping these shows that the import did not copy them.
        home.db().execute(QStringLiteral("update ckTypeTable set IsDefault = :default, IsCommon = :common, Visiable = :visible,"
                                         " ShowOrd = 4, XMove = 35, YMove = -12 where CheckTypeId = :id"),
                          {{"default", c.isDefault}, {"common", c.isCommon}, {"visible", c.visible}, {"id", kChequeId}});
        const QList<QVariantMap> before = home.rows(marks, {{"id", kChequeId}});

        const ImportOutcome replaced = importInto(home, packagePath(), kCheque, true);
        ASSERT_EQ(replaced.status, ImportStatus::Imported) << replaced.problem.toStdString();
        EXPECT_EQ(home.rows(marks, {{"id", kChequeId}}), before);
        // After the replacement, the cheque bill type must still find this template as its
        // default.
        if (c.isDefault == QStringLiteral("默认"))
            EXPECT_EQ(home.context.catalogue().loadDefaultCheckTypeId(QStringLiteral("支票")), kChequeId);
    }
}

// Whatever step of a replacement fails, the installed template stays as it was.
struct HalfWayFailure {
    const char* name;
    // Changes the home so that one step of the replacement fails.
    std::function<void(Home&)> arrange;
};

class ReplacementFailingHalfWay : public TemplatePackageTest, public ::testing::WithParamInterface<HalfWayFailure> {};

TEST_P(ReplacementFailingHalfWay, LeavesTheOldTemplate)
{
    Home home;
    exportFrom(home, {kCheque}, packagePath());
    // The installed template now differs from the packaged one in every part.
    home.db().execute(QStringLiteral("update CKControl set CtlX = CtlX + 100 where CheckTypeId = :id"), {{"id", kChequeId}});
    // Every option value becomes x, so a half-written option set would change the snapshot.
    home.db().execute(QStringLiteral("update DMTable set DMValue = 'x' where CheckTypeId = :id"), {{"id", kChequeId}});
    home.db().execute(QStringLiteral("update ckTypeTable set XMove = 35, IsDefault = '默认' where CheckTypeId = :id"),
                      {{"id", kChequeId}});
    // The installed picture differs from the packaged one, so a half-written picture would change
    // the snapshot as well.
    writeFile(home.home.path(QStringLiteral("Image/zp100.jpg")), QByteArray("installed picture"));
    // arrange runs before the snapshot, so its own changes are part of what must survive.
    GetParam().arrange(home);
    const Home::Snapshot before = home.snapshot(kChequeId);

    const ImportOutcome outcome = importInto(home, packagePath(), kCheque, true);
    EXPECT_EQ(outcome.status, ImportStatus::Failed);
    EXPECT_FALSE(outcome.problem.isEmpty());
    EXPECT_EQ(home.snapshot(kChequeId), before);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ReplacementFailingHalfWay,
    ::testing::Values(
        HalfWayFailure{"TemplateRow",
                       [](Home& home) {
                           // raise(abort) aborts the insert with the given message, so writing the
                           // template row fails.
                           home.db().execute(QStringLiteral("create trigger refuse before insert on ckTypeTable"
                                                            " begin select raise(abort, 'disk full'); end"));
                       }},
        HalfWayFailure{"ItemRows",
                       [](Home& home) {
                           // Only the ZDRI item is refused, so other item rows may already be
                           // written when the failure comes.
                           home.db().execute(QStringLiteral("create trigger refuse before insert on CKControl"
                                                            " when new.CtlName = 'ZDRI' begin select raise(abort, 'disk full'); end"));
                       }},
        HalfWayFailure{"OptionRows",
                       [](Home& home) {
                           home.db().execute(QStringLiteral("create trigger refuse before insert on DMTable"
                                                            " begin select raise(abort, 'disk full'); end"));
                       }},
        HalfWayFailure{"PictureFile",
                       [](Home& home) {
                           // The picture's name is taken by a folder the import cannot replace.
                           home.db().execute(QStringLiteral("update ckTypeTable set ImgFile = 'other.jpg' where CheckTypeId = 100"));
                           // ImgFile now points to other.jpg, so the picture that the snapshot
                           // reads survives even though zp100.jpg becomes a folder.
                           writeFile(home.home.path(QStringLiteral("Image/other.jpg")), QByteArray("installed picture"));
                           QFile::remove(home.home.path(QStringLiteral("Image/zp100.jpg")));
                           // zp100.jpg is removed first so the name can become a folder, and the
                           // folder is given content.
                           QDir().mkpath(home.home.path(QStringLiteral("Image/zp100.jpg/taken")));
                       }}),
    [](const ::testing::TestParamInfo<HalfWayFailure>& info) { return std::string(info.param.name); });

// Files that are not our packages are refused, named, and left exactly as they were.
struct ForeignFile {
    const char* name;
    // Builds the file under test from the path of the good package and a work folder.
    std::function<QByteArray(const QString& package, const QString& workFolder)> bytes;
    // Text that the refusal's message must contain.
    const char* reason;
};

class ForeignPackage : public TemplatePackageTest, public ::testing::WithParamInterface<ForeignFile> {};

namespace {

QByteArray sqliteFile(const QString& folder, const QString& script)
{
    // Builds a small SQLite database from script inside the work folder and returns its bytes.
    const QString path = folder + QStringLiteral("/made/made.db");
    QFile::remove(path);
    // An earlier made.db is removed and an empty file is written, which also creates the made
    // folder, so the script always starts from an empty database.
    writeFile(path, QByteArray());
    {
        // The random suffix gives each opened database its own connection name; the block closes
        // it before its bytes are read.
        Database db(path, QStringLiteral("foreign-") + QString::number(QRandomGenerator::global()->generate()));
        db.executeScript(script);
    }
    return fileBytes(path);
}

// Our package with the script run on a copy of it.
QByteArray changedPackage(const QString& package, const QString& folder, const QString& script)
{
    const QString path = folder + QStringLiteral("/made/changed.bpk");
    QDir().mkpath(folder + QStringLiteral("/made"));
    QFile::remove(path);
    // The good package is copied and never edited in place, since other cases still derive from
    // it.
    QFile::copy(package, path);
    {
        Database db(path, QStringLiteral("changed-") + QString::number(QRandomGenerator::global()->generate()));
        db.executeScript(script);
    }
    return fileBytes(path);
}

QByteArray jpegBytes()
{
    // A real 40 × 30 white JPEG, so the file is a valid picture and not a database.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

} // namespace

TEST_P(ForeignPackage, IsRefusedByNameAndLeftAlone)
{
    Home home;
    // The good package is exported first, so the cases can derive their files from it.
    exportFrom(home, {kCheque}, packagePath(QStringLiteral("good.bpk")));
    // The name has non-ASCII letters and a space, and the error must still quote the path as
    // given.
    const QString path = packagePath(QStringLiteral("中文 名.bpk"));
    writeFile(path, GetParam().bytes(packagePath(QStringLiteral("good.bpk")), dir.path()));
    const QByteArray before = fileBytes(path);

    // Opening must throw PackageError; reaching FAIL means that the file was accepted.
    try {
        TemplatePackage package(path);
        FAIL() << "accepted";
    } catch (const PackageError& error) {
        EXPECT_TRUE(error.text().contains(path)) << error.text().toStdString();
        EXPECT_TRUE(error.text().contains(QString::fromUtf8(GetParam().reason))) << error.text().toStdString();
        // The error names the file and gives the expected reason, all on one line.
        EXPECT_FALSE(error.text().contains(QLatin1Char('\n'))) << error.text().toStdString();
    }
    // The file is compared byte for byte afterwards, so the refusal must not write to it.
    EXPECT_EQ(fileBytes(path), before);
    // Only good.bpk and the file under test count here; the made folder that some builders use is
    // a directory and is not listed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // no journal or copy beside it
}

INSTANTIATE_TEST_SUITE_P(
    Files, ForeignPackage,
    ::testing::Values(
        ForeignFile{"EmptyFile", [](const QString&, const QString&) { return QByteArray(); }, "文件格式不对"},
        ForeignFile{"RandomBytes",
                    [](const QString&, const QString&) {
                        // A fixed seed gives the same bytes on every run.
                        QRandomGenerator random(20);
                        QByteArray bytes(8192, '\0');
                        for (char& c : bytes)
                            c = char(random.bounded(256));
                        return bytes;
                    },
                    "文件格式不对"},
        ForeignFile{"OlderJetDatabase",
                    [](const QString&, const QString&) {
                        QByteArray jet(4096, '\0');
                        jet.replace(0, 19, QByteArray("\x00\x01\x00\x00Standard Jet DB", 19));
                        return jet;
                    },
                    "文件格式不对"},
        ForeignFile{"Picture", [](const QString&, const QString&) { return jpegBytes(); }, "文件格式不对"},
        ForeignFile{"TruncatedToItsHeader",
                    [](const QString& good, const QString&) { return fileBytes(good).left(100); }, "文件已损坏"},
        ForeignFile{"TruncatedHalfWay",
                    [](const QString& good, const QString&) {
                        // Half of the package keeps a valid header but loses pages, so it gets the
                        // damaged-file reason and not the wrong-format one.
                        const QByteArray bytes = fileBytes(good);
                        return bytes.left(bytes.size() / 2);
                    },
                    "文件已损坏"},
        ForeignFile{"ForeignDatabase",
                    [](const QString&, const QString& folder) {
                        // A valid SQLite file that has no template table.
                        return sqliteFile(folder, QStringLiteral("create table people (name text); insert into people values ('a');"));
                    },
                    "缺少表 _ckTypeTable"},
        ForeignFile{"TemplateTableWithoutNames",
                    [](const QString&, const QString& folder) {
                        // The template table exists but lacks typename.
                        return sqliteFile(folder, QStringLiteral("create table _ckTypeTable (CheckTypeID integer);"));
                    },
                    "缺少列 typename"},
        ForeignFile{"OptionsWithoutItems",
                    [](const QString&, const QString& folder) {
                        // Options without items are refused, while a file lacking both tables is
                        // taken as an older package in the test further down.
                        return sqliteFile(folder, QStringLiteral("create table _ckTypeTable (CheckTypeID integer, typename text);"
                                                                 "create table _config (DMName text, DMValue text, CheckTypeId integer);"));
                    },
                    "缺少表 _ckControl"},
        // Each damaged page is a line of the integrity check: the first tells enough.
        ForeignFile{"DamagedPages",
                    [](const QString& good, const QString&) {
                        QByteArray bytes = fileBytes(good);
                        // The first 4096 bytes, which hold the header, stay intact; the bytes from
                        // 4096 to 16383 are overwritten with a pattern that changes from offset to
                        // offset.
                        for (qsizetype at = 4096; at < 4 * 4096 && at < bytes.size(); ++at)
                            bytes[at] = char(at * 37);
                        return bytes;
                    },
                    "文件已损坏"},
        // Code in somebody's file would run as it is read: a view can recurse without end.
        ForeignFile{"RecursiveTemplateView",
                    [](const QString& good, const QString& folder) {
                        // The template table is renamed and replaced by a view that joins it with
                        // an endless recursive count, and the error must name that view.
                        return changedPackage(good, folder,
                                              QStringLiteral("alter table _ckTypeTable rename to kept;"
                                                             " create view _ckTypeTable as with recursive r(n) as"
                                                             " (select 1 union all select n + 1 from r) select kept.*, n from kept, r;"));
                    },
                    "view _ckTypeTable"},
        ForeignFile{"Trigger",
                    [](const QString& good, const QString& folder) {
                        // The trigger would empty the items table whenever an option row is
                        // inserted.
                        return changedPackage(good, folder,
                                              QStringLiteral("create trigger clear after insert on _config"
                                                             " begin delete from _ckControl; end;"));
                    },
                    "trigger clear"},
        ForeignFile{"VirtualTable",
                    [](const QString& good, const QString& folder) {
                        // An FTS5 virtual table, which the error must name.
                        return changedPackage(good, folder, QStringLiteral("create virtual table words using fts5(word);"));
                    },
                    "table words"},
        ForeignFile{"TenThousandAndOneTemplates",
                    [](const QString& good, const QString& folder) {
                        // Adds 10000 rows to the one exported template, giving 10001, one more
                        // than the limit named in the reason.
                        return changedPackage(good, folder,
                                              QStringLiteral("insert into _ckTypeTable (typename) with recursive r(n) as"
                                                             " (select 1 union all select n + 1 from r limit 10000)"
                                                             " select 'x' || n from r;"));
                    },
                    "模板多于 10000 个"}),
    [](const ::testing::TestParamInfo<ForeignFile>& info) { return std::string(info.param.name); });

TEST_F(TemplatePackageTest, DamagedEntriesAreRefusedAndNamed)
{
    Home home;
    exportFrom(home, {kCheque}, packagePath());
    const struct {
        const char* what;
        const char* statement;
        const char* reason;
    } cases[] = {
        {"an item position that is no number", "update _ckControl set CtlX = 'abc' where CtlName = 'ZDRI'", "CtlX 不是整数"},
        {"an offset that is no number", "update _ckTypeTable set xmove = 'left'", "xmove 不是整数"},
        {"a picture that is no picture", "update _ckTypeTable set Img_Bytes = x'00112233'", "模板图片无法读取"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString damaged = packagePath(QStringLiteral("damaged.bpk"));
        // Each case starts from a fresh copy of the good package, so one damage does not carry
        // into the next.
        QFile::remove(damaged);
        QFile::copy(packagePath(), damaged);
        {
            // The copy is edited directly as a database and closed at the end of the block before
            // TemplatePackage opens it.
            Database package(damaged, QStringLiteral("damage"));
            package.execute(QString::fromUtf8(c.statement));
        }
        // Opening succeeds because the file as a whole is sound; the fault shows only when the
        // entry is read.
        TemplatePackage package(damaged);
        try {
            package.readEntry(kCheque);
            ADD_FAILURE() << "accepted";
        } catch (const PackageError& error) {
            // The error must name the template as well as the field or part that failed.
            EXPECT_TRUE(error.text().contains(kCheque)) << error.text().toStdString();
            EXPECT_TRUE(error.text().contains(QString::fromUtf8(c.reason))) << error.text().toStdString();
        }
    }
}

// A package of an older program has template rows and pictures only.
TEST_F(TemplatePackageTest, OlderPackagesGiveTemplatesWithoutItemsOrOptions)
{
    Home home;
    exportFrom(home, {kCheque}, packagePath());
    {
        // Turns the package into the older layout: no options or items tables and no TypeFirstName
        // column, so the bill type must come from typename.
        Database package(packagePath(), QStringLiteral("older"));
        package.executeScript(QStringLiteral("drop table _config; drop table _ckControl;"
                                             " alter table _ckTypeTable drop column TypeFirstName;"
                                             " update _ckTypeTable set typename = '支票（旧包）', TypeDescribe = '旧包';"));
    }
    TemplatePackage package(packagePath());
    // The older layout is reported as not current, and that flag is passed on to the import.
    EXPECT_FALSE(package.currentFormat());
    const ImportOutcome outcome =
        importPackagedTemplate(home.context, package.readEntry(QStringLiteral("支票（旧包）")), package.currentFormat(), {});
    ASSERT_EQ(outcome.status, ImportStatus::Imported) << outcome.problem.toStdString();
    EXPECT_TRUE(home.items(outcome.id).isEmpty());
    EXPECT_TRUE(home.options(outcome.id).isEmpty());
    // The picture travels with the row, so it matches the picture of the exported cheque.
    EXPECT_EQ(home.picture(outcome.id), home.picture(kChequeId));
    // The bill type comes from the full name, so the cheque form offers it.
    EXPECT_TRUE(home.context.catalogue().loadCheckTypeLastNameList(QStringLiteral("支票")).contains(QStringLiteral("旧包")));
}

// Offsets suit the printer the package was made on; a home uses its own.
TEST_F(TemplatePackageTest, ImportedOffsetsAreThoseOfTheBillTypesFirstTemplate)
{
    Home home;
    exportFrom(home, {kCheque}, packagePath());
    {
        // The packaged template gets a new name and offsets of 99, which must never reach the
        // home.
        Database package(packagePath(), QStringLiteral("offsets"));
        package.execute(QStringLiteral("update _ckTypeTable set typename = '支票（新）', xmove = 99, ymove = 99"));
    }
    const struct {
        const char* what;
        const char* arrange;
        QVariant x, y; // invalid: left empty
    } cases[] = {
        {"the shipped cheque", "select 1", 0, 0},
        {"a common one before the default", "insert into ckTypeTable (CheckTypeId, TypeName, TypeFirstName, TypeDescribe,"
                                             " IsCommon, IsDefault, XMove, YMove) values (900, '支票（A）', '支票', 'A', '', '', -20, 15)",
         -20, 15},
        {"no cheque template at all", "delete from ckTypeTable where TypeFirstName = '支票'", QVariant(), QVariant()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Arrangements accumulate: the template added in the second case is still present when the
        // third case deletes every cheque.
        home.db().execute(QString::fromUtf8(c.arrange));
        const ImportOutcome outcome = importInto(home, packagePath(), QStringLiteral("支票（新）"), true);
        ASSERT_EQ(outcome.status, ImportStatus::Imported) << outcome.problem.toStdString();
        const QVariantMap row = home.templateRow(outcome.id);
        // An invalid expectation means the column must be NULL; toInt gives 0 for both a NULL and
        // an invalid QVariant, so the second check holds either way.
        EXPECT_EQ(row.value("XMove").isNull(), !c.x.isValid());
        EXPECT_EQ(row.value("XMove").toInt(), c.x.toInt());
        EXPECT_EQ(row.value("YMove").isNull(), !c.y.isValid());
        EXPECT_EQ(row.value("YMove").toInt(), c.y.toInt());
        // The imported template is deleted, so the next case's import under the same name adds a
        // template instead of replacing this one.
        home.db().execute(QStringLiteral("delete from ckTypeTable where CheckTypeId = :id"), {{"id", outcome.id}});
    }
}

TEST_F(TemplatePackageTest, EntriesThatCannotBeImportedFailWithoutChange)
{
    Home home;
    exportFrom(home, {kCheque}, packagePath());
    // Only the template count is checked, since a failed entry must add no row.
    const int templates = home.snapshot(kChequeId).templates;
    const struct {
        const char* what;
        const char* statement;
        const char* name;
    } cases[] = {
        {"a bill type without a code", "update _ckTypeTable set typename = '收据（A）', TypeFirstName = '收据'", "收据（A）"},
        {"no bill type at all", "update _ckTypeTable set typename = '无类型', TypeFirstName = ''", "无类型"},
        {"an id that is no template", "update _ckTypeTable set typename = '支票（B）', CheckTypeID = 0", "支票（B）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // Every case edits the same package file, so each later case also carries the changes
            // made before it.
            Database package(packagePath(), QStringLiteral("cannot"));
            package.execute(QString::fromUtf8(c.statement));
        }
        const ImportOutcome outcome = importInto(home, packagePath(), QString::fromUtf8(c.name), true);
        // The failure is reported in the outcome and not thrown.
        EXPECT_EQ(outcome.status, ImportStatus::Failed);
        EXPECT_FALSE(outcome.problem.isEmpty());
        EXPECT_EQ(home.snapshot(kChequeId).templates, templates);
    }
}

// An export that fails leaves the file it would have replaced, and nothing beside it.
TEST_F(TemplatePackageTest, FailedExportKeepsTheOldFile)
{
    Home home;
    // An existing file at the target, whose bytes must survive the failed export.
    writeFile(packagePath(), QByteArray("an older package"));
    const ExportResult result = exportTemplates(home.context, {QStringLiteral("支票（没有这个）")}, packagePath());
    EXPECT_TRUE(result.exported.isEmpty());
    EXPECT_EQ(result.failed, QStringList{QStringLiteral("支票（没有这个）")});
    // The failure is told once, naming the template and the reason.
    EXPECT_EQ(home.messages.texts(), QStringList{QStringLiteral("导出失败，单据：支票（没有这个）（没有这个模板）")});
    // The same text is also written to Config.ini under ERROR and LASTERROR.
    EXPECT_EQ(IniFile(home.home.path(QStringLiteral("Config.ini"))).readString(QStringLiteral("ERROR"), QStringLiteral("LASTERROR")),
              home.messages.texts().value(0));
    EXPECT_EQ(fileBytes(packagePath()), QByteArray("an older package"));
    // Only the old file is left in the directory, with nothing written beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("templates.bpk")});

    // A target folder that does not exist makes the export throw instead of returning a result.
    EXPECT_THROW(exportTemplates(home.context, {kCheque}, dir.filePath(QStringLiteral("missing/t.bpk"))), PackageError);
}

// A template whose items cannot be copied is not in the package and counts as failed.
TEST_F(TemplatePackageTest, TemplateWhoseItemsCannotBeCopiedIsCountedAsFailed)
{
    Home home;
    // The first item of template 110 gets a CtlY that is not a number, so copying its items fails.
    home.db().execute(QStringLiteral("update CKControl set CtlY = 'top' where CheckTypeId = 110 and ID ="
                                     " (select min(ID) from CKControl where CheckTypeId = 110)"));
    // The export goes on after one template fails.
    const ExportResult result = exportTemplates(home.context, {kCheque, QStringLiteral("进账单（银行进账单）")}, packagePath());
    EXPECT_EQ(result.exported, QStringList{kCheque});
    EXPECT_EQ(result.failed, QStringList{QStringLiteral("进账单（银行进账单）")});
    ASSERT_EQ(home.messages.texts().size(), 1);
    EXPECT_TRUE(home.messages.texts()[0].startsWith(QStringLiteral("导出失败，单据：进账单（银行进账单）")));
    EXPECT_TRUE(home.messages.texts()[0].contains(QStringLiteral("CtlY 不是整数")));
    TemplatePackage package(packagePath());
    // The failed template leaves no entry in the package.
    EXPECT_EQ(package.entryNames(), QStringList{kCheque});
}

// A template whose picture file is gone still travels, said so.
TEST_F(TemplatePackageTest, MissingPictureIsToldAndTheTemplateStillExported)
{
    Home home;
    // Without the shipped cheque's picture file, both templates are still exported, and the
    // message gives the path with native separators.
    QFile::remove(home.home.path(QStringLiteral("Image/zp100.jpg")));
    const ExportResult result = exportTemplates(home.context, {kCheque, QStringLiteral("进账单（银行进账单）")}, packagePath());
    EXPECT_EQ(result.exported.size(), 2);
    EXPECT_EQ(home.messages.texts(),
              QStringList{QStringLiteral("图片获取失败,") + QDir::toNativeSeparators(home.home.path(QStringLiteral("Image/zp100.jpg")))});
    TemplatePackage package(packagePath());
    EXPECT_EQ(package.entryNames(), (QStringList{kCheque, QStringLiteral("进账单（银行进账单）")}));
    // The cheque's entry then carries an empty picture.
    EXPECT_TRUE(package.readEntry(kCheque).picture.isEmpty());
}

TEST(TemplatePackageTexts, FileNamesAndReports)
{
    // With no names, the proposal is a fixed default file name.
    EXPECT_EQ(proposedPackageName({}), QStringLiteral("Marrowind票据模板.bpk"));
    // One name of the form X（Y） becomes X-Y.bpk; with more names, the first name is kept and the
    // number of templates is added.
    EXPECT_EQ(proposedPackageName({QStringLiteral("快递单（A1）")}), QStringLiteral("快递单-A1.bpk"));
    EXPECT_EQ(proposedPackageName({QStringLiteral("快递单（A1）"), QStringLiteral("快递单（A2）")}),
              QStringLiteral("快递单-A1等2个模板.bpk"));
    // The arguments count imported, failed and kept templates; as the three cases show, a part
    // whose count is zero is left out.
    EXPECT_EQ(importReport(3, 0, 0), QStringLiteral("导入结束，成功导入单据3个!"));
    EXPECT_EQ(importReport(2, 1, 0), QStringLiteral("导入结束，成功导入单据2个，失败1个!"));
    EXPECT_EQ(importReport(0, 2, 1), QStringLiteral("导入结束，失败2个!（保留已有的同名模板1个）"));
    // The arguments count exported and failed templates, and each of the three mixes has its own
    // wording.
    EXPECT_EQ(exportReport(2, 0), QStringLiteral("导出完成,成功导出2个单据！"));
    EXPECT_EQ(exportReport(0, 2), QStringLiteral("导出结束,失败2个模板！,模板未能导出成功！"));
    EXPECT_EQ(exportReport(1, 1), QStringLiteral("导出结束,失败1个模板！成功导出1个模板"));
}
