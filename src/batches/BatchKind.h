#pragma once

#include "batches/MutiPrintLogic.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace slipcraft {

// What a button or menu entry of a batch window does. The batch window runs the shared
// ones; a kind's own window runs the rest (importing too: each kind has its own import).
enum class BatchCommand {
    Separator, // a menu's dividing line
    Query,
    All,
    First,
    Last,
    PrintListed,
    PrintSelected,
    PagePreview,
    DeleteSelected,
    DeleteListed,
    ClearAll,
    Rewrite,
    Export,
    SaveWidths,
    Columns,
    Import,
    // The waybill's own.
    Paste,
    AddressBook,
    SelectFirst,
    PreviewFirst,
    // The acceptance draft's own.
    FromHistory,
    AddTyped,
    Numbers,
};

struct BatchButton {
    BatchCommand command;
    QString caption;
    const char* name;
    QString hint;
};

// A caption that acts like a web link: it shows the message, or with none it opens the
// page on setting up paper for batch printing.
struct BatchLink {
    QString caption;
    const char* name;
    QString message;
    QString messageCaption;
};

struct BatchMenuEntry {
    BatchCommand command;
    QString caption;
    const char* name;
    // An entry on the selection reads so while rows are selected (%1: how many).
    QString countedCaption;
};

// The texts of a batch window's column rewrite panel.
struct RewriteTexts {
    QString clearCaption;
    QString closeCaption;
    // Shown when no row changed.
    QString failed;
    QStringList examples;
    QString tip;
    bool closeAfterApply = true;
};

// How the list foot counts the rows.
enum class BatchCounts {
    ListedAndSelected, // "共列出:N" and "选中:N"
    ListedBox,         // "共列出:" and N in a box
};

// One batch window described as data: its table and how it is listed and cleared, its
// buttons, links and menu, its texts. The batch window does the rest; what is truly a
// kind's own (how a row reaches its form, where rows come from) its window adds.
struct BatchKind {
    QString windowName; // the window's component name and settings section
    QString caption;
    QSize size;

    QString table;
    // How GridSelectedDelete names the rows.
    QString rowNoun;
    // The list is shown a group at a time, chosen in a box before the filter column.
    bool grouped = false;
    batchlist::Query (*build)(const batchlist::Filter& filter, const QStringList& columns) = nullptr;
    // The filter-column box's entries once the table's columns are known; none: as built.
    QStringList (*fieldChoices)(const QStringList& columns) = nullptr;
    // Empties the whole batch. Throws DatabaseError.
    void (*clear)(Database& db) = nullptr;
    // Values typed into the grid are stored at once.
    bool typedInGrid = false;

    QString sourcesCaption;
    QList<BatchButton> sources;
    QList<BatchLink> sourceLinks;

    QString filterCaption;
    QStringList fieldItems;
    // The filter column can be typed (empty: every filter column); its hint.
    bool fieldsTyped = false;
    QString fieldsHint;
    BatchButton query;
    BatchButton all;
    int sortWidth = 80;
    int sortVisibleItems = 0; // 0: as the box shows them
    // Choosing a sort column lists again at once.
    bool sortLists = false;
    // The keyword box is marked while its keyword narrows the list.
    bool marksKeyword = false;

    BatchCounts counts = BatchCounts::ListedAndSelected;
    // The list foot: its buttons, then at its right end its links and commands.
    QList<BatchButton> footButtons;
    QList<BatchLink> footLinks;
    QList<BatchButton> footCommands;
    // The row under it: commands, then at its right end the printing commands.
    QList<BatchButton> commands;
    QList<BatchButton> printCommands;
    QList<BatchMenuEntry> menu;

    RewriteTexts rewrite;
    QString exportTitle;

    QString printingLabel;
    // The status after a job reached its end; %1: the pages printed.
    QString printedStatus;
    // Printing the selection with none selected; empty: nothing is said.
    QString nothingSelected;
    // The print-selected button with nothing listed or selected.
    QString selectionUnavailable;
    // Asked in turn before the whole batch is emptied; afterwards, the keyword emptied too.
    QStringList clearQuestions;
    bool clearEmptiesKeyword = false;
};

const BatchKind& waybillBatchKind();
const BatchKind& acceptanceDraftBatchKind();

} // namespace slipcraft
