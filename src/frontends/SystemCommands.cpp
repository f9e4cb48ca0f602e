/*
 * Small helpers behind main-window commands: the day stamp that hides the online service panel for
 * a day, the tool-bar setting in the user ini, and the exit question. resetSoftwareCaches runs the
 * database cleanup first and then the picture pruning, which reads template pictures from the
 * tables the cleanup has just thinned.
 */
#include "frontends/SystemCommands.h"

#include "data/Database.h"
#include "platform/IniFile.h"
#include "platform/RunPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace slipcraft {

namespace {
const QString kMainSection = QStringLiteral("FM_MAIN");
const QString kToolBarKey = QStringLiteral("TOOLBARMAIN");
} // namespace

QString dayStamp(QDate day)
{
    // For example, 2025-01-01 gives 2025 + 1 + 1 = 2027.
    return QString::number(day.year() + day.month() + day.day());
}

bool adPanelHiddenOn(QDate day, const QString& storedStamp)
{
    return storedStamp == dayStamp(day);
}

QString adPanelStampFor(QDate day, bool visible)
{
    // While the panel is shown, the stored value is the day's stamp minus 1000, for example 2046
    // becomes "1046".
    return visible ? QString::number(dayStamp(day).toInt() - 1000) : dayStamp(day);
}

bool toolBarVisible(const IniFile& userIni)
{
    // Any value other than "1", such as "0" or "yes", hides the tool bar.
    return userIni.readString(kMainSection, kToolBarKey, QStringLiteral("1")) == QLatin1String("1");
}

void saveToolBarVisible(IniFile& userIni, bool visible)
{
    userIni.writeString(kMainSection, kToolBarKey, visible ? QStringLiteral("1") : QStringLiteral("0"));
}

QString exitQuestion(const IniFile& userIni)
{
    const QString brand = userIni.readString(QStringLiteral("Info"), QStringLiteral("nm"), QStringLiteral("Marrowind"));
    return QStringLiteral("真的要退出【") + brand + QStringLiteral("票据打印】系统吗？");
}

namespace {

QString cleanUpDatabase(Database& db)
{
    // A NULL in a NOT IN list makes the test unknown for every row, so the lists skip NULLs.
    static const char* const statements[] = {
        "update ckTypeTable set IniFile=''",
        "DELETE FROM ckTypeTable WHERE TypeFirstName<>'' and TypeFirstName is not null and TypeFirstName not "
        "in(select CheckTypeName from namedict where CheckTypeName is not null)",
        "DELETE FROM ckcontrol WHERE checktypeid not in(select checktypeid from cktypetable)",
        "DELETE FROM ckcontrol WHERE ctlName not in(select CtlName from namedict where CtlName is not null)",
        "DELETE FROM DMTable WHERE checktypeid not in(select checktypeid from cktypetable) and CheckTypeid<>0",
    };
    // The statements run in order, and the first failure stops the rest without undoing the
    // earlier ones. Templates are deleted before the ckcontrol and DMTable deletions, so those
    // also catch the rows of templates removed here. DMTable rows with id 0 are always kept.
    try {
        for (const char* statement : statements)
            db.execute(QString::fromUtf8(statement));
    } catch (const DatabaseError& error) {
        return error.text();
    }
    return {};
}

QStringList cleanUpPictures(Database& db, const QString& runPath)
{
    QStringList usedPictures;
    try {
        for (const QString& imgFile : db.textColumn(QStringLiteral("select ImgFile from ckTypeTable")))
            usedPictures.append(imgFile.toUpper());
    } catch (const DatabaseError&) {
        // Without the list nothing can be known to be unused.
        return {};
    }
    const QDir folder(findIgnoringCase(runPath, QStringLiteral("Image")));
    QStringList deleted;
    for (const QFileInfo& picture : folder.entryInfoList(QDir::Files | QDir::NoSymLinks)) {
        const QString name = picture.fileName().toUpper();
        // A read-only picture is one the user protected.
        if (!name.endsWith(QLatin1String(".JPG")) || !(picture.permissions() & QFile::WriteOwner))
            continue;
        // This keeps the system pictures, such as Sys_boot.jpg and sys_bg.jpg, which no template
        // lists. Any name containing SYS_ is skipped.
        if (name.contains(QLatin1String("SYS_")))
            continue;
        // A picture counts as used when any stored ImgFile contains its name, so a stored value
        // with a folder in front of it still matches.
        const bool used = std::any_of(usedPictures.cbegin(), usedPictures.cend(),
                                      [&](const QString& imgFile) { return imgFile.contains(name); });
        if (!used && QFile::remove(picture.absoluteFilePath()))
            deleted.append(picture.fileName());
    }
    return deleted;
}

} // namespace

CacheResetResult resetSoftwareCaches(Database& db, const QString& runPath)
{
    CacheResetResult result;
    // Picture pruning runs even when a statement failed, and it sees the tables after the
    // deletions, so pictures of templates removed here become unused.
    result.databaseError = cleanUpDatabase(db);
    result.deletedPictures = cleanUpPictures(db, runPath);
    return result;
}

} // namespace slipcraft
