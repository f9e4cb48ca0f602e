#pragma once

#include "templates/LayoutDesign.h"
#include "templates/LayoutHistory.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

namespace slipcraft {

// What the print layout designer's fields are called, by column: what an undo or redo
// says it changed.
const QHash<QString, QString>& printLayoutCaptions();

// What an edit of the layout leaves the window to show.
struct DesignEdit {
    // It ran to its end; a step was kept when it changed rows.
    bool kept = false;
    // Rows of the items changed: they are drawn again.
    bool redraw = false;
    // The fields show what was asked, not what is stored.
    bool showStored = false;
    QString status;  // for the status line; empty: it stays
    QString message; // told to the user; empty: nothing
};

// The items selected in the designer, in order of selection, each listed as
// "label=CtlName". Items compare without regard to letter case.
class DesignSelection {
public:
    explicit DesignSelection(Database& db);

    // The bill type whose labels and groups list the items.
    void setBillType(const QString& billType) { billType_ = billType; }

    const QStringList& entries() const { return entries_; }
    QStringList items() const;
    qsizetype size() const { return entries_.size(); }
    bool isEmpty() const { return entries_.isEmpty(); }
    bool contains(const QString& item) const;
    // The item when it is the only one selected; empty otherwise.
    QString only() const;

    // Adds the item after the others, listed by its label ("错误=" + item without one).
    void add(const QString& item);
    void remove(const QString& item);
    void clear() { entries_.clear(); }
    // A press on an item: in single mode it is selected alone; a selected item is
    // deselected, another one added. The item whose fields are to show now: the pressed
    // one when it became the only one selected, else none.
    QString press(const QString& item, bool multi);
    // Selects the items of all that are not selected; returns them.
    QStringList invert(const QStringList& all);
    // Selects the items of a group, or of a label pattern with "*". What the status line
    // says when the group cannot be read; the selection is empty then.
    QString selectGroup(const QString& text);

private:
    Database& db_;
    QString billType_;
    QStringList entries_;
};

// The ready-made batch tools over the selected items.
enum class BatchTool {
    AlignLeft,
    AlignRight,
    AlignTop,
    AlignBottom,
    Widest,
    Tallest,
    Narrowest,
    Shortest,
    Wider,
    Narrower,
    Taller,
    Shorter,
};

// The print layout designer's edits of one template. Each is one step of its history
// that undo takes back whole, and says what became of it as the designer does.
class TemplateDesign {
public:
    explicit TemplateDesign(Database& db);

    // Another template: its history starts empty.
    void setTemplate(int templateId, const QString& billType);
    int templateId() const { return id_; }
    const QString& billType() const { return billType_; }
    LayoutHistory& history() { return history_; }
    DesignSelection& selection() { return selection_; }
    const DesignSelection& selection() const { return selection_; }

    // The printable items; one without a printed size is given the size it is drawn at
    // on a page of that scale, stored outside the history (it changes nothing printed).
    QList<PrintLayoutItem> layoutItems(const DesignScale& natural);

    // One column, or several as one step, of an item's layout row.
    DesignEdit storeColumn(const QString& item, const QString& column, const QString& value);
    DesignEdit storeColumns(const QString& item, const QList<std::pair<QString, QString>>& columns);
    // Moves by delta (0.1 mm) along "CtlX" or "CtlY": one item, or the selected ones.
    DesignEdit moveItem(const QString& item, const QString& column, int delta);
    DesignEdit moveSelected(const QString& column, int delta);
    // An arrow key: 0.1 mm, or 1 mm when large; items that cannot move are passed over.
    DesignEdit nudgeSelected(int dx, int dy, bool large);
    // The sample text of the first selected item, for every template of the bill type.
    DesignEdit storeSample(const QString& text);

    DesignEdit apply(BatchTool tool, int step);
    DesignEdit setFontSize(int size);
    DesignEdit setFontName(const QString& font);
    // The second selected item and on each a spacing further than the one before, in
    // order of selection, along "CtlX" or "CtlY".
    DesignEdit spread(const QString& column, int spacing);
    DesignEdit savePaper(double widthCm, double heightCm);

private:
    // Runs an edit of the rows as one step; a failure is told with the prefix.
    bool record(DesignEdit& edit, const QString& text, const QList<RowSelection>& rows,
                const std::function<void()>& change, const QString& failurePrefix);
    DesignEdit move(const QString& text, const QStringList& items, const QString& column, int delta, bool tellFailures);
    DesignEdit setColumn(const QString& column, const QVariant& value, const QString& report);
    DesignEdit extreme(const QString& column, bool max, int fallback, const QString& report);
    DesignEdit grow(const QString& column, int delta, const QString& report);
    QString duplicateStatus(const QString& item) const;

    Database& db_;
    LayoutHistory history_;
    int id_ = 0;
    QString billType_;
    DesignSelection selection_;
};

} // namespace slipcraft
