/*
 * Implements the grid services a list window calls on its QTableView: column layouts saved to and
 * loaded from the user ini file, widths fitted to content, the column chooser dialog, collecting
 * or deleting rows by a key column, export of the shown columns to .xlsx, and moves to the first
 * or last row. Most services first check that the grid has a model and report problems through the
 * context's messages. GridColsWidthLoad records the layout it applied as a grid property, and
 * GridColsWidthSaveOnClose compares against it before saving. Pure rules such as keys, sort terms,
 * export text and file names come from GridConfig.
 */
#include "widgets/GridTools.h"

#include "platform/spreadsheet/Workbook.h"
#include "platform/spreadsheet/XlsxWriter.h"
#include "widgets/GridConfig.h"
#include "context/AppContext.h"
#include "context/UserMessages.h"
#include "context/WindowSettings.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QSet>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace slipcraft {

namespace {

const QString kWidthError = QStringLiteral("保存表格列宽异常！");
const QString kFetchError = QStringLiteral("DBGrid记录选取失败~");
// Progress is updated, and cancel checked, once per this many rows.
constexpr int kProgressStep = 100;
// The widest value a fitted column shows whole, in Chinese characters.
constexpr int kFitCharacters = 12;
// The layout GridColsWidthLoad applied last, kept on the grid: width, or -1 when hidden.
const char* const kLoadedLayout = "slipcraftLoadedLayout";

bool queryOpen(const QTableView* grid)
{
    // A null grid also counts as not open.
    return grid && grid->model();
}

// Lazy models hold only the rows fetched so far.
void fetchAll(QAbstractItemModel* model)
{
    // The invalid parent index stands for the top level; the loop ends when the model reports no
    // more rows.
    while (model->canFetchMore({}))
        model->fetchMore({});
}

QString fieldName(const QAbstractItemModel* model, int column)
{
    return model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

// The column of a field: its name in the query's record, else its heading; -1 when none.
int fieldColumn(const QAbstractItemModel* model, const QString& field)
{
    if (const auto* query = qobject_cast<const QSqlQueryModel*>(model)) {
        // The query's field name wins, so a column whose heading differs from its field is still
        // found; otherwise headings match without regard to case.
        const int column = query->record().indexOf(field);
        if (column >= 0)
            return column;
    }
    for (int column = 0; column < model->columnCount(); ++column) {
        if (fieldName(model, column).compare(field, Qt::CaseInsensitive) == 0)
            return column;
    }
    return -1;
}

QList<GridColumnLayout> gridLayout(const QTableView* grid)
{
    QList<GridColumnLayout> columns;
    // One entry per model column by logical index, with the current width even for hidden columns.
    for (int column = 0; column < grid->model()->columnCount(); ++column)
        columns << GridColumnLayout{grid->columnWidth(column), grid->isColumnHidden(column)};
    return columns;
}

void applyLayout(QTableView* grid, const QList<GridColumnLayout>& columns)
{
    for (int column = 0; column < columns.size(); ++column) {
        grid->setColumnHidden(column, columns[column].hidden);
        // Widths are set only for shown columns; a hidden column's stored width is not applied.
        if (!columns[column].hidden)
            grid->setColumnWidth(column, columns[column].width);
    }
}

// The layout as compared between loading and closing. A last column stretched to the
// grid's edge follows the window's size, not the user's choice, and is left out.
QVariantList comparableLayout(const QTableView* grid)
{
    QVariantList widths;
    int lastShown = -1;
    for (int column = 0; column < grid->model()->columnCount(); ++column) {
        // E.g. widths 80, hidden, 120 with the last section stretched give [80, -1, 0], so
        // resizing the window alone never reads as a change.
        widths << (grid->isColumnHidden(column) ? -1 : grid->columnWidth(column));
        if (!grid->isColumnHidden(column))
            lastShown = column;
    }
    if (lastShown >= 0 && grid->horizontalHeader()->stretchLastSection())
        widths[lastShown] = 0;
    return widths;
}

// False when the file could not be written; an empty window name is reported here.
bool saveLayout(AppContext& context, QTableView* grid, const QString& windowName)
{
    // Checked before the ini file is opened, so a window without a name writes nothing.
    if (windowName.isEmpty()) {
        context.messages().show(kWidthError);
        return false;
    }
    return saveGridLayout(context.OpenUserIniFile(), windowName, grid->objectName(), gridLayout(grid));
}

// Stops the grid from repainting while rows are visited.
class FrozenDisplay {
public:
    // Records the previous state so the destructor restores it, not true, and a grid already
    // frozen stays frozen.
    explicit FrozenDisplay(QTableView* grid)
        : grid_(grid)
        , wasEnabled_(grid->updatesEnabled())
    {
        grid_->setUpdatesEnabled(false);
    }
    ~FrozenDisplay() { grid_->setUpdatesEnabled(wasEnabled_); }

private:
    QTableView* grid_;
    bool wasEnabled_;
};

// The selected rows, each once, in the order they were selected.
QList<int> selectedRows(const QTableView* grid)
{
    QList<int> rows;
    const QItemSelectionModel* selection = grid->selectionModel();
    if (!selection)
        return rows;
    QSet<int> seen;
    // Ranges can cover the same row more than once; seen keeps each row once, in the order the
    // ranges list them.
    for (const QItemSelectionRange& range : selection->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            if (!seen.contains(row)) {
                seen.insert(row);
                rows << row;
            }
        }
    }
    return rows;
}

// The key column's values of rows; false, after a message, when the grid has no such column.
bool keysOf(AppContext& context, QTableView* grid, const QString& keyColumn, const QList<int>& rows,
            QVariantList& keys)
{
    const QAbstractItemModel* model = grid->model();
    const int column = fieldColumn(model, keyColumn);
    if (column < 0) {
        context.messages().show(kFetchError + QStringLiteral("没有找到列“%1”~").arg(keyColumn));
        return false;
    }
    FrozenDisplay frozen(grid);
    for (int row : rows)
        keys << model->data(model->index(row, column), Qt::EditRole);
    return true;
}

// The selected rows' keys; false, after a message, when none can be collected.
bool selectedKeys(AppContext& context, QTableView* grid, const QString& keyColumn, QVariantList& keys)
{
    if (keyColumn.isEmpty()) {
        context.messages().show(kFetchError + QStringLiteral("没有指定列名~"));
        return false;
    }
    // A grid without a model fails without a message.
    if (!queryOpen(grid))
        return false;
    return keysOf(context, grid, keyColumn, selectedRows(grid), keys);
}

} // namespace

