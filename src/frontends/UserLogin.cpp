/*
 * Builds the sign-in dialog and the start-up gate around it. The constructor lays out an editable
 * name list and a password box, and wires Enter and the two buttons to btLoginClick or reject.
 * Each show started by the program refills the names from the database. btLoginClick hands the
 * typed name and password to users::signIn; on success it stores the user and role in the shared
 * AppContext and accepts, and on failure refuse clears both and keeps the dialog open.
 * signInAtStart runs the dialog modally and treats a non-empty role as success, and
 * requireSignInAtStart schedules that check so that it runs from inside the event loop.
 */
#include "frontends/UserLogin.h"

#include "data/Database.h"
#include "context/AppContext.h"
#include "frontends/MainMDI.h"
#include "context/UserAccounts.h"
#include "context/UserMessages.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace slipcraft {

// Every widget is created with the dialog as its parent, so Qt deletes them with it; the member
// pointers do not own them.
TfrmUserLogin::TfrmUserLogin(AppContext& context, QWidget* parent)
    : QDialog(parent)
    , context_(context)
    , cbUserName(new QComboBox(this))
    , edtPasswd(new QLineEdit(this))
    , lbHint(new QLabel(QStringLiteral("(*初始密码为空)"), this))
    , btLogin(new QPushButton(QStringLiteral("登录"), this))
    , btCancel(new QPushButton(QStringLiteral("取消"), this))
{
    setObjectName(QStringLiteral("frmUserLogin"));
    setWindowTitle(kCaption);
    cbUserName->setObjectName(QStringLiteral("cbUserName"));
    edtPasswd->setObjectName(QStringLiteral("edtPasswd"));
    lbHint->setObjectName(QStringLiteral("lbHint"));
    btLogin->setObjectName(QStringLiteral("btLogin"));
    btCancel->setObjectName(QStringLiteral("btCancel"));

    cbUserName->setEditable(true);
    // With NoInsert a typed name is never added to the list, so the list only ever holds the names
    // read from the database.
    cbUserName->setInsertPolicy(QComboBox::NoInsert);
    // Name and password are capped at the same users::kMaxTyped length.
    cbUserName->lineEdit()->setMaxLength(users::kMaxTyped);
    cbUserName->setMinimumWidth(180);
    edtPasswd->setEchoMode(QLineEdit::Password);
    edtPasswd->setMaxLength(users::kMaxTyped);
    lbHint->setStyleSheet(QStringLiteral("color: gray;"));
    // Enter belongs to the boxes: in the name it moves on, in the password it signs in.
    for (QPushButton* command : {btLogin, btCancel})
        command->setAutoDefault(false);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("用户名："), cbUserName);
    fields->addRow(QStringLiteral("密  码："), edtPasswd);
    fields->addRow(QString(), lbHint);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btLogin);
    buttons->addWidget(btCancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->addLayout(fields);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // The size is fixed only after every row and button is in the layout; fixing it earlier would
    // freeze a smaller size hint.
    setFixedSize(sizeHint());

    // Enter in the name box only moves on to the password box; it does not sign in.
    connect(cbUserName->lineEdit(), &QLineEdit::returnPressed, this, [this] { edtPasswd->setFocus(); });
    connect(edtPasswd, &QLineEdit::returnPressed, this, &TfrmUserLogin::btLoginClick);
    connect(btLogin, &QPushButton::clicked, this, &TfrmUserLogin::btLoginClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmUserLogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when the window is
    // restored. Only a show started by the program refills the list, so a name being typed is not
    // wiped.
    if (event->spontaneous())
        return;
    fillUserNames();
    (cbUserName->count() > 0 ? static_cast<QWidget*>(edtPasswd) : cbUserName)->setFocus();
}

void TfrmUserLogin::fillUserNames()
{
    // Clearing first keeps repeated shows from listing every name twice.
    cbUserName->clear();
    try {
        cbUserName->addItems(users::userNames(context_.db()));
    } catch (const DatabaseError&) {
        context_.messages().show(QStringLiteral("数据库访问出错，请确认系统的完整性未被破坏~"));
    }
    if (cbUserName->count() > 0)
        cbUserName->setCurrentIndex(0);
}

void TfrmUserLogin::btLoginClick()
{
    users::SignInResult result;
    try {
        // currentText is the name as typed or as picked from the list.
        result = users::signIn(context_.db(), cbUserName->currentText(), edtPasswd->text());
    } catch (const std::runtime_error&) { // the database, or no memory for the digest
        // A sign-in that cannot be checked is answered like a wrong password, and refuse also
        // drops any current user and role.
        refuse(QStringLiteral("密码或用户名输入错误~"));
        return;
    }
    switch (result.outcome) {
    case users::SignInResult::NoUserName:
        context_.messages().show(QStringLiteral("请选择正确的用户名~"));
        cbUserName->setFocus();
        return;
    case users::SignInResult::Refused:
        refuse(QStringLiteral("用户名或密码输入错误~"));
        return;
    case users::SignInResult::SignedIn:
        break;
    }
    // The sign-in stands even when renewalError is set; that error is only written to the debug
    // output.
    if (!result.renewalError.isEmpty())
        context_.DebugOutN(QStringLiteral("UserLogin"), result.renewalError);
    context_.currentUserName = result.userName;
    context_.currentRoleName = result.roleName;
    // The password is cleared before accept, so it is gone if the same dialog is shown again.
    edtPasswd->clear();
    accept();
}

void TfrmUserLogin::refuse(const QString& text)
{
    // Clearing the role here is what makes signInAtStart report failure when the dialog is closed
    // after a refusal.
    context_.currentUserName.clear();
    context_.currentRoleName.clear();
    context_.messages().show(text);
    // Ready for another try.
    edtPasswd->selectAll();
    edtPasswd->setFocus();
}

bool signInAtStart(AppContext& context, QWidget* parent)
{
    // With the switch off no dialog is shown and the current user and role stay as they are.
    if (!context.switches().needLogin)
        return true;
    TfrmUserLogin dialog(context, parent);
    dialog.exec();
    // The dialog's own result is not consulted: whatever closed it, the start goes on exactly when
    // a role is set in the context.
    return !context.currentRoleName.isEmpty();
}

void requireSignInAtStart(Tfm_Main& window)
{
    // The lambda holds the window by reference; it runs later, from a timer or the window's
    // signal, while that window still exists.
    const auto ask = [&window] {
        if (!signInAtStart(window.context(), &window))
            QCoreApplication::exit(kSignInRefusedExitStatus);
        else
            window.afterSignIn();
    };
    // Ending the program works only from inside the event loop, so a tick that came while
    // the start was still busy is answered once the loop runs.
    if (window.context().timerTickCount >= 1)
        QTimer::singleShot(0, &window, ask);
    else
        QObject::connect(&window, &Tfm_Main::firstClockTick, &window, ask);
}

} // namespace slipcraft
