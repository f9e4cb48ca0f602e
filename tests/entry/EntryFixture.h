/*
 * Shared scaffolding for the entry tests: a gtest fixture that seeds a database under a temporary
 * run path, builds an application context that records the messages it shows, and offers helpers
 * that insert rows into ckTypeTable, NameDict and CKControl. A test calls addTemplate for a
 * template id, then addItem for each item of a bill type, then addLayout to place that item on the
 * template. Item rows are keyed by bill type and layout rows by template id, so both must name the
 * same item for it to appear. OnePrinterService hands one printer to code that asks a print
 * service.
 */
#pragma once

#include "RecordingMessages.h"
#include "TempHome.h"

#include "data/Database.h"
#include "platform/IniFile.h"
#include "platform/printing/PrintService.h"
#include "platform/printing/RecordingPrinter.h"
#include "context/AppContext.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>

#include <ostream>

namespace slipcraft {

// gtest finds this overload by argument-dependent lookup in slipcraft, so a failed assertion on a
// PrintEvent prints its kind as a number, its text, font and position rather than raw bytes.
inline void PrintTo(const PrintEvent& e, std::ostream* os)
{
    *os << "{kind " << int(e.kind) << ", text \"" << e.text.toStdString() << "\", font "
        << e.font.family.toStdString() << ' ' << e.font.pointSize << ", at (" << e.position.x() << ", "
        << e.position.y() << ")}";
}

} // namespace slipcraft

// Any printer behind a service of printer names; the setup dialog answers as told.
class OnePrinterService final : public slipcraft::PrintService {
public:
    explicit OnePrinterService(slipcraft::Printer& printer)
        : printer_(printer)
    {
    }

    QStringList printerNames() const override { return names; }
    // With an emptied names list this yields a default-constructed QString, because
    // QStringList::value falls back when the index is out of range.
    QString currentPrinter() const override { return names.value(0); }
    // Selection only tests membership and changes nothing, so currentPrinter stays the first name
    // whichever name was selected.
    bool selectPrinter(const QString& name) override { return names.contains(name); }
    SetupResult showSetupDialog(QWidget*) override
    {
        // Counted so a test can assert how often the dialog was requested; the reply is whatever
        // answer holds at the time of the call.
        ++dialogs;
        return answer;
    }
    slipcraft::Printer& printer() override { return printer_; }

    // Public so a test can set the printer list and the dialog's reply before the code under test
    // runs.
    QStringList names{QStringLiteral("Bills")};
    SetupResult answer = SetupResult::Confirmed;
    int dialogs = 0;

private:
    // Held by reference, so the printer passed in must outlive the service.
    slipcraft::Printer& printer_;
};

// One item's layout on a template, in 0.1 mm; the columns a test does not set stay
// as a designer leaves them.
struct Layout {
    QString name;
    int x = 0;
    int y = 0;
    int size = 9;
    QString fontName = QStringLiteral("宋体");
    QString color;
    // Kept as text because the column stores text; the preview tests show non-numeric values such
    // as "3行" being accepted.
    QString breakNum;
    int breakFontSize = 9;
    int lineHeight = 0;
    QString fitParam;
    int bold = 0;
    int italic = 0;
    int underline = 0;
    // 1 leaves the item printed; addLayout writes this one value into both NeedPrint and NeedShow.
    int needPrint = 1;
    QString type;
    QString caption;
    int width = 0; // the printed box, 0.1 mm
    int height = 0;
};

// A fresh run path with a seeded database, the messages the logic shows, and helpers
// that write template rows the way the template designer stores them.
class EntryFixture : public ::testing::Test {
protected:
    // A derived fixture that overrides SetUp must call this first, so the database exists before
    // it inserts its rows.
    void SetUp() override { home.createDatabase(productData()); }
    // The cheque's own tests start with its product data.
    virtual slipcraft::ProductData productData() const { return slipcraft::ProductData::Omit; }

    slipcraft::Database& db() { return context.db(); }