void GridColsWidthSave(AppContext& context, QTableView* grid, const QString& windowName)
{
    if (queryOpen(grid))
        saveLayout(context, grid, windowName);
}

void GridColsWidthSaveOnClose(AppContext& context, QTableView* grid, const QString& windowName)
{
    // Without a prior load the property is an empty list, which differs from any grid with
    // columns, so the layout is saved.
    if (queryOpen(grid) && grid->property(kLoadedLayout).toList() != comparableLayout(grid))
        saveLayout(context, grid, windowName);
}

void GridColsWidthLoad(AppContext& context, QTableView* grid, const QString& windowName)
{
    if (windowName.isEmpty()) {
        context.messages().show(kWidthError);
        return;
    }
    const IniFile& ini = context.OpenUserIniFile();
    if (!queryOpen(grid))
        return;
    // Starts from the grid's current layout, so columns without stored keys keep their state;
    // GridColumnFit runs only for shown columns without a numeric stored width.
    applyLayout(grid, loadGridLayout(ini, windowName, grid->objectName(), gridLayout(grid),
                                     [grid](int column) { return GridColumnFit(grid, column); }));
    // Recorded after applying, so the close-time test compares against what was loaded, with a
    // stretched last column as 0.
    grid->setProperty(kLoadedLayout, comparableLayout(grid));
}

