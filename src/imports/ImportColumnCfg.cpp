/*
 * Edits the MatchColumn rows of the import's match type in a dialog. loadRules fills a
 * three-column grid from the table, keeping each row's ShowOrd as data on its ID cell, and
 * showCurrent copies the current row into the edit boxes below. submit, restoreDefaults, addRule
 * and deleteRule each change the table and then call loadRules, so the grid is always reread
 * rather than patched. The item name box stays read-only and adding and deleting stay hidden until
 * the order box is typed to the maintenance code. The window's face is loaded from and saved to
 * the user's ini file.
 */
#include "imports/ImportColumnCfg.h"

#include "data/Database.h"
#include "data/Up2NewVersionLogic.h"
#include "widgets/GridTools.h"
#include "imports/ImportMatchLogic.h"
#include "context/AppContext.h"
#include "context/UserMessages.h"
#include "context/WindowSettings.h"
#include "wording/Functions.h"
#include "widgets/WindowParts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace slipcraft {

TfrmImportColumnCfg::TfrmImportColumnCfg(AppContext& context, QWidget* parent)
    : QDialog(parent)
    , context_(context)
    , gridRules(new QTableWidget(this))
    , edtItemName(new QLineEdit(this))
    , edtSourceName(new QLineEdit(this))
    , edtShowOrd(new QLineEdit(this))
    , btSubmit(commandButton(this, QStringLiteral("提交修改"), "btSubmit"))
    , btRestore(commandButton(this, QStringLiteral("恢复原始设置"), "btRestore"))
    , btAdd(commandButton(this, QStringLiteral("添加"), "btAdd"))
    , btDelete(commandButton(this, QStringLiteral("删除"), "btDelete"))
    , btClose(commandButton(this, QStringLiteral("关闭"), "btClose"))
{
    setObjectName(QStringLiteral("frmImportColumnCfg"));
    setWindowTitle(QStringLiteral("导入列匹配-设置"));
    gridRules->setObjectName(QStringLiteral("gridRules"));
    edtItemName->setObjectName(QStringLiteral("edtItemName"));
    edtSourceName->setObjectName(QStringLiteral("edtSourceName"));
    edtShowOrd->setObjectName(QStringLiteral("edtShowOrd"));

    // Column 0 holds Id, which currentId and loadRules read back as an integer; column 1 the item
    // name, column 2 the source headings.
    gridRules->setColumnCount(3);
    gridRules->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("项目名"), QStringLiteral("Excel/CSV源列名")});
    gridRules->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridRules->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are never edited in place: every change goes through the boxes below and the command
    // buttons.
    gridRules->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridRules->verticalHeader()->hide();
    gridRules->horizontalHeader()->setStretchLastSection(true);
    edtItemName->setReadOnly(true);
    btAdd->hide();
    btDelete->hide();

    auto* editor = new QGridLayout;
    editor->addWidget(new QLabel(QStringLiteral("项目名:"), this), 0, 0);
    editor->addWidget(edtItemName, 0, 1);
    editor->addWidget(new QLabel(QStringLiteral("顺序:"), this), 0, 2);
    editor->addWidget(edtShowOrd, 0, 3);
    editor->addWidget(new QLabel(QStringLiteral("Excel/CSV源列名:"), this), 1, 0);
    editor->addWidget(edtSourceName, 1, 1, 1, 3);
    editor->addWidget(new QLabel(QStringLiteral("提示：多个列名以逗号分隔(例如： 联系人,收货人,收件人 ) 。"), this), 2, 0, 1, 4);
    editor->setColumnStretch(1, 1);
    auto* commands = new QHBoxLayout;
    for (QPushButton* command : {btSubmit, btRestore, btAdd, btDelete})
        commands->addWidget(command);
    commands->addStretch();
    commands->addWidget(btClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gridRules, 1);
    layout->addLayout(editor);
    layout->addLayout(commands);
    resize(640, 520);
    FormFaceLoad(this, context_.userIniFile());

    // currentCellChanged also fires when loadRules sets the current cell, but loadRules blocks it
    // and calls showCurrent itself.
    connect(gridRules, &QTableWidget::currentCellChanged, this, &TfrmImportColumnCfg::showCurrent);
    // textEdited, not textChanged: the order values that showCurrent fills in never reach
    // orderTyped; only typing does.
    connect(edtShowOrd, &QLineEdit::textEdited, this, &TfrmImportColumnCfg::orderTyped);
    connect(btSubmit, &QPushButton::clicked, this, &TfrmImportColumnCfg::submit);
    connect(btRestore, &QPushButton::clicked, this, &TfrmImportColumnCfg::restoreDefaults);
    connect(btAdd, &QPushButton::clicked, this, &TfrmImportColumnCfg::addRule);
    connect(btDelete, &QPushButton::clicked, this, &TfrmImportColumnCfg::deleteRule);
    connect(btClose, &QPushButton::clicked, this, &QDialog::close);
    // QDialog::close on a visible dialog ends in reject and so in finished, so the face is saved
    // whether the close button, Escape or the title bar closes it.
    connect(this, &QDialog::finished, this, [this] { FormFaceSave(this, context_.userIniFile()); });
    loadRules();
}