    // TypeFirstName receives the bare bill type and TypeName receives the bill type plus a suffix,
    // so lookups by type and by full name see different strings. Paper width and height are in 0.1
    // mm: 1000 and 500 describe a 100 × 50 mm face.
    void addTemplate(int id, const QString& billType, int xMove = 0, int yMove = 0, const QVariant& hvPrint = 0,
                     const QVariant& paperWidth = QVariant(), const QVariant& paperHeight = QVariant())
    {
        db().execute(QStringLiteral("insert into ckTypeTable (CheckTypeId, TypeName, TypeFirstName, XMove, YMove, "
                                    "HVPrint, PWidth, PHeight) values (:id, :name, :type, :x, :y, :hv, :pw, :ph)"),
                     {{QStringLiteral("id"), id},
                      {QStringLiteral("name"), billType + QStringLiteral("（测试）")},
                      {QStringLiteral("type"), billType},
                      {QStringLiteral("x"), xMove},
                      {QStringLiteral("y"), yMove},
                      {QStringLiteral("hv"), hvPrint},
                      {QStringLiteral("pw"), paperWidth},
                      {QStringLiteral("ph"), paperHeight}});
    }

    // The name is upper-cased before it is stored, so tests look items up as ZDJE or ZDWIDE
    // whatever case they passed; label and data fill the sample columns.
    void addItem(const QString& billType, const QString& name, const QString& type, int showOrd, int printItem = 1,
                 const QString& label = {}, const QString& data = {})
    {
        db().execute(QStringLiteral("insert into NameDict (CheckTypeName, CtlName, CtlLabel, CtlType, PrintItem, "
                                    "ShowOrd, CtlData) values (:bill, :name, :label, :type, :print, :ord, :data)"),
                     {{QStringLiteral("bill"), billType},
                      {QStringLiteral("name"), name.toUpper()},
                      {QStringLiteral("label"), label},
                      {QStringLiteral("type"), type},
                      {QStringLiteral("print"), printItem},
                      {QStringLiteral("ord"), showOrd},
                      {QStringLiteral("data"), data}});
    }

    void addLayout(int templateId, const Layout& l)
    {
        // Names are upper-cased as in addItem so the CKControl and NameDict rows agree on CtlName;
        // ShowOrd is always written as 0.
        db().execute(
            QStringLiteral("insert into CKControl (CheckTypeId, CtlName, CtlCName, CtlType, CtlX, CtlY, CtlW, CtlH, CtlLH, "
                           "NeedPrint, NeedShow, CtlFontName, CtlFontSize, CtlFontColor, Bold, Italic, UnderLine, BreakNum, "
                           "BreakFontSize, FitParam, ShowOrd) values (:id, :name, :caption, :type, :x, :y, :w, :h, :lh, :np, "
                           ":np, :font, :size, :color, :bold, :italic, :underline, :bn, :bfs, :fit, 0)"),
            {{QStringLiteral("id"), templateId},
             {QStringLiteral("name"), l.name.toUpper()},
             {QStringLiteral("caption"), l.caption},
             {QStringLiteral("type"), l.type},
             {QStringLiteral("x"), l.x},
             {QStringLiteral("y"), l.y},
             {QStringLiteral("w"), l.width},
             {QStringLiteral("h"), l.height},
             {QStringLiteral("lh"), l.lineHeight},
             {QStringLiteral("np"), l.needPrint},
             {QStringLiteral("font"), l.fontName},
             {QStringLiteral("size"), l.size},
             {QStringLiteral("color"), l.color},
             {QStringLiteral("bold"), l.bold},
             {QStringLiteral("italic"), l.italic},
             {QStringLiteral("underline"), l.underline},
             {QStringLiteral("bn"), l.breakNum},
             {QStringLiteral("bfs"), l.breakFontSize},
             {QStringLiteral("fit"), l.fitParam}});
    }

    QString debugEntry(const QString& key) const
    {
        // Reads the key from the [debug] section of Debug.ini under the temporary home.
        return slipcraft::IniFile(home.path(QStringLiteral("Debug.ini"))).readString(QStringLiteral("debug"), key);
    }

    // Declaration order matters: members initialise top to bottom, and context needs home's run
    // path and messages to be constructed before it is.
    TempHome home;
    RecordingMessages messages;
    slipcraft::AppContext context{home.runPath(), messages};
};