int GridColumnFit(const QTableView* grid, int column)
{
    const QHeaderView* header = grid->horizontalHeader();
    // The rows in view, or every fetched row of a grid not on screen, measured through the
    // grid's delegate; the table view keeps this measure to itself, its base class does not.
    const int values = static_cast<const QAbstractItemView*>(grid)->sizeHintForColumn(column);
    // Amounts and dates always show whole; other texts up to the cap, one character more
    // than its worth leaving room for the cell's margins.
    const bool whole = columnOrder(fieldName(grid->model(), column)) != ColumnOrder::Text;
    // Thirteen of the wide character; e.g. at 14 px each the cap is 182 px.
    const int cap = grid->fontMetrics().horizontalAdvance(QString(kFitCharacters + 1, QChar(u'国')));
    // The largest of the heading hint, the values (capped for text) and the header minimum, so a
    // column is never narrower than its heading.
    return std::max({header->sectionSizeHint(column), whole ? values : std::min(values, cap), header->minimumSectionSize()});
}

void GridColumnsFit(QTableView* grid)
{
    if (!queryOpen(grid))
        return;
    for (int column = 0; column < grid->model()->columnCount(); ++column) {
        // Hidden columns keep whatever width they have.
        if (!grid->isColumnHidden(column))
            grid->setColumnWidth(column, GridColumnFit(grid, column));
    }
}

void GridColsConfigration(AppContext& context, QTableView* grid, const QString& windowName)
{
    if (!queryOpen(grid))
        return;
    TfrmGridConfig chooser(context, grid, windowName, grid->window());
    // exec blocks until the chooser closes; any apply has then changed and saved the grid.
    chooser.exec();
}

int GridSelectedFetch(AppContext& context, QTableView* grid, const QString& keyColumn, const QString& kind,
                      QString& keyList)
{
    // Cleared first so every failure path leaves an empty list and returns 0.
    keyList.clear();
    QVariantList keys;
    if (!selectedKeys(context, grid, keyColumn, keys))
        return 0;
    QStringList values;
    for (const QVariant& key : std::as_const(keys))
        values << exportText(key);
    keyList = gridKeyList(values, kind);
    return int(keys.size());
}

int GridSelectedDelete(AppContext& context, QTableView* grid, const QString& table, const QString& noun,
                       const QString& kind, const QString& keyColumn)
{
    Q_UNUSED(kind); // the keys travel as bound values, in their own types
    QVariantList keys;
    // An empty selection returns 0 without asking.
    if (!selectedKeys(context, grid, keyColumn, keys) || keys.isEmpty())
        return 0;
    const QString what = noun.isEmpty() ? QStringLiteral("数据记录") : noun;
    // Declining returns 0 before the database is touched.
    if (!context.alert(QStringLiteral("确认要删除所选中的%1个%2吗?").arg(keys.size()).arg(what),
                       QStringLiteral("删除确认"), true))
        return 0;
    try {
        // The reported count is what the database deleted, which can be less than the selection
        // when rows are already gone.
        const int deleted = deleteRowsByKey(context.db(), table, keyColumn, keys);
        context.alert(QStringLiteral("%1个%2删除成功！").arg(deleted).arg(what), QStringLiteral("提示"), false);
        return deleted;
    } catch (const DatabaseError& error) {
        context.messages().show(QStringLiteral("删除失败，错误=") + error.text());
        return 0;
    }
}

int GridDeleteCurrentList(AppContext& context, QTableView* grid, const QString& table, const QString& keyColumn)
{
    // The question comes before the grid check, so it appears even when the grid has no model.
    if (!context.alert(QStringLiteral("此操作将删除当前查询到的所有记录，确定删除吗？"), QStringLiteral("警告"), true))
        return 0;
    if (!queryOpen(grid))
        return 0;
    QAbstractItemModel* model = grid->model();
    // Every row is fetched first, so the keys cover the whole result and not just the rows loaded
    // so far.
    fetchAll(model);
    QList<int> rows;
    for (int row = 0; row < model->rowCount(); ++row)
        rows << row;
    QVariantList keys;
    if (!keysOf(context, grid, keyColumn, rows, keys))
        return 0;
    try {
        const int deleted = deleteRowsByKey(context.db(), table, keyColumn, keys);
        context.messages().show(QStringLiteral("%1条记录删除成功！").arg(deleted));
        return deleted;
    } catch (const DatabaseError&) {
        context.messages().show(QStringLiteral("删除出现异常！"));
        return 0;
    }
}