void TfrmImportColumnCfg::loadRules(int currentId)
{
    // The blocker keeps currentCellChanged from calling showCurrent for every row while the grid
    // is emptied and refilled; showCurrent runs once at the end instead.
    QSignalBlocker block(gridRules);
    gridRules->setRowCount(0);
    try {
        SqlQuery rows = context_.db().query(
            QStringLiteral("select Id, ItemName, SourceName, ShowOrd from MatchColumn where MatchType=:MatchType order by Id"),
            {{QStringLiteral("MatchType"), importing::kMatchType}});
        while (rows.next()) {
            const int row = gridRules->rowCount();
            gridRules->insertRow(row);
            for (int column = 0; column < 3; ++column)
                gridRules->setItem(row, column, new QTableWidgetItem(rows.value(column).toString()));
            // ShowOrd has no grid column; it rides on the ID cell so showCurrent can put it into
            // the order box.
            gridRules->item(row, 0)->setData(Qt::UserRole, rows.value(3));
        }
    } catch (const DatabaseError& error) {
        // On a failed query the rows read before the failure stay, and the method still selects
        // and shows a row.
        context_.messages().show(error.text());
    }
    // When currentId is 0 or no longer in the grid, row 0 becomes current; deleteRule and
    // restoreDefaults reload with the default 0 and land on the first rule.
    int current = 0;
    for (int row = 0; row < gridRules->rowCount(); ++row) {
        if (gridRules->item(row, 0)->text().toInt() == currentId)
            current = row;
    }
    GridColumnsFit(gridRules);
    if (gridRules->rowCount() > 0)
        gridRules->setCurrentCell(current, 0);
    showCurrent();
}

int TfrmImportColumnCfg::currentId() const
{
    const int row = gridRules->currentRow();
    // 0 stands for no selection; submit and deleteRule treat any id of 0 or less as nothing to act
    // on.
    return row < 0 ? 0 : gridRules->item(row, 0)->text().toInt();
}

void TfrmImportColumnCfg::showCurrent()
{
    const int row = gridRules->currentRow();
    edtItemName->setText(row < 0 ? QString() : gridRules->item(row, 1)->text());
    edtSourceName->setText(row < 0 ? QString() : gridRules->item(row, 2)->text());
    edtShowOrd->setText(row < 0 ? QString() : gridRules->item(row, 0)->data(Qt::UserRole).toString());
}

void TfrmImportColumnCfg::orderTyped(const QString& text)
{
    const bool maintenance = text == kMaintenanceCode;
    // Typing anything else makes the item name read-only again, but the add and delete buttons,
    // once shown, stay visible for the rest of the dialog's life.
    if (maintenance) {
        btAdd->show();
        btDelete->show();
    }
    edtItemName->setReadOnly(!maintenance);
}

