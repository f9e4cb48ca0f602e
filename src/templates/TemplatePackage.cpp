/*
 * Moves print templates between the installed database and standalone SQLite package files, in
 * both directions. Export reads each installed template with loadInstalledTemplate, and writeEntry
 * copies it into the package's own tables in a side file. That file replaces the target only when
 * at least one template went in. Import opens a package through TemplatePackage, which copies the
 * file and vets it before any entry is read; importPackagedTemplate then writes one entry into the
 * installed tables, and its picture into the Image folder, inside one transaction. kItemColumns
 * drives the item column lists and the missing-value defaults both ways, and problems reach
 * callers as PackageError text.
 */
#include "templates/TemplatePackage.h"

#include "platform/IniFile.h"
#include "platform/RunPath.h"
#include "context/AppContext.h"
#include "context/UserMessages.h"
#include "templates/Catalogue.h"
#include "wording/Functions.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QSqlRecord>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

namespace slipcraft {

namespace {

// The package's own tables. Further columns beyond the older packages' (paper size,
// colours, printed box sizes, font colour) travel too, so a template prints the same
// wherever it is imported.
const char* const kPackageSchema = R"(
CREATE TABLE _ckTypeTable (
  CheckTypeID INTEGER,
  typename VARCHAR(100) COLLATE NOCASE,
  TypeFirstName VARCHAR(50) COLLATE NOCASE,
  TypeDescribe VARCHAR(100) COLLATE NOCASE,
  xmove INTEGER,
  ymove INTEGER,
  theight INTEGER,
  twidth INTEGER,
  hvPrint INTEGER,
  ImgFile VARCHAR(100) COLLATE NOCASE,
  visiable VARCHAR(20) COLLATE NOCASE,
  CheckBoxs VARCHAR(255) COLLATE NOCASE,
  IsCommon VARCHAR(10) COLLATE NOCASE,
  ShowOrd INTEGER,
  IsDefault VARCHAR(10) COLLATE NOCASE,
  Img_Bytes BLOB,
  Ini_Text TEXT,
  PWidth INTEGER,
  PHeight INTEGER,
  InputBgColor INTEGER,
  InputFtColor INTEGER,
  PreImgURL VARCHAR(255) COLLATE NOCASE
);
CREATE TABLE _ckControl (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  CheckTypeID INTEGER,
  CtlName VARCHAR(50) COLLATE NOCASE,
  CtlCName VARCHAR(50) COLLATE NOCASE,
  CtlType VARCHAR(30) COLLATE NOCASE,
  CtlX INTEGER,
  CtlY INTEGER,
  CtlH INTEGER DEFAULT 0,
  CtlW INTEGER DEFAULT 0,
  CtlLH INTEGER,
  SrcX INTEGER,
  SrcY INTEGER,
  SrcH INTEGER,
  SrcW INTEGER,
  NeedPrint INTEGER,
  NeedShow INTEGER,
  CtlFontName VARCHAR(50) COLLATE NOCASE,
  CtlFontSize INTEGER,
  CtlFontColor VARCHAR(20) COLLATE NOCASE,
  BreakFontSize INTEGER,
  Bold INTEGER,
  Italic INTEGER,
  UnderLine INTEGER,
  FitParam VARCHAR(10) COLLATE NOCASE,
  BreakNum VARCHAR(10) COLLATE NOCASE,
  InitValue VARCHAR(80) COLLATE NOCASE,
  ShowOrd INTEGER
);
CREATE TABLE _config (
  Id INTEGER PRIMARY KEY AUTOINCREMENT,
  DMName VARCHAR(50) COLLATE NOCASE,
  DMValue VARCHAR(200) COLLATE NOCASE,
  CheckTypeId INTEGER
);
)";

// An item column and what a missing value becomes, in both directions.
struct ItemColumn {
    // The same name in the package's _ckControl and in the installed CKControl, so one list serves
    // both.
    const char* name;
    // A number column must hold a whole number, or the item is refused.
    bool number;
    const char* missing; // null: written as read
};

// The order here fixes both itemColumnList and itemPlaceholderList, so each name pairs with its
// placeholder. A column added here goes into every item insert, export and import alike. CtlLH's
// "50" also replaces a stored 0.
const ItemColumn kItemColumns[] = {
    {"CtlName", false, nullptr},     {"CtlCName", false, nullptr},    {"CtlType", false, "Text"},
    {"CtlX", true, nullptr},         {"CtlY", true, nullptr},         {"CtlH", true, "0"},
    {"CtlW", true, "0"},             {"CtlLH", true, "50"},           {"SrcX", true, "10"},
    {"SrcY", true, "10"},            {"SrcH", true, "20"},            {"SrcW", true, "50"},
    {"NeedPrint", true, "1"},        {"NeedShow", true, "1"},         {"CtlFontName", false, nullptr},
    {"CtlFontSize", true, nullptr},  {"CtlFontColor", false, nullptr}, {"BreakFontSize", true, "7"},
    {"Bold", true, "0"},             {"Italic", true, "0"},           {"UnderLine", true, "0"},
    {"FitParam", false, nullptr},    {"BreakNum", false, ""},         {"InitValue", false, nullptr},
    {"ShowOrd", true, "0"},
};

// The first bytes of every SQLite database file.
const QByteArray kSqliteMagic("SQLite format 3\0", 16);

// Far beyond any installation's templates with their pictures; a file larger than this
// would take minutes to check and copy.
constexpr qint64 kLargestPackage = qint64(256) * 1024 * 1024;
// A package with more template rows than this is refused.
constexpr qsizetype kMostEntries = 10000;

QString name(const char* column)
{
    return QString::fromLatin1(column);
}

QVariant field(const QSqlRecord& record, const QString& column)
{
    const int index = record.indexOf(column); // without regard to case
    // An absent column reads as a null value, which the callers treat as missing.
    return index < 0 ? QVariant() : record.value(index);
}

QString text(const QVariant& value)
{
    // Null and empty both come back as empty text.
    return value.isNull() ? QString() : value.toString();
}

// A whole number as stored; a null QVariant for a missing value; nothing when the value
// is something else.
std::optional<QVariant> wholeNumber(const QVariant& value)
{
    // Null stays null: a missing value, not a failure.
    if (value.isNull())
        return QVariant();
    // Examples: int 7 gives 7; double 3.0 gives 3; double 3.5, NaN or a blob give nothing; " 42 "
    // gives 42; "4.2" gives nothing; "" or spaces give a null value.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QVariant(value.toLongLong());
    case QMetaType::Double: {
        const double number = value.toDouble();
        // The 1e15 bound keeps the value well inside the range where a double holds every whole
        // number exactly.
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15)
            return QVariant(qlonglong(number));
        return std::nullopt;
    }
    case QMetaType::QString: {
        const QString typed = trimText(value.toString());
        if (typed.isEmpty())
            return QVariant();
        bool ok = false;
        const qlonglong number = typed.toLongLong(&ok);
        return ok ? std::optional<QVariant>(QVariant(number)) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

QVariant wholeNumberOrThrow(const QVariant& value, const QString& what)
{
    const std::optional<QVariant> number = wholeNumber(value);
    // The message names what was read and gives the raw value, e.g. an item's position and column.
    if (!number)
        throw PackageError(what + QStringLiteral(" 不是整数：") + value.toString());
    return *number;
}

// One item row with the missing values filled in; throws PackageError when a number
// column holds no whole number.
SqlParams itemFromRecord(const QSqlRecord& record, int position)
{
    SqlParams item;
    for (const ItemColumn& column : kItemColumns) {
        const QString key = name(column.name);
        // A column the record lacks comes back null and is treated like a stored null.
        const QVariant raw = field(record, key);
        QVariant value;
        if (column.number) {
            // position counts items from 1 in read order and is used only in the message.
            value = wholeNumberOrThrow(raw, QStringLiteral("第%1个项目的%2").arg(position).arg(key));
            // A line height of 0 counts as missing, so it becomes 50; every other column keeps a
            // stored 0.
            const bool missing = value.isNull() || (key == QLatin1String("CtlLH") && value.toLongLong() == 0);
            if (missing && column.missing)
                value = QVariant(QString::fromLatin1(column.missing).toLongLong());
        } else {
            // Text counts as missing when it is null, or when it is blank but only for columns
            // with a default: a blank CtlType becomes "Text", and a null or blank BreakNum becomes
            // empty text.
            const bool missing = raw.isNull() || (column.missing && trimText(raw.toString()).isEmpty());
            if (missing && column.missing)
                value = QString::fromLatin1(column.missing);
            else if (raw.isNull())
                // An older package without the column gives an empty initial value.
                value = key == QLatin1String("InitValue") && record.indexOf(key) < 0 ? QVariant(QString()) : QVariant();
            else
                value = raw.toString();
        }
        // Every kItemColumns name gets a key, so the inserts bind every placeholder.
        item.insert(key, value);
    }
    return item;
}

QString itemColumnList()
{
    // Joined with ", " into the column part of the item inserts; itemPlaceholderList gives the
    // same names with ':' in the same order.
    QStringList columns;
    for (const ItemColumn& column : kItemColumns)
        columns << name(column.name);
    return columns.join(QStringLiteral(", "));
}

QString itemPlaceholderList()
{
    QStringList placeholders;
    for (const ItemColumn& column : kItemColumns)
        placeholders << QLatin1Char(':') + name(column.name);
    return placeholders.join(QStringLiteral(", "));
}

// A picture no decoder reads is refused; the program reads pictures by their content.
void checkPicture(const QByteArray& bytes)
{
    // Having no picture bytes is allowed: the template then has no picture.
    if (bytes.isEmpty())
        return;
    QBuffer buffer;
    buffer.setData(bytes);
    // The reader picks the decoder from the bytes themselves, and read() decodes the whole image,
    // not only its header.
    QImageReader reader(&buffer);
    if (reader.read().isNull())
        throw PackageError(QStringLiteral("模板图片无法读取（") + reader.errorString() + QStringLiteral("）"));
}

QString uniqueConnectionName(const char* purpose)
{
    // Shared by all callers and atomic, so two threads never get the same number and the
    // connection names stay distinct, e.g. template-package-read-1.
    static std::atomic<int> counter{0};
    return QStringLiteral("template-package-%1-%2").arg(QString::fromLatin1(purpose)).arg(++counter);
}

// The engine's messages may run over several lines; a refusal is one.
QString oneLine(const QString& text)
{
    // Newlines become spaces, and the ends are trimmed.
    return trimText(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
}

// The integrity check lists every fault it meets under a heading; the first says enough.
QString firstProblem(const QStringList& check)
{
    // A row may hold several lines. Blank lines and heading lines starting with "***" are skipped,
    // so "*** heading ***\nfirst fault\nsecond" gives "first fault".
    for (const QString& row : check)
        for (const QString& line : row.split(QLatin1Char('\n')))
            if (!trimText(line).isEmpty() && !line.startsWith(QStringLiteral("***")))
                return trimText(line);
    // When every line was blank or a heading, the first row is returned on one line.
    return oneLine(check.value(0));
}

QString refusal(const QString& path, const QString& reason)
{
    // Every refusal starts with the package path, which readEntry uses to tell its own messages
    // from others.
    return QDir::toNativeSeparators(path) + QStringLiteral(" 不是可用的票据包：") + reason;
}

// Writes a picture file and, unless kept, puts back what was there before.
class PictureSwap {
public:
    PictureSwap() = default;
    PictureSwap(const PictureSwap&) = delete;
    PictureSwap& operator=(const PictureSwap&) = delete;
    // Does nothing when no file was written or keep() was called. A file that did not exist before
    // is removed; otherwise the saved bytes are written back, and a failure there is not reported.
    ~PictureSwap()
    {
        if (!written_ || kept_)
            return;
        if (!hadOld_) {
            QFile::remove(path_);
            return;
        }
        QSaveFile file(path_);
        if (file.open(QIODevice::WriteOnly) && file.write(old_) == old_.size())
            file.commit();
    }

    void write(const QString& path, const QByteArray& bytes)
    {
        // The old bytes are read before anything is written, so a read failure throws with the
        // file untouched.
        QFile old(path);
        if (old.exists()) {
            if (!old.open(QIODevice::ReadOnly))
                throw PackageError(QStringLiteral("无法读取图片文件 ") + path + QStringLiteral("：") + old.errorString());
            old_ = old.readAll();
            hadOld_ = true;
        }
        // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves
        // the old picture in place.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw PackageError(QStringLiteral("无法写入图片文件 ") + path + QStringLiteral("：") + file.errorString());
        // Recorded only after a successful commit, so the destructor leaves alone a file that this
        // call never replaced.
        path_ = path;
        written_ = true;
    }

    // Called once the database transaction has committed; after that the new picture stays.
    void keep() { kept_ = true; }

private:
    QString path_;
    // The bytes of the file as it was; hadOld_ tells a missing file from an empty one.
    QByteArray old_;
    bool hadOld_ = false;
    bool written_ = false;
    bool kept_ = false;
};

// A file being written, removed on the way out unless it has been moved into place.
class PartialFile {
public:
    explicit PartialFile(const QString& path)
        : path_(path)
    {
    }
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;
    // Removes the file unconditionally; after the rename the path no longer exists, so this does
    // nothing.
    ~PartialFile() { QFile::remove(path_); }

private:
    QString path_;
};

void writeEntry(Database& package, const PackagedTemplate& t)
{
    // Builds a message naming the template, for failures of the template row and of the options.
    const auto failed = [&t](const QString& prefix, const QString& error) {
        return PackageError(prefix + t.typeName + QStringLiteral("（") + error + QStringLiteral("）"));
    };
    // Three stages, each with its own message. The caller runs this inside one transaction, so a
    // failure leaves none of the template's rows behind.
    try {
        package.execute(
            QStringLiteral("insert into _ckTypeTable (CheckTypeID, typename, TypeFirstName, TypeDescribe, xmove, ymove,"
                           " theight, twidth, hvPrint, ImgFile, visiable, CheckBoxs, IsCommon, ShowOrd, IsDefault,"
                           " Img_Bytes, Ini_Text, PWidth, PHeight, InputBgColor, InputFtColor, PreImgURL)"
                           " values (:id, :name, :type, :describe, :x, :y, :h, :w, :hv, :img, :visible, :boxes,"
                           " :common, 0, :default, :picture, ' ', :pw, :ph, :bg, :ft, :url)"),
            {{QStringLiteral("id"), t.packageId},
             {QStringLiteral("name"), t.typeName},
             {QStringLiteral("type"), t.billType},
             {QStringLiteral("describe"), t.describe},
             {QStringLiteral("x"), t.xMove},
             {QStringLiteral("y"), t.yMove},
             {QStringLiteral("h"), t.height},
             {QStringLiteral("w"), t.width},
             {QStringLiteral("hv"), t.hvPrint},
             {QStringLiteral("img"), t.imgFile},
             {QStringLiteral("visible"), QStringLiteral("启用")},
             {QStringLiteral("boxes"), t.checkBoxs},
             {QStringLiteral("common"), QStringLiteral("是")},
             {QStringLiteral("default"), QStringLiteral("默认")},
             {QStringLiteral("picture"), t.picture.isEmpty() ? QVariant() : QVariant(t.picture)},
             {QStringLiteral("pw"), t.paperWidth},
             {QStringLiteral("ph"), t.paperHeight},
             {QStringLiteral("bg"), t.inputBgColor},
             {QStringLiteral("ft"), t.inputFtColor},
             {QStringLiteral("url"), t.preImgUrl}});
    } catch (const DatabaseError& error) {
        throw failed(QStringLiteral("导出失败，单据："), error.text());
    }
    try {
        const QString insert = QStringLiteral("insert into _ckControl (CheckTypeID, ") + itemColumnList()
            + QStringLiteral(") values (:CheckTypeID, ") + itemPlaceholderList() + QLatin1Char(')');
        // Copied, so the package id can be added without touching t.items.
        for (SqlParams item : t.items) {
            item.insert(QStringLiteral("CheckTypeID"), t.packageId);
            package.execute(insert, item);
        }
    } catch (const DatabaseError& error) {
        throw PackageError(QStringLiteral("Export Controls Error:") + error.text());
    }
    try {
        for (const auto& [dmName, dmValue] : t.options)
            package.execute(QStringLiteral("insert into _config (DMName, DMValue, CheckTypeId) values (:name, :value, :id)"),
                            {{QStringLiteral("name"), dmName}, {QStringLiteral("value"), dmValue},
                             {QStringLiteral("id"), t.packageId}});
    } catch (const DatabaseError& error) {
        throw failed(QStringLiteral("导出配置项目失败-"), error.text());
    }
}

} // namespace

// Holds the text twice: as UTF-8 for what(), and as the QString the program shows.
PackageError::PackageError(const QString& text)
    : std::runtime_error(text.toStdString())
    , text_(text)
{
}

// "X（Y）" and "X(Y)" both give "X"; the full-width bracket is looked for first. No bracket, or a
// bracket at the start, gives empty.
QString billTypeOfFullName(const QString& typeName)
{
    qsizetype end = typeName.indexOf(QStringLiteral("（"));
    if (end < 0)
        end = typeName.indexOf(QLatin1Char('('));
    return end > 0 ? typeName.left(end) : QString();
}

TemplatePackage::TemplatePackage(const QString& path)
    : path_(path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PackageError(QStringLiteral("无法打开票据包 ") + QDir::toNativeSeparators(path) + QStringLiteral("：")
                           + file.errorString());
    // Reads the first 16 bytes; a shorter file returns fewer bytes and also fails the comparison.
    if (file.read(kSqliteMagic.size()) != kSqliteMagic)
        throw PackageError(refusal(path, QStringLiteral("文件格式不对")));
    // The size is checked only after the header, so a file that is not a database gets the format
    // refusal first.
    if (file.size() > kLargestPackage)
        throw PackageError(refusal(path, QStringLiteral("文件大于 %1 MB").arg(kLargestPackage / (1024 * 1024))));
    file.close();

    // The database is opened on a copy, so the chosen file is only ever read as plain bytes.
    const QString copy = copyFolder_.filePath(QStringLiteral("package.db"));
    // With no copy folder, the folder's error is shown; otherwise the copy's error is shown.
    if (!copyFolder_.isValid() || !file.copy(copy))
        throw PackageError(QStringLiteral("无法读取票据包 ") + QDir::toNativeSeparators(path) + QStringLiteral("：")
                           + (copyFolder_.isValid() ? file.errorString() : copyFolder_.errorString()));
    // Owner read and write only, whatever the original's permissions were.
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    db_ = std::make_unique<Database>(copy, uniqueConnectionName("read"), Database::Access::ReadUntrusted);
    try {
        // An intact file answers with the single row "ok"; anything else is refused with its first
        // fault.
        const QStringList check = db_->textColumn(QStringLiteral("pragma quick_check"));
        if (check != QStringList{QStringLiteral("ok")})
            throw PackageError(refusal(path, QStringLiteral("文件已损坏（") + firstProblem(check) + QStringLiteral("）")));
        // Our packages hold tables only. A view or trigger is code that would run as we
        // read (a view can recurse without end); a virtual table reaches other code.
        const QStringList code = db_->textColumn(
            QStringLiteral("select type || ' ' || name from sqlite_master where type in ('view', 'trigger')"
                           " or (type = 'table' and sql like 'create virtual%') order by rowid"));
        if (!code.isEmpty())
            throw PackageError(refusal(path, QStringLiteral("含有视图、触发器或虚拟表（") + code.join(QStringLiteral("、"))
                                                 + QStringLiteral("）")));
        const auto columns = [this](const QString& table) {
            // The column names of a table, lower-cased so the checks ignore case; a missing table
            // gives an empty list.
            QStringList names = db_->textColumn(QStringLiteral("select name from pragma_table_info(:table)"),
                                                {{QStringLiteral("table"), table}});
            for (QString& column : names)
                column = column.toLower();
            return names;
        };
        const auto require = [&](const QString& table, const QStringList& needed) {
            const QStringList present = columns(table);
            // No columns means there is no such table.
            if (present.isEmpty())
                throw PackageError(refusal(path, QStringLiteral("缺少表 ") + table));
            for (const QString& column : needed)
                if (!present.contains(column.toLower()))
                    throw PackageError(refusal(path, QStringLiteral("表 ") + table + QStringLiteral(" 缺少列 ") + column));
        };
        // Older packages have only the template table. _config marks the current format, which
        // then also requires its item and config tables.
        require(QStringLiteral("_ckTypeTable"), {QStringLiteral("CheckTypeID"), QStringLiteral("typename")});
        currentFormat_ = !columns(QStringLiteral("_config")).isEmpty();
        if (currentFormat_) {
            require(QStringLiteral("_config"), {QStringLiteral("DMName"), QStringLiteral("DMValue"), QStringLiteral("CheckTypeId")});
            require(QStringLiteral("_ckControl"), {QStringLiteral("CheckTypeID"), QStringLiteral("CtlName")});
        }
        // Reading every template row now finds damage that the quick check lets pass.
        const qsizetype entries = db_->textColumn(QStringLiteral("select typename from _ckTypeTable")).size();
        // Counted here, so a package with too many templates is refused before any template is
        // read.
        if (entries > kMostEntries)
            throw PackageError(refusal(path, QStringLiteral("模板多于 %1 个").arg(kMostEntries)));
    } catch (const DatabaseError& error) {
        // Any database error while vetting becomes a refusal that names the path.
        throw PackageError(refusal(path, unreadable(error)));
    }
}

TemplatePackage::~TemplatePackage() = default;

QString TemplatePackage::unreadable(const DatabaseError& error) const
{
    // When the connection reports that its work limit was reached, that is said instead of damage.
    if (db_->workLimitReached())
        return QStringLiteral("读取它所需的工作量远超任何票据包，已停止");
    return QStringLiteral("文件已损坏（") + oneLine(error.text()) + QStringLiteral("）");
}

QStringList TemplatePackage::entryNames()
{
    QStringList names;
    try {
        // Rows with a blank typename are left out, and the rest keep their stored order.
        for (const QString& typeName : db_->textColumn(QStringLiteral("select typename from _ckTypeTable order by rowid")))
            if (!trimText(typeName).isEmpty())
                names << typeName;
    } catch (const DatabaseError& error) {
        throw PackageError(refusal(path_, unreadable(error)));
    }
    return names;
}

PackagedTemplate TemplatePackage::readEntry(const QString& typeName)
{
    PackagedTemplate t;
    try {
        // When several rows share the name, the first one stored wins.
        SqlQuery row = db_->query(
            QStringLiteral("select * from _ckTypeTable where typename = :name order by rowid limit 1"),
            {{QStringLiteral("name"), typeName}});
        if (!row.next())
            throw PackageError(QDir::toNativeSeparators(path_) + QStringLiteral(" 中没有模板：") + typeName);
        const QSqlRecord record = row.record();
        const QVariant packageId = wholeNumberOrThrow(field(record, QStringLiteral("CheckTypeID")), QStringLiteral("CheckTypeID"));
        // A null id reads as 0, which importProblem later refuses.
        t.packageId = packageId.isNull() ? 0 : packageId.toInt();
        t.typeName = text(field(record, QStringLiteral("typename")));
        t.billType = trimText(text(field(record, QStringLiteral("TypeFirstName"))));
        t.describe = text(field(record, QStringLiteral("TypeDescribe")));
        const std::pair<QVariant*, const char*> numbers[] = {
            {&t.xMove, "xmove"},         {&t.yMove, "ymove"},         {&t.height, "theight"},
            {&t.width, "twidth"},        {&t.hvPrint, "hvPrint"},     {&t.paperWidth, "PWidth"},
            {&t.paperHeight, "PHeight"}, {&t.inputBgColor, "InputBgColor"}, {&t.inputFtColor, "InputFtColor"},
        };
        for (const auto& [target, column] : numbers)
            *target = wholeNumberOrThrow(field(record, name(column)), name(column));
        t.imgFile = text(field(record, QStringLiteral("ImgFile")));
        t.checkBoxs = text(field(record, QStringLiteral("CheckBoxs")));
        t.preImgUrl = text(field(record, QStringLiteral("PreImgURL")));
        // Checked as soon as it is read, so a broken picture refuses the entry before any import
        // starts.
        t.picture = field(record, QStringLiteral("Img_Bytes")).toByteArray();
        checkPicture(t.picture);

        // An older package yields only the template row, with no items or options.
        if (currentFormat_) {
            SqlQuery items = db_->query(QStringLiteral("select * from _ckControl where CheckTypeID = :id order by rowid"),
                                        {{QStringLiteral("id"), t.packageId}});
            while (items.next())
                t.items << itemFromRecord(items.record(), int(t.items.size()) + 1);
            SqlQuery options = db_->query(
                QStringLiteral("select DMName, DMValue from _config where CheckTypeId = :id order by rowid"),
                {{QStringLiteral("id"), t.packageId}});
            while (options.next())
                if (!options.value(0).isNull())
                    t.options.append({options.value(0).toString(), text(options.value(1))});
        }
    } catch (const DatabaseError& error) {
        throw PackageError(refusal(path_, unreadable(error)));
    } catch (const PackageError& error) {
        // Messages that already begin with the path pass through as they are. Others, such as a
        // bad item number or a bad picture, are wrapped with the path and the template name.
        if (error.text().startsWith(QDir::toNativeSeparators(path_)))
            throw;
        throw PackageError(QDir::toNativeSeparators(path_) + QStringLiteral(" 中的模板 ") + typeName
                           + QStringLiteral(" 已损坏：") + error.text());
    }
    return t;
}

// Reads one installed template into the same shape a package entry has. Among rows with that name,
// the lowest CheckTypeId wins, and no row at all throws.
PackagedTemplate loadInstalledTemplate(AppContext& context, const QString& typeName, QString* pictureProblem)
{
    Database& db = context.db();
    PackagedTemplate t;
    SqlQuery row = db.query(QStringLiteral("select * from ckTypeTable where TypeName = :name order by CheckTypeId limit 1"),
                            {{QStringLiteral("name"), typeName}});
    if (!row.next())
        throw PackageError(QStringLiteral("没有这个模板"));
    const QSqlRecord record = row.record();
    // Here this holds the installed id, which writeEntry stores as the package id.
    t.packageId = field(record, QStringLiteral("CheckTypeId")).toInt();
    t.typeName = text(field(record, QStringLiteral("TypeName")));
    t.billType = trimText(text(field(record, QStringLiteral("TypeFirstName"))));
    // With no stored bill type, the part of the name before its bracket is used.
    if (t.billType.isEmpty())
        t.billType = billTypeOfFullName(t.typeName);
    t.describe = text(field(record, QStringLiteral("TypeDescribe")));
    // Numbers are taken as stored, null included, without the whole-number check that a package
    // gets.
    t.xMove = field(record, QStringLiteral("XMove"));
    t.yMove = field(record, QStringLiteral("YMove"));
    t.height = field(record, QStringLiteral("THeight"));
    t.width = field(record, QStringLiteral("TWidth"));
    t.hvPrint = field(record, QStringLiteral("HVPrint"));
    t.paperWidth = field(record, QStringLiteral("PWidth"));
    t.paperHeight = field(record, QStringLiteral("PHeight"));
    t.inputBgColor = field(record, QStringLiteral("InputBgColor"));
    t.inputFtColor = field(record, QStringLiteral("InputFtColor"));
    t.imgFile = text(field(record, QStringLiteral("ImgFile")));
    t.checkBoxs = text(field(record, QStringLiteral("CheckBoxs")));
    t.preImgUrl = text(field(record, QStringLiteral("PreImgURL")));

    SqlQuery items = db.query(QStringLiteral("select * from CKControl where CheckTypeId = :id order by ID"),
                              {{QStringLiteral("id"), t.packageId}});
    while (items.next())
        t.items << itemFromRecord(items.record(), int(t.items.size()) + 1);
    SqlQuery options = db.query(QStringLiteral("select DMName, DMValue from DMTable where CheckTypeId = :id order by ID"),
                                {{QStringLiteral("id"), t.packageId}});
    while (options.next())
        t.options.append({text(options.value(0)), text(options.value(1))});

    // The picture is looked up under Image in the run folder, whatever its letter case. When it
    // cannot be read, the template is still returned and the problem goes to pictureProblem, if
    // one was given.
    if (!t.imgFile.isEmpty()) {
        const QString path = findIgnoringCase(context.getRunPath(), QStringLiteral("Image/") + t.imgFile);
        QFile picture(path);
        if (picture.open(QIODevice::ReadOnly))
            t.picture = picture.readAll();
        if (t.picture.isEmpty() && pictureProblem)
            *pictureProblem = QStringLiteral("图片获取失败,") + QDir::toNativeSeparators(path);
    }
    return t;
}

ExportResult exportTemplates(AppContext& context, const QStringList& typeNames, const QString& target,
                             const std::function<void(int done)>& progress)
{
    const QFileInfo targetInfo(target);
    const auto unwritable = [&target](const QString& reason) {
        return PackageError(QStringLiteral("无法写入票据包 ") + QDir::toNativeSeparators(target) + QStringLiteral("：") + reason);
    };
    // A missing folder is refused before anything is created.
    if (!targetInfo.absoluteDir().exists())
        throw unwritable(QStringLiteral("文件夹不存在"));
    // Written beside the target and put in its place when done: an export that fails
    // leaves no half package and keeps the file it would have replaced.
    const QString partial = targetInfo.absoluteDir().filePath(
        QLatin1Char('.') + targetInfo.fileName() + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid()));
    // A leftover file with this name is removed first.
    QFile::remove(partial);
    {
        QFile create(partial);
        // NewOnly fails if the file has reappeared in the meantime, rather than writing into it.
        if (!create.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw unwritable(create.errorString());
    }
    // From here on, every way out removes the side file unless the rename has moved it.
    const PartialFile removeUnlessMoved(partial);

    ExportResult result;
    {
        // Scoped so that the connection is closed before the file is renamed.
        Database package(partial, uniqueConnectionName("write"));
        // The tables and the version row are created together or not at all.
        try {
            package.inTransaction([&] {
                package.executeScript(QString::fromLatin1(kPackageSchema));
                package.execute(
                    QStringLiteral("insert into _config (DMName, DMValue, CheckTypeId) values ('version', :version, 0)"),
                    {{QStringLiteral("version"), context.versionText()}});
            });
        } catch (const DatabaseError& error) {
            throw unwritable(error.text());
        }

        UserMessages& messages = context.messages();
        // A failed template is shown, kept as the last error and listed in result.failed; the loop
        // goes on.
        const auto fail = [&](const QString& typeName, const QString& text) {
            messages.show(text);
            recordLastError(context, text);
            result.failed << typeName;
        };
        const auto exportFailed = [](const QString& typeName, const QString& reason) {
            return QStringLiteral("导出失败，单据：") + typeName + QStringLiteral("（") + reason + QStringLiteral("）");
        };
        QStringList seen;
        int done = 0;
        for (const QString& listed : typeNames) {
            const QString typeName = trimText(listed);
            // Called once per listed name, skipped ones included, then once more after the loop:
            // three names give 0, 1, 2 and 3.
            if (progress)
                progress(done++);
            // Blank names, and names repeated after trimming, are skipped.
            if (typeName.isEmpty() || seen.contains(typeName))
                continue;
            seen << typeName;
            PackagedTemplate t;
            try {
                QString pictureProblem;
                // A missing picture is only shown; the template is exported without it.
                t = loadInstalledTemplate(context, typeName, &pictureProblem);
                if (!pictureProblem.isEmpty())
                    messages.show(pictureProblem);
            } catch (const PackageError& error) {
                fail(typeName, exportFailed(typeName, error.text()));
                continue;
            } catch (const DatabaseError& error) {
                fail(typeName, exportFailed(typeName, error.text()));
                continue;
            }
            try {
                package.inTransaction([&] { writeEntry(package, t); });
                result.exported << typeName;
            } catch (const PackageError& error) {
                fail(typeName, error.text());
            } catch (const DatabaseError& error) {
                fail(typeName, exportFailed(typeName, error.text()));
            }
        }
        if (progress)
            progress(done);
    }
    // When nothing was exported there is no rename: the side file is removed, and an existing
    // target stays as it was.
    if (result.exported.isEmpty())
        return result;
    // The side file gets ordinary read permissions before it takes the target's place.
    QFile::setPermissions(partial, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                       | QFileDevice::ReadOther);
    // Both files are in the same folder, so this is a rename, not a copy; a failure is reported
    // with the system's text.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(targetInfo.absoluteFilePath()).constData())
        != 0)
        throw unwritable(QString::fromLocal8Bit(std::strerror(errno)));
    return result;
}

QString importProblem(AppContext& context, const PackagedTemplate& entry)
{
    // Three refusals, checked in order: a package id of 0 or less; no bill type from either field
    // or the name; and a bill type without a type code when no installed template has this full
    // name.
    if (entry.packageId <= 0)
        return QStringLiteral("票据包中的模板编号无效：%1").arg(entry.packageId);
    const QString billType = entry.billType.isEmpty() ? billTypeOfFullName(entry.typeName) : entry.billType;
    if (billType.isEmpty())
        return QStringLiteral("无法确定票据类型");
    if (Catalogue::getTypeCodeByTypeName(billType).isEmpty()
        && context.catalogue().loadCheckTypeIDByTypeFullName(entry.typeName) <= 0)
        return QStringLiteral("票据类型“") + billType + QStringLiteral("”没有类型编码，只能替换同名的已有模板");
    return {};
}

ImportOutcome importPackagedTemplate(AppContext& context, const PackagedTemplate& entry, bool currentFormat,
                                     const std::function<bool(const QString& typeName)>& replace)
{
    ImportOutcome outcome;
    Database& db = context.db();
    Catalogue& catalogue = context.catalogue();
    try {
        // A problem here ends the import with nothing written.
        outcome.problem = importProblem(context, entry);
        if (!outcome.problem.isEmpty())
            return outcome;
        const QString billType = entry.billType.isEmpty() ? billTypeOfFullName(entry.typeName) : entry.billType;
        QList<int> installed;
        // Every installed row with this name, lowest id first; all of them are replaced, but only
        // the first id is reused.
        SqlQuery same = db.query(QStringLiteral("select CheckTypeId from ckTypeTable where TypeName = :name order by CheckTypeId"),
                                 {{QStringLiteral("name"), entry.typeName}});
        while (same.next())
            installed << same.value(0).toInt();
        // An existing template stays unless replace is given and agrees; the outcome then points
        // at the kept template.
        if (!installed.isEmpty() && !(replace && replace(entry.typeName))) {
            outcome.status = ImportStatus::Kept;
            outcome.id = installed.first();
            return outcome;
        }
        QString code = Catalogue::getTypeCodeByTypeName(billType);
        // Without a type code, the picture name starts with "img".
        if (code.isEmpty())
            code = QStringLiteral("img");

        const QString imageFolder = findIgnoringCase(context.getRunPath(), QStringLiteral("Image"));
        // The folder is made only when there is a picture to write.
        if (!entry.picture.isEmpty() && !QDir().mkpath(imageFolder))
            throw PackageError(QStringLiteral("无法建立图片文件夹 ") + QDir::toNativeSeparators(imageFolder));
        PictureSwap picture;
        int id = 0;
        // Rows and picture change inside one transaction; the picture is written last.
        db.inTransaction([&] {
            // A replacement brings a new layout, not a new place in the catalogue: the
            // template stays its bill type's default, common or hidden as it was, and
            // keeps the offsets measured for this printer. The package's marks carry
            // nothing (every package says default, common, enabled).
            QVariant isDefault = QStringLiteral("0"), isCommon = QStringLiteral("是"), visible = QStringLiteral("启用");
            // Defaults for a new template: ShowOrd 0, with the offsets still to be chosen.
            QVariant showOrd = 0, keptX, keptY;
            if (!installed.isEmpty()) {
                SqlQuery replaced = db.query(QStringLiteral("select IsDefault, IsCommon, Visiable, ShowOrd, XMove, YMove"
                                                            " from ckTypeTable where CheckTypeId = :id"),
                                             {{QStringLiteral("id"), installed.first()}});
                // The first installed row's marks, order and offsets carry over.
                if (replaced.next()) {
                    isDefault = replaced.value(0);
                    isCommon = replaced.value(1);
                    visible = replaced.value(2);
                    showOrd = replaced.value(3);
                    keptX = replaced.value(4);
                    keptY = replaced.value(5);
                }
            }
            // The items and options of every same-named template are deleted first, then the
            // template rows themselves.
            for (int old : installed)
                for (const char* table : {"CKControl", "DMTable"})
                    db.execute(QStringLiteral("delete from %1 where CheckTypeId = :id").arg(QString::fromLatin1(table)),
                               {{QStringLiteral("id"), old}});
            db.execute(QStringLiteral("delete from ckTypeTable where TypeName = :name"),
                       {{QStringLiteral("name"), entry.typeName}});
            // A replacement reuses the first installed id; a new template gets the next id the
            // catalogue hands out.
            id = installed.isEmpty() ? catalogue.loadMaxNewCheckTypeId() : installed.first();
            // The code and id form the picture name: code "img" and id 57 give "img57.jpg".
            const QString pictureName = code + QString::number(id) + QStringLiteral(".jpg");

            // The package's offsets fit the exporter's printer; this one's are those of
            // the bill type's first template, when there is one.
            QVariant xMove = keptX, yMove = keptY;
            // Runs only when an offset was not kept. If the catalogue has no offsets, the kept
            // values stand, even when they are null.
            if (xMove.isNull() || yMove.isNull()) {
                try {
                    int x = 0, y = 0;
                    if (catalogue.loadUserXYMoveByFirstName(billType, x, y)) {
                        xMove = x;
                        yMove = y;
                    }
                } catch (const CatalogueError&) {
                    // A catalogue error falls back to the package's own offsets.
                    xMove = entry.xMove;
                    yMove = entry.yMove;
                }
            }
            db.execute(
                QStringLiteral("insert into ckTypeTable (CheckTypeId, TypeName, TypeFirstName, TypeDescribe, XMove, YMove,"
                               " THeight, TWidth, HVPrint, PWidth, PHeight, InputBgColor, InputFtColor, PreImgURL,"
                               " ImgFile, Visiable, CheckBoxs, IsCommon, ShowOrd, IsDefault)"
                               " values (:id, :name, :type, :describe, :x, :y, :h, :w, :hv, :pw, :ph, :bg, :ft, :url,"
                               " :img, :visible, :boxes, :common, :order, :default)"),
                {{QStringLiteral("id"), id},
                 {QStringLiteral("name"), entry.typeName},
                 {QStringLiteral("type"), billType},
                 {QStringLiteral("describe"), entry.describe},
                 {QStringLiteral("x"), xMove},
                 {QStringLiteral("y"), yMove},
                 {QStringLiteral("h"), entry.height},
                 {QStringLiteral("w"), entry.width},
                 {QStringLiteral("hv"), entry.hvPrint},
                 {QStringLiteral("pw"), entry.paperWidth},
                 {QStringLiteral("ph"), entry.paperHeight},
                 {QStringLiteral("bg"), entry.inputBgColor},
                 {QStringLiteral("ft"), entry.inputFtColor},
                 {QStringLiteral("url"), entry.preImgUrl},
                 {QStringLiteral("img"), pictureName},
                 {QStringLiteral("visible"), visible},
                 {QStringLiteral("boxes"), entry.checkBoxs},
                 {QStringLiteral("common"), isCommon},
                 {QStringLiteral("order"), showOrd},
                 {QStringLiteral("default"), isDefault}});
            // Older packages bring only the template row; items and options are written only for
            // the current format.
            if (currentFormat) {
                const QString insert = QStringLiteral("insert into CKControl (CheckTypeId, ") + itemColumnList()
                    + QStringLiteral(") values (:CheckTypeId, ") + itemPlaceholderList() + QLatin1Char(')');
                for (SqlParams item : entry.items) {
                    // The items were filled in by itemFromRecord, so every placeholder is bound.
                    item.insert(QStringLiteral("CheckTypeId"), id);
                    db.execute(insert, item);
                }
                for (const auto& [dmName, dmValue] : entry.options)
                    db.execute(QStringLiteral("insert into DMTable (CheckTypeId, DMName, DMValue) values (:id, :name, :value)"),
                               {{QStringLiteral("id"), id}, {QStringLiteral("name"), dmName}, {QStringLiteral("value"), dmValue}});
            }
            // Last, so that a statement that fails leaves the picture alone; a commit
            // that fails puts the old one back.
            if (!entry.picture.isEmpty())
                picture.write(findIgnoringCase(imageFolder, pictureName), entry.picture);
        });
        // Reached only after the transaction returns, so the new picture is kept; on any throw
        // before this, the swap puts back or removes the file.
        picture.keep();
        outcome.status = ImportStatus::Imported;
        outcome.id = id;
        outcome.problem.clear();
    } catch (const DatabaseError& error) {
        // Errors of the three handled kinds end up as problem text instead of propagating.
        outcome.problem = error.text();
    } catch (const CatalogueError& error) {
        outcome.problem = error.text();
    } catch (const PackageError& error) {
        outcome.problem = error.text();
    }
    return outcome;
}

QString proposedPackageName(const QStringList& selected)
{
    // No selection gives the fixed default name.
    if (selected.isEmpty())
        return QStringLiteral("Marrowind票据模板") + kPackageSuffix;
    // The name comes from the first template: the first full-width brackets become "-" and
    // nothing, so "A（B）" gives "A-B", and with 3 selected it gives "A-B等3个模板" plus the suffix.
    QString name = selected.first();
    if (const qsizetype open = name.indexOf(QStringLiteral("（")); open >= 0)
        name.replace(open, 1, QLatin1Char('-'));
    if (const qsizetype close = name.indexOf(QStringLiteral("）")); close >= 0)
        name.remove(close, 1);
    return selected.size() == 1 ? name + kPackageSuffix
                                : name + QStringLiteral("等%1个模板").arg(selected.size()) + kPackageSuffix;
}

QString importReport(int imported, int failed, int kept)
{
    QString report;
    // Three wordings: no failures, some of each, or only failures; the count of kept templates is
    // added at the end when there are any.
    if (failed == 0)
        report = QStringLiteral("导入结束，成功导入单据%1个!").arg(imported);
    else if (imported > 0)
        report = QStringLiteral("导入结束，成功导入单据%1个，失败%2个!").arg(imported).arg(failed);
    else
        report = QStringLiteral("导入结束，失败%1个!").arg(failed);
    if (kept > 0)
        report += QStringLiteral("（保留已有的同名模板%1个）").arg(kept);
    return report;
}

QString exportReport(int exported, int failed)
{
    // With failures the wording changes, and it says so when none was exported.
    if (failed == 0)
        return QStringLiteral("导出完成,成功导出%1个单据！").arg(exported);
    return QStringLiteral("导出结束,失败%1个模板！").arg(failed)
        + (exported == 0 ? QStringLiteral(",模板未能导出成功！") : QStringLiteral("成功导出%1个模板").arg(exported));
}

void recordLastError(AppContext& context, const QString& text)
{
    // Stored in the user's settings file under ERROR/LASTERROR, each call replacing the one
    // before.
    context.userIniFile().writeString(QStringLiteral("ERROR"), QStringLiteral("LASTERROR"), text);
}

} // namespace slipcraft