QString ExportGrid2Excel(AppContext& context, QTableView* grid, const QString& title)
{
    QAbstractItemModel* model = grid ? grid->model() : nullptr;
    // Fetched before the empty test, so rowCount below is the full result.
    if (model)
        fetchAll(model);
    if (!model || model->rowCount() == 0) {
        context.messages().show(QStringLiteral("没有可导出的数据~"));
        return {};
    }

    const QHeaderView* header = grid->horizontalHeader();
    QList<int> visualOrder;
    QList<bool> hidden;
    // Records the logical column at each visual position; hidden is indexed by logical column,
    // which is what isColumnHidden takes.
    for (int section = 0; section < model->columnCount(); ++section) {
        visualOrder << header->logicalIndex(section);
        hidden << grid->isColumnHidden(section);
    }
    const QList<int> columns = exportColumns(visualOrder, hidden);
    QStringList headings;
    for (int column : columns)
        headings << fieldName(model, column);

    const QString path = exportFilePath(context.getRunPath(), title, QDateTime::currentDateTime());
    const int rowCount = model->rowCount();
    // The range is the row count, advanced in steps of kProgressStep; the dialog appears only if
    // the export runs past 500 ms.
    QProgressDialog progress(QStringLiteral("正在导出数据……"), QStringLiteral("取消"), 0, rowCount, grid->window());
    progress.setWindowTitle(title);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    try {
        // mkpath also succeeds when the folder exists; failure becomes a SpreadsheetError so it is
        // reported like a writer error.
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            throw SpreadsheetError(QStringLiteral("无法建立文件夹“%1”，请检查文件夹权限。")
                                       .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
        // Repainting stays off for the whole write and returns when the try block is left, on
        // success, cancel or error.
        FrozenDisplay frozen(grid);
        XlsxWriter writer(path, headings, title);
        QStringList cells;
        for (int row = 0; row < rowCount; ++row) {
            if (row % kProgressStep == 0) {
                progress.setValue(row);
                // Cancelling returns an empty path before writer.close().
                if (progress.wasCanceled())
                    return {};
            }
            cells.clear();
            for (int column : columns)
                cells << exportText(model->data(model->index(row, column), Qt::EditRole));
            writer.addRow(cells);
        }
        writer.close();
        progress.setValue(rowCount);
    } catch (const SpreadsheetError& error) {
        progress.reset();
        context.messages().show(QStringLiteral("数据导出Excel出错,错误提示:") + error.text());
        return {};
    }

    // A failed open still returns the path, since the file was written.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        context.messages().show(QStringLiteral("数据已导出到文件“%1”，但没有找到能打开它的程序。"
                                               "请安装电子表格软件（例如软件包 libreoffice-calc）后打开该文件。")
                                    .arg(QDir::toNativeSeparators(path)));
    return path;
}

void GridGoToRow(QTableView* grid, bool last)
{
    QAbstractItemModel* model = grid->model();
    if (!model || model->rowCount() == 0)
        return;
    if (last) {
        // Only the last row needs every row fetched; the first row is already there.
        while (model->canFetchMore({}))
            model->fetchMore({});
    }
    const QModelIndex target = model->index(last ? model->rowCount() - 1 : 0, 0);
    grid->setCurrentIndex(target);
    grid->scrollTo(target);
}

void ComboBoxDeleteByText(QComboBox* box, const QString& text)
{
    // Removing the current entry must not change what the user typed.
    const QString typed = box->currentText();
    // Goes backwards so a removal doesn't shift indices still to be checked.
    for (int index = box->count() - 1; index >= 0; --index) {
        if (box->itemText(index) == text)
            box->removeItem(index);
    }
    // Removing the current entry can change the edit text, so the typed text is put back.
    if (box->isEditable())
        box->setEditText(typed);
}

