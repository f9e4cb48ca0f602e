/*
 * Lists the accounts of UserTable in a read-only grid and edits one account at a time in the
 * fields above it. mode_ drives the window: setMode locks the grid and the commands while an
 * account is edited or added, and postClick hands the fields to users::saveUser, returns to Browse
 * and reloads through openList, which makes the saved ID current again. Deleting and resetting
 * passwords act on the IDs of the selected rows gathered by selectedIds; changing a password is
 * left to TfrmModifyPassword. reject compares the fields with the snapshot taken when editing
 * began before it lets the window close, and done stores the grid's column widths.
 */
#include "frontends/UserManage.h"

#include "data/Database.h"
#include "widgets/GridTools.h"
#include "context/AppContext.h"
#include "frontends/ModifyPassword.h"
#include "context/UserAccounts.h"
#include "context/UserMessages.h"
#include "wording/Functions.h"
#include "widgets/WindowParts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace slipcraft {

namespace {

// The digest itself is of no use on screen; the list only tells whether there is one.
const QString kListStatement = QStringLiteral(
    "select ID, UserName, RoleName, lastlogin, Remark, coalesce(Passwd, '') <> '' as HasPasswd "
    "from UserTable order by UserName");
// Columns of kListStatement that the code reads by name but hides from the grid.
const QString kIdColumn = QStringLiteral("ID");
const QString kHasPasswordColumn = QStringLiteral("HasPasswd");
constexpr int kMaxRemark = 200;

QLineEdit* field(QWidget* parent, const char* name)
{
    auto* made = new QLineEdit(parent);
    made->setObjectName(QString::fromLatin1(name));
    return made;
}

} // namespace

// The order at the end matters: the snapshot learns its fields before any take, openList loads the
// rows, and setMode then sets the commands from the loaded row count.
TfrmUserManage::TfrmUserManage(AppContext& context, QWidget* parent)
    : QDialog(parent)
    , context_(context)
    , edtUserName(field(this, "edtUserName"))
    , edtPasswd(field(this, "edtPasswd"))
    , cbRoleName(new QComboBox(this))
    , edtRemark(field(this, "edtRemark"))
    , lbMode(new QLabel(this))
    , DBGrid1(new QTableView(this))
    , model_(new QSqlQueryModel(this))
    , btAdd(commandButton(this, QStringLiteral("添加"), "btAdd"))
    , btEdit(commandButton(this, QStringLiteral("修改"), "btEdit"))
    , btPost(commandButton(this, QStringLiteral("提交刷新"), "btPost"))
    , btDeleteSelected(commandButton(this, QStringLiteral("删除选中"), "btDeleteSelected"))
    , btResetPasswd(commandButton(this, QStringLiteral("重置密码"), "btResetPasswd"))
    , btModifyPasswd(commandButton(this, QStringLiteral("修改密码"), "btModifyPasswd"))
    , btClose(commandButton(this, QStringLiteral("关闭"), "btClose"))
{
    setObjectName(QStringLiteral("frmUserManage"));
    setWindowTitle(kCaption);
    cbRoleName->setObjectName(QStringLiteral("cbRoleName"));
    lbMode->setObjectName(QStringLiteral("lbMode"));
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));

    edtUserName->setMaxLength(users::kMaxTyped);
    edtPasswd->setEchoMode(QLineEdit::Password);
    // The password box never takes input here. It only shows whether the account has a password,
    // and TfrmModifyPassword changes it.
    edtPasswd->setReadOnly(true);
    edtPasswd->setEnabled(false);
    edtPasswd->setToolTip(QStringLiteral("新用户的密码为空；用“修改密码”设置，用“重置密码”清空。"));
    // The roles come from users::roleNames and never from the table; showCurrentRow matches the
    // stored role against this list.
    cbRoleName->addItems(users::roleNames());
    cbRoleName->setMinimumWidth(120);
    edtRemark->setMaxLength(kMaxRemark);
    lbMode->setStyleSheet(QStringLiteral("color: #0c5fa8;"));

    DBGrid1->setModel(model_);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Edits go through the fields above the grid, never into the grid cells.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("用户名:"), this), 0, 0);
    fields->addWidget(edtUserName, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("密码:"), this), 0, 2);
    fields->addWidget(edtPasswd, 0, 3);
    fields->addWidget(new QLabel(QStringLiteral("角色:"), this), 1, 0);
    fields->addWidget(cbRoleName, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("备注:"), this), 1, 2);
    fields->addWidget(edtRemark, 1, 3);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 2);

    auto* commands = new QHBoxLayout;
    for (QPushButton* command : {btAdd, btEdit, btPost, btDeleteSelected, btResetPasswd, btModifyPasswd})
        commands->addWidget(command);
    commands->addStretch();
    commands->addWidget(btClose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(lbMode);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(commands);
    resize(680, 440);

    // Each change of current row fills the fields again; showCurrentRow ignores it while editing.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TfrmUserManage::showCurrentRow);
    connect(btAdd, &QPushButton::clicked, this, &TfrmUserManage::addClick);
    connect(btEdit, &QPushButton::clicked, this, &TfrmUserManage::editClick);
    connect(btPost, &QPushButton::clicked, this, &TfrmUserManage::postClick);
    connect(btDeleteSelected, &QPushButton::clicked, this, &TfrmUserManage::deleteSelectedClick);
    connect(btResetPasswd, &QPushButton::clicked, this, &TfrmUserManage::resetPasswordsClick);
    connect(btModifyPasswd, &QPushButton::clicked, this, &TfrmUserManage::modifyPasswordClick);
    // This is the overridden reject, so Close also asks about unsaved edits.
    connect(btClose, &QPushButton::clicked, this, &TfrmUserManage::reject);

    // Only name, role and remark are watched for changes, because the password is not edited in
    // this window.
    editStart_.setFields({edtUserName, cbRoleName, edtRemark});
    openList();
    setMode(Mode::Browse);
}

