#pragma once

#include "imports/ImportMatchLogic.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <utility>

namespace slipcraft::importing {

// An item of a scene: where its value goes and the box that picks its column.
struct SceneItem {
    QString column;  // empty: not stored
    QString label;   // of its box
    QString boxName; // the box's object name; empty: "cbItem" + the item's number
    // An empty value is stored as none rather than as empty text.
    bool nullWhenEmpty = false;
    // While the tick named fixedTick beside the box is on, the box offers these values,
    // one of which every row gets, instead of the columns.
    QStringList fixedValues;
    QString fixedTick;
};

// A tick box of the window's options panel.
struct SceneOption {
    QString name;
    QString caption;
    bool ticked = false;
    // Kept among the settings under its name ("1" ticked), which decide its tick.
    bool stored = false;
    int row = 0;
};

// The import a row's hooks work for.
struct RowContext {
    Database& db;
    const Options& options;
    UserMessages& messages;
    const QList<int>& columns; // by item number
};

// What a scene's check made of a row: saved, or not, with the log's word on it.
struct RowVerdict {
    RowOutcome outcome = RowOutcome::Saved;
    QString log;
};

// An import scene as data: where the rows go, how their columns are found, and what the
// window and the log say. The row loop and the import window do the rest; the hooks hold
// what is a scene's own.
struct ImportScene {
    Scene scene = Scene::AddressBook;
    // Its entry in the scene box. The scenes with one share a window in which the user may
    // switch between them; a scene without one has the window to itself.
    QString name;

    // What a data row becomes.
    QString table;
    QList<SceneItem> items; // by item number
    int groupItem = 0;      // the item Options::group overrides
    QList<std::pair<QString, QVariant>> fixedColumns; // stored with every row
    // Makes the values read into the values meant; also for the log of a refused row.
    std::function<void(QStringList& values, const RowContext& context)> shape;
    // Whether a row is saved; it may put the values into the form the table keeps.
    std::function<RowVerdict(QStringList& values, const RowContext& context)> check;
    // The log's word on a row the database refused.
    std::function<QString(const QStringList& values)> refusedText;
    // The spreadsheet column of each item, by item number; 0 for none.
    std::function<QList<int>(const QList<SheetColumn>& columns, Database& db)> match;
    // The headings are matched by the rules of MatchColumn, which the window lets the user
    // edit and apply again; otherwise by the scene's own heading lists.
    bool editableRules = false;
    // Rows are checked for duplicates on the bases the options choose; the window asks
    // before an import without any basis.
    bool checksDuplicates = false;
    // One of these items at least must have a column, else the window says requiredMessage.
    QList<int> requiredItems;
    QString requiredMessage;

    // The log: its final text opens with finishWord ("导入结束") and is kept under INFO as
    // finishKey; logsSource adds the file and its row count there.
    QString finishWord;
    QString finishKey;
    bool logsSource = false;

    // The window.
    QString formName; // its object name and settings section
    QString caption;
    QSize size;
    QString browseCaption;
    QString fileDialogCaption;
    QString fileTypes;
    bool typedFile = false;    // the file box takes a typed path; otherwise only the browser's
    bool choosesSheet = false; // a sheet box; otherwise the sheet the file opens on
    QString sceneCaption;     // before the scene box
    QString sheetCaption;     // before the sheet box
    QString rulesCaption;     // the rule editor's button, with editableRules
    QString autoMatchCaption; // the button that matches again, with editableRules
    QString formatLink;
    QString formatHelp;
    QString openFailure;      // a file that cannot be read; "%1": the reason
    QString noColumnsMessage; // a sheet without headings; "%1": its name. Empty: none
    QString itemsCaption;
    int boxWidth = 150;
    QList<int> sharedBoxes; // the same in every scene of the window
    // A panel of the scene's own boxes below the shared ones; none without a name.
    QString ownPanel;
    QString ownPanelCaption;
    QList<int> ownBoxes;
    QString optionsCaption;
    QList<SceneOption> options; // none: no options panel
    QString startCaption;
    QString logCaption;
    // The status line tells the import's course (it wraps): it is emptied when a file is
    // chosen, then gives the reader's reason or openedStatus, startStatus, failedStatus
    // after a failure and the final text at the end, which a box repeats only when there
    // were rows. Otherwise it says only startStatus. "%1": the data rows.
    bool narrates = false;
    QString openedStatus;
    QString startStatus;
    QString failedStatus;
    // The log button offers whatever log there is, a failed import's too; otherwise only
    // the log of an import this window finished.
    bool logAlwaysAtHand = false;
    // The start button stays on after an import; otherwise the file or sheet must be
    // chosen again.
    bool startsAgain = false;

    bool showsBox(int item) const { return sharedBoxes.contains(item) || ownBoxes.contains(item); }
    QString boxName(int item) const;
};

const ImportScene& importScene(Scene scene);
// The scenes that share the window of this one, in the order of its scene box.
QList<const ImportScene*> windowScenes(Scene scene);

} // namespace slipcraft::importing