TfrmGridConfig::TfrmGridConfig(AppContext& context, QTableView* grid, const QString& windowName, QWidget* parent)
    : QDialog(parent)
    , lbShow(new QListWidget(this))
    , lbHide(new QListWidget(this))
    , context_(context)
    , grid_(grid)
    , windowName_(windowName)
{
    setObjectName(QStringLiteral("frmGridConfig"));
    setWindowTitle(QStringLiteral("表格栏目配置"));
    lbShow->setObjectName(QStringLiteral("lbShow"));
    lbHide->setObjectName(QStringLiteral("lbHide"));
    for (QListWidget* list : {lbShow, lbHide})
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);

    const QAbstractItemModel* model = grid_->model();
    for (int column = 0; column < model->columnCount(); ++column) {
        auto* item = new QListWidgetItem(fieldName(model, column));
        // UserRole keeps the logical column, so an item still names its column after moving
        // between lists.
        item->setData(Qt::UserRole, column);
        (grid_->isColumnHidden(column) ? lbHide : lbShow)->addItem(item);
    }

    auto* btHide = new QPushButton(QStringLiteral("隐藏"), this);
    auto* btShow = new QPushButton(QStringLiteral("显示"), this);
    auto* btApply = new QPushButton(QStringLiteral("应用修改"), this);
    auto* btClose = new QPushButton(QStringLiteral("关 闭"), this);
    btHide->setObjectName(QStringLiteral("btHide"));
    btShow->setObjectName(QStringLiteral("btShow"));
    btApply->setObjectName(QStringLiteral("btApply"));
    btClose->setObjectName(QStringLiteral("btClose"));
    connect(btHide, &QPushButton::clicked, this, [this] { moveSelected(lbShow, lbHide); });
    connect(btShow, &QPushButton::clicked, this, [this] { moveSelected(lbHide, lbShow); });
    // Only apply changes the grid and saves; closing without it leaves the grid as it was.
    connect(btApply, &QPushButton::clicked, this, &TfrmGridConfig::applyChoice);
    connect(btClose, &QPushButton::clicked, this, &QDialog::close);

    auto* shownColumn = new QVBoxLayout;
    shownColumn->addWidget(new QLabel(QStringLiteral("需要的数据列："), this));
    shownColumn->addWidget(lbShow);
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(btHide);
    moves->addWidget(btShow);
    moves->addStretch();
    auto* hiddenColumn = new QVBoxLayout;
    hiddenColumn->addWidget(new QLabel(QStringLiteral("不需要的数据列："), this));
    hiddenColumn->addWidget(lbHide);
    auto* lists = new QHBoxLayout;
    lists->addLayout(shownColumn);
    lists->addLayout(moves);
    lists->addLayout(hiddenColumn);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btApply);
    buttons->addWidget(btClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(buttons);

    FormFaceLoad(this, context_.userIniFile());
}

void TfrmGridConfig::moveSelected(QListWidget* from, QListWidget* to)
{
    // The row advances only when nothing is taken, since takeItem moves later items up.
    for (int row = 0; row < from->count();) {
        if (from->item(row)->isSelected()) {
            QListWidgetItem* item = from->takeItem(row);
            // Cleared so a moved item is not moved back by the next click on the other button.
            item->setSelected(false);
            to->addItem(item);
        } else {
            ++row;
        }
    }
}

void TfrmGridConfig::applyChoice()
{
    // Columns missing from lbShow stay false and are hidden.
    QList<bool> shown(grid_->model()->columnCount(), false);
    for (int row = 0; row < lbShow->count(); ++row)
        shown[lbShow->item(row)->data(Qt::UserRole).toInt()] = true;
    // Applied to the grid even with an empty window name; only saving needs the name.
    applyLayout(grid_, applyColumnChoice(gridLayout(grid_), shown));
    // saveLayout would show the same message, but returning here also skips the failure text that
    // names the ini file.
    if (windowName_.isEmpty()) {
        context_.messages().show(kWidthError);
        return;
    }
    if (saveLayout(context_, grid_, windowName_))
        context_.messages().show(QStringLiteral("栏目显示设置成功~"));
    else
        context_.messages().show(QStringLiteral("设置出现意外错误~") + QStringLiteral("无法写入文件“%1”。")
                                     .arg(QDir::toNativeSeparators(context_.userIniFile().path())));
}

void TfrmGridConfig::done(int result)
{
    // Saved before QDialog::done closes the dialog.
    FormFaceSave(this, context_.userIniFile());
    QDialog::done(result);
}

} // namespace slipcraft
