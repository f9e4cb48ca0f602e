/*
 * Implements the context every window shares. The constructor opens the database and Config.ini
 * under the run path and hands both to Settings, which works because settings_ is declared after
 * db_ and userIni_. The catalogue and Debug.ini are created on first use. Alerts and count
 * failures both go through messages(), so any redirection in force at the time applies to them
 * too.
 */
#include "context/AppContext.h"

#include "parties/DAOPerson.h"
#include "platform/printing/PrintService.h"
#include "templates/Catalogue.h"
#include "context/Product.h"
#include "context/UserMessages.h"

namespace slipcraft {

AppContext::AppContext(const QString& runPath, UserMessages& messages)
    : today(QDate::currentDate())
    , runPath_(runPath)
    , versionText_(programVersionText(2))
    , messages_(messages)
    , db_(runPath + QStringLiteral("Data/EPData.ini"))
    , userIni_(runPath + QStringLiteral("Config.ini"))
    , settings_(db_, userIni_)
{
}

AppContext::~AppContext() = default;

Catalogue& AppContext::catalogue()
{
    // Built on the first call with this context; every later call returns that same object.
    if (!catalogue_)
        catalogue_ = std::make_unique<Catalogue>(*this);
    return *catalogue_;
}

IniFile& AppContext::OpenUserIniFile()
{
    userIni_.reload();
    return userIni_;
}

IniFile& AppContext::OpenDebugInif()
{
    // An existing Debug.ini is read again from disk; the first call creates it from the run path.
    if (debugIni_)
        debugIni_->reload();
    else
        debugIni_ = std::make_unique<IniFile>(runPath_ + QStringLiteral("Debug.ini"));
    return *debugIni_;
}

void AppContext::DebugOutN(const QString& prefix, const QString& value)
{
    if (!debugIni_)
        OpenDebugInif();
    // The counter is never reset, so keys keep rising across batches and calls: "load-1", then
    // "load-2".
    ++debugCounter_;
    debugIni_->writeString(QStringLiteral("debug"), prefix + QLatin1Char('-') + QString::number(debugCounter_), value);
}

void AppContext::beginDebugBatch()
{
    if (!debugIni_)
        OpenDebugInif();
    debugIni_->beginBatch();
}

void AppContext::endDebugBatch()
{
    if (debugIni_)
        debugIni_->endBatch();
}

void AppContext::repairSchema(const QString& missingColumn)
{
    // The flag stops re-entry: a repair that itself leads back here returns at once instead of
    // recursing. With no repair set, nothing happens.
    if (!schemaRepair_ || repairingSchema_)
        return;
    repairingSchema_ = true;
    schemaRepair_(missingColumn);
    repairingSchema_ = false;
}

bool AppContext::alert(const QString& text, const QString& caption, bool ask)
{
    if (caption.isEmpty())
        return false;
    if (ask)
        return messages().ask(text, caption);
    messages().show(text, caption);
    return false;
}

int AppContext::CountTableAllRows(const QString& tableName)
{
    try {
        // The table name is joined into the statement text because a table name cannot be a bound
        // parameter.
        return db_.scalar(QStringLiteral("select count(*) from ") + tableName).toInt();
    } catch (const DatabaseError& error) {
        messages().show(QStringLiteral("计算表格总数失败:") + tableName + QLatin1Char('-') + error.text());
        return 0;
    }
}

void AppContext::LoadSysParam()
{
    switches_ = settings_.readSwitches();
    // Emitted after every read, even when the switches did not change.
    emit switchesChanged();
}

void AppContext::reloadDefaultDrawer()
{
    defaultDrawer_ = TPerson::findDefaultDrawer(db_);
}

QStringList AppContext::printerList() const
{
    return printService_ ? printService_->printerNames() : QStringList();
}

void AppContext::shutDown()
{
    db_.close();
}

} // namespace slipcraft
