#pragma once

#include "batches/BatchKind.h"
#include "batches/BatchPrint.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class QAction;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;

namespace slipcraft {

class AppContext;
class ColumnRewritePanel;
class TfmBillForm;

// A job a batch window is about to run: the form it prints on, how many bills, and the
// print itself (keepGoing, given the bills printed so far, is asked before each). Without
// a form the job cannot run; the user has been told why where there is something to say.
struct BatchJob {
    TfmBillForm* form = nullptr;
    int count = 0;
    std::function<BatchPrintResult(const std::function<bool(int printed)>& keepGoing)> print;
};

// The batch list window of a kind: its rows listed, filtered, sorted, rewritten, deleted
// and printed one a page in one job on the kind's form. A kind's own window says how its
// rows reach the form and runs the commands that are the kind's own.
class TfrmBatch : public QDialog {
    Q_OBJECT

public:
    ~TfrmBatch() override;

    // "查询", "刷新": the rows listed again, as the filter boxes say.
    void query();
    // Rows the list holds; the grid fetches them as they are shown.
    int listedRows() const { return listedRows_; }
    QTableView* grid() const { return DBGrid1; }
    // A grouped kind shows the rows of a group: empty for the rows without one,
    // batchlist::kAllLists for all.
    void showGroup(const QString& group);

    // The outcome of the job over the listed rows, or over the selected ones in the order
    // they were selected.
    BatchPrintResult printListed();
    BatchPrintResult printSelected();
    // "预览打印效果": every listed row's page as the job would print it, each printable
    // alone from there; false when none could be caught.
    bool previewPages();
    // The kind's questions, then the whole batch is emptied.
    void clearAll();
    // The column rewrite panel: opened, and "应用修改" with the target and three parts.
    void openRewritePanel();
    void applyRewrite(const QString& target, const QStringList& parts);

    void done(int result) override;

protected:
    TfrmBatch(AppContext& context, const BatchKind& kind, QWidget* parent);

    // The job over the rows of these IDs, in this order.
    virtual BatchJob prepareJob(const QList<qint64>& ids) = 0;
    // A command that is the kind's own.
    virtual void runOwn(BatchCommand command) = 0;

    void showEvent(QShowEvent* event) override;

    AppContext& context() const { return context_; }
    batchlist::ListModel& model() const { return *model_; }
    QList<qint64> selectedIds() const;

private:
    void buildControls();
    QPushButton* addButton(QHBoxLayout* row, const BatchButton& described);
    void addLink(QHBoxLayout* row, const BatchLink& described);
    void run(BatchCommand command);
    void refillGroups(const QString& wanted);
    void updateCounts();
    QList<qint64> listedIds();
    BatchPrintResult printIds(const QList<qint64>& ids);
    void printSelectedClick();
    // The grid and the commands on the rows rest while a job runs.
    void setPrinting(bool printing);
    void showGridMenu(const QPoint& at);

    AppContext& context_;
    const BatchKind& kind_;
    QStringList columns_;
    batchlist::Query listed_;
    int listedRows_ = 0;
    bool firstLoad_ = true;

    QComboBox* cbGroup = nullptr;
    QComboBox* cbFields;
    QComboBox* cbMode;
    QLineEdit* edtKey;
    QComboBox* cbSort;
    QCheckBox* ckDesc;
    QTableView* DBGrid1;
    batchlist::ListModel* model_;
    QLabel* lbCount = nullptr;
    QLabel* lbSelected = nullptr;
    QLineEdit* edtSelectCount = nullptr;
    QLabel* lbStatus;
    ColumnRewritePanel* panelRewrite;
    QMenu* PopupMenu1;
    QHash<BatchCommand, QPushButton*> buttons_;
    QList<std::pair<const BatchMenuEntry*, QAction*>> menuEntries_;
};

} // namespace slipcraft