QString TfrmImportColumnCfg::cleanedHeadings(const QString& typed)
{
    QString headings = trimText(typed);
    headings.remove(QLatin1Char('\'')).remove(QLatin1Char('?'));
    headings.replace(QStringLiteral("，"), QStringLiteral(","));
    // Two passes turn runs of up to four commas into one: ",,,," becomes ",," and then ",".
    for (int pass = 0; pass < 2; ++pass)
        headings.replace(QStringLiteral(",,"), QStringLiteral(","));
    // A second trim removes blanks that only become outer once leading or trailing quotes and
    // question marks are gone.
    return trimText(headings);
}

bool TfrmImportColumnCfg::submit()
{
    const int id = currentId();
    // With no rule current or an empty item name submit returns false without any message.
    if (id <= 0 || trimText(edtItemName->text()).isEmpty())
        return false;
    const QString headings = cleanedHeadings(edtSourceName->text());
    if (headings.isEmpty()) {
        context_.messages().show(QStringLiteral("请输入有效的Excel/csv列名"));
        edtSourceName->setFocus();
        return false;
    }
    try {
        // The read-only state of the item box stands for maintenance mode: only with the box
        // editable is ItemName written as well as SourceName.
        if (edtItemName->isReadOnly())
            context_.db().execute(QStringLiteral("update MatchColumn set SourceName=:source where Id=:id"),
                                  {{QStringLiteral("source"), headings}, {QStringLiteral("id"), id}});
        else
            context_.db().execute(QStringLiteral("update MatchColumn set SourceName=:source, ItemName=:item where Id=:id"),
                                  {{QStringLiteral("source"), headings},
                                   {QStringLiteral("item"), trimText(edtItemName->text())},
                                   {QStringLiteral("id"), id}});
    } catch (const DatabaseError& error) {
        context_.messages().show(error.text());
        return false;
    }
    // Reloading with id keeps the edited rule current and shows the cleaned headings as stored.
    loadRules(id);
    return true;
}

void TfrmImportColumnCfg::restoreDefaults()
{
    try {
        // The same call the import window makes when the table cannot be read.
        resetMatchColumn(context_.db());
    } catch (const DatabaseError& error) {
        context_.messages().show(QStringLiteral("MatchColumn表格初始化数据失败!") + error.text());
        // After a failed reset the grid is left as it was, not reread.
        return;
    }
    context_.messages().show(QStringLiteral("重置成功！"));
    loadRules();
}

void TfrmImportColumnCfg::addRule()
{
    try {
        Database& db = context_.db();
        db.execute(QStringLiteral("insert into MatchColumn (MatchType, ItemName, SourceName, ShowOrd) "
                                  "values (:type, '', '', 0)"),
                   {{QStringLiteral("type"), importing::kMatchType}});
        // The new row is taken to be the one with the largest Id, so loadRules can make it current
        // for editing.
        loadRules(db.scalar(QStringLiteral("select max(Id) from MatchColumn")).toInt());
    } catch (const DatabaseError& error) {
        context_.messages().show(error.text());
        return;
    }
    // The inserted rule has an empty name, so the item box is opened and focused for typing it;
    // submit refuses the rule until a name is entered.
    edtItemName->setReadOnly(false);
    edtItemName->setFocus();
}

void TfrmImportColumnCfg::deleteRule()
{
    const int id = currentId();
    if (id <= 0)
        return;
    try {
        // The rule is deleted at once, with no question asked.
        context_.db().execute(QStringLiteral("delete from MatchColumn where Id=:id"), {{QStringLiteral("id"), id}});
    } catch (const DatabaseError& error) {
        context_.messages().show(error.text());
        return;
    }
    loadRules();
}

} // namespace slipcraft