int TfrmUserManage::listedRows() const
{
    return model_->rowCount();
}

void TfrmUserManage::openList(int selectId)
{
    try {
        // The query's scrollable rows are handed to the model, which reads them for the grid.
        model_->setQuery(context_.db().query(kListStatement, {}, SqlQuery::Rows::Scrollable).release());
        // setQuery does not throw. An SQL error only shows in lastError, so it is raised as a
        // DatabaseError to share the catch below.
        if (model_->lastError().isValid())
            throw DatabaseError(model_->lastError().databaseText());
    } catch (const DatabaseError& error) {
        // After a failure the model has no rows and no columns. The heading and hiding steps then
        // find no columns (indexOf gives -1) and skip them.
        model_->clear();
        say(QStringLiteral("读取用户列表失败，错误=") + error.text());
    }
    // Fetching every row makes rowCount the full count, and the ID search below sees all accounts.
    while (model_->canFetchMore())
        model_->fetchMore();

    const QSqlRecord columns = model_->record();
    const std::pair<const char*, const char*> headings[] = {
        {"UserName", "用户名"}, {"RoleName", "操作角色"}, {"lastlogin", "最后登录时间"}, {"Remark", "备注"}};
    // Headings are set by column name, so a column missing from the result is skipped instead of
    // labelling the wrong one.
    for (const auto& [name, heading] : headings) {
        const int column = columns.indexOf(QString::fromLatin1(name));
        if (column >= 0)
            model_->setHeaderData(column, Qt::Horizontal, QString::fromUtf8(heading));
    }
    for (const QString& hidden : {kIdColumn, kHasPasswordColumn}) {
        const int column = columns.indexOf(hidden);
        if (column >= 0)
            DBGrid1->setColumnHidden(column, true);
    }
    // The saved widths are applied only after the columns exist and the hidden ones are hidden.
    GridColsWidthLoad(context_, DBGrid1, objectName());

    // The first row is the fallback. With the default selectId 0, or an ID that is no longer
    // listed (for example after a delete), row 0 becomes current.
    int row = 0;
    for (int candidate = 0; candidate < model_->rowCount(); ++candidate) {
        if (model_->record(candidate).value(kIdColumn).toInt() == selectId)
            row = candidate;
    }
    // Current, not selected: "删除选中" acts only on rows the user picked.
    if (model_->rowCount() > 0)
        DBGrid1->selectionModel()->setCurrentIndex(model_->index(row, 1), QItemSelectionModel::NoUpdate);
    // Called directly because an empty list sets no current row and fires no signal; the fields
    // are cleared here instead.
    showCurrentRow();
    // setMode sets the same state; this line covers reloads that happen while browsing.
    btEdit->setEnabled(mode_ == Mode::Browse && model_->rowCount() > 0);
}

int TfrmUserManage::currentRow() const
{
    // -1 means only an empty list. Without a current index the first row stands in, so commands
    // act on row 0.
    if (model_->rowCount() == 0)
        return -1;
    const QModelIndex current = DBGrid1->currentIndex();
    return current.isValid() ? current.row() : 0;
}

QString TfrmUserManage::currentText(const QString& column) const
{
    const int row = currentRow();
    // An empty list gives an empty string, and callers that read the ID with toInt then get 0.
    return row < 0 ? QString() : model_->record(row).value(column).toString();
}

void TfrmUserManage::showCurrentRow()
{
    // Outside Browse the fields hold unsaved input, which a row change must not overwrite.
    if (mode_ != Mode::Browse)
        return;
    edtUserName->setText(currentText(QStringLiteral("UserName")));
    // findText gives -1 for a stored role that is not in the list, and that leaves the role box
    // with no entry chosen.
    cbRoleName->setCurrentIndex(cbRoleName->findText(trimText(currentText(QStringLiteral("RoleName")))));
    edtRemark->setText(currentText(QStringLiteral("Remark")));
    const int row = currentRow();
    const bool hasPassword = row >= 0 && model_->record(row).value(kHasPasswordColumn).toBool();
    // Eight asterisks stand for any stored password whatever its length, because the list only
    // carries HasPasswd.
    edtPasswd->setText(hasPassword ? QString(8, QLatin1Char('*')) : QString());
}

void TfrmUserManage::setMode(Mode mode)
{
    mode_ = mode;
    const bool editing = mode != Mode::Browse;
    edtUserName->setReadOnly(!editing);
    cbRoleName->setEnabled(editing);
    edtRemark->setReadOnly(!editing);
    // One row at a time: the list waits until the edited row is saved.
    DBGrid1->setEnabled(!editing);
    for (QPushButton* command : {btAdd, btDeleteSelected, btResetPasswd, btModifyPasswd})
        command->setEnabled(!editing);
    // Edit needs a row to work on.
    btEdit->setEnabled(!editing && model_->rowCount() > 0);
    switch (mode) {
    case Mode::Browse:
        lbMode->clear();
        showCurrentRow();
        break;
    case Mode::Edit:
        // The name in the message is the one shown when editing starts, since setMode(Edit) runs
        // before anything is typed.
        lbMode->setText(QStringLiteral("正在修改用户“%1”，改好后点“提交刷新”保存。").arg(edtUserName->text()));
        break;
    case Mode::Append:
        lbMode->setText(QStringLiteral("正在添加新用户（初始密码为空），填好后点“提交刷新”保存。"));
        break;
    }
}

void TfrmUserManage::addClick()
{
    // setMode comes first: it disables the grid and stops showCurrentRow, so the fields cleared
    // below stay empty.
    setMode(Mode::Append);
    edtUserName->clear();
    edtPasswd->clear();
    edtRemark->clear();
    // A role from the start, so that the new account can sign in.
    cbRoleName->setCurrentText(users::kEntryClerk);
    // The snapshot is taken after the fields are filled, so the preset role alone does not count
    // as an unsaved change on closing.
    editStart_.take();
    edtUserName->setFocus();
}

void TfrmUserManage::editClick()
{
    // With an empty list there is nothing to edit.
    if (currentRow() < 0)
        return;
    setMode(Mode::Edit);
    editStart_.take();
    edtUserName->setFocus();
}

bool TfrmUserManage::postClick()
{
    // In Browse the button only reloads, keeping the current account by its ID.
    if (mode_ == Mode::Browse) {
        openList(currentText(kIdColumn).toInt());
        return true;
    }
    users::UserRecord user;
    // A new account goes to saveUser with ID 0; an edited one carries the current row's ID.
    user.id = mode_ == Mode::Edit ? currentText(kIdColumn).toInt() : 0;
    user.userName = edtUserName->text();
    user.roleName = cbRoleName->currentText();
    user.remark = edtRemark->text();
    users::UserChange change;
    try {
        change = users::saveUser(context_.db(), user);
    } catch (const DatabaseError& error) {
        say(QStringLiteral("用户保存失败，错误=") + error.text());
        return false;
    }
    // On a refusal the window stays in the same mode with the input kept, so the name can be
    // corrected and posted again.
    if (!change.done) {
        context_.alert(change.refusal, QStringLiteral("提示"), false);
        edtUserName->setFocus();
        return false;
    }
    // Browse comes first, so openList enables Edit and showCurrentRow fills the fields from the
    // saved row.
    setMode(Mode::Browse);
    openList(change.id);
    return true;
}

QList<int> TfrmUserManage::selectedIds()
{
    QString keyList;
    QList<int> ids;
    // A result of 0 means nothing is selected. Otherwise keyList holds the IDs separated by
    // commas, and any key that is not a number is skipped.
    if (GridSelectedFetch(context_, DBGrid1, kIdColumn, QStringLiteral("NUM"), keyList) == 0)
        return ids;
    for (const QString& key : keyList.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool number = false;
        const int id = key.toInt(&number);
        if (number)
            ids << id;
    }
    return ids;
}

void TfrmUserManage::deleteSelectedClick()
{
    const QList<int> ids = selectedIds();
    // The selection is cleared before any question, so the rows are no longer picked whatever the
    // answer.
    DBGrid1->clearSelection();
    if (ids.isEmpty()) {
        context_.alert(QStringLiteral("没有选中任何要删除的用户"), QStringLiteral("提示"), false);
        return;
    }
    if (!context_.alert(QStringLiteral("用户删除将无法找回，用户处理的订单等数据并不会删除，确认删除这些用户吗？"),
                        QStringLiteral("删除确认"), true))
        return;
    users::UserChange change;
    try {
        // The sign-in switch goes along to deleteUsers, and whatever it refuses comes back as
        // change.refusal and is shown below.
        change = users::deleteUsers(context_.db(), ids, context_.switches().needLogin);
    } catch (const DatabaseError& error) {
        say(QStringLiteral("用户删除失败，错误=") + error.text());
        return;
    }
    if (!change.done) {
        context_.alert(change.refusal, QStringLiteral("提示"), false);
        return;
    }
    say(QString::number(change.count) + QStringLiteral("个用户删除成功！"));
    // No ID is passed because the deleted rows are gone, so the first row becomes current.
    openList();
}

void TfrmUserManage::resetPasswordsClick()
{
    // No columns means the list failed to load, and nothing can be selected.
    if (model_->columnCount() == 0)
        return;
    const QList<int> ids = selectedIds();
    DBGrid1->clearSelection();
    if (ids.isEmpty()) {
        context_.alert(QStringLiteral("没有选中任何重置的用户"), QStringLiteral("提示"), false);
        return;
    }
    if (!context_.alert(QStringLiteral("确定要重置选中用户的密码为空吗？"), QStringLiteral("确认"), true))
        return;
    users::UserChange change;
    try {
        change = users::resetPasswords(context_.db(), ids);
    } catch (const DatabaseError& error) {
        say(QStringLiteral("密码重置失败，错误=") + error.text());
        return;
    }
    say(QString::number(change.count) + QStringLiteral("个用户密码重置成功！"));
    // The current account stays current after the reload, and its password marker now shows the
    // reset.
    openList(currentText(kIdColumn).toInt());
}

void TfrmUserManage::modifyPasswordClick()
{
    // The ID is read before the dialog opens, because openList afterwards rebuilds the model.
    const int id = currentText(kIdColumn).toInt();
    TfrmModifyPassword dialog(context_, this);
    dialog.presetUserName(currentText(QStringLiteral("UserName")));
    dialog.exec();
    // The reload shows whether the account now has a password.
    openList(id);
}

void TfrmUserManage::reject()
{
    // Unsaved changes count only while editing. postClick is the save action offered, and its
    // result decides whether closing goes on.
    if (mayCloseWithEdits(context_.messages(), windowTitle(), mode_ != Mode::Browse && editStart_.changed(),
                          [this] { return postClick(); }))
        QDialog::reject();
}

void TfrmUserManage::done(int result)
{
    // The widths are saved on every close, whether the window is accepted or rejected.
    GridColsWidthSaveOnClose(context_, DBGrid1, objectName());
    QDialog::done(result);
}

void TfrmUserManage::say(const QString& text)
{
    context_.messages().show(text);
}

} // namespace slipcraft
