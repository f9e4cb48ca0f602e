/*
 * Edits the currency list: a table of names with their short codes, plus name and code fields and
 * add, change and delete buttons. CurrencyList list_ holds the data and answers each change with
 * an EditorReply, which say shows with an icon chosen by its outcome. chosen_ holds the name last
 * picked in the table. Every change is keyed on it, and fillList uses it to pick that row again
 * after a refresh. filled_ records the field texts after each pick or accepted change, so that
 * reject can tell whether typed text would be lost and offer to save it through saveTyped.
 */
#include "dictionaries/Com.h"

#include "context/AppContext.h"
#include "context/UserMessages.h"
#include "wording/Functions.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace slipcraft {

TfrmCom::TfrmCom(AppContext& context, QWidget* parent)
    : QDialog(parent)
    , context_(context)
    , list_(context.db())
    , lvCoins(new QTableWidget(0, 2, this))
    , edtName(new QLineEdit(this))
    , edtAbbr(new QLineEdit(this))
    , btAdd(new QPushButton(QStringLiteral("增加"), this))
    , btModify(new QPushButton(QStringLiteral("修改"), this))
    , btDelete(new QPushButton(QStringLiteral("删除"), this))
{
    setObjectName(QStringLiteral("frmCom"));
    setWindowTitle(QStringLiteral("币种设置"));
    lvCoins->setObjectName(QStringLiteral("lvCoins"));
    edtName->setObjectName(QStringLiteral("edtName"));
    edtAbbr->setObjectName(QStringLiteral("edtAbbr"));
    btAdd->setObjectName(QStringLiteral("btAdd"));
    btModify->setObjectName(QStringLiteral("btModify"));
    btDelete->setObjectName(QStringLiteral("btDelete"));

    // Input is capped at 8 characters for a name and 3 for a code.
    edtName->setMaxLength(8);
    edtAbbr->setMaxLength(3);
    lvCoins->setHorizontalHeaderLabels({QStringLiteral("币种"), QStringLiteral("缩写")});
    lvCoins->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    lvCoins->verticalHeader()->hide();
    // Rows are chosen in the table but edited only in the fields below.
    lvCoins->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvCoins->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvCoins->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("币种名称："), edtName);
    fields->addRow(QStringLiteral("币种简码："), edtAbbr);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {btAdd, btModify, btDelete})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvCoins, 1);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    resize(360, 420);
    // Enter in a field must not press whichever button happens to be the default.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);

    connect(lvCoins, &QTableWidget::itemSelectionChanged, this, &TfrmCom::lvCoinsClick);
    connect(btAdd, &QPushButton::clicked, this, &TfrmCom::btAddClick);
    connect(btModify, &QPushButton::clicked, this, &TfrmCom::btModifyClick);
    connect(btDelete, &QPushButton::clicked, this, &TfrmCom::btDeleteClick);
    // The snapshot starts with the fields empty, so text typed before any pick counts as an edit.
    filled_.setFields({edtName, edtAbbr});
}

void TfrmCom::reject()
{
    // filled_.changed() decides whether to ask; the dialog closes only when mayCloseWithEdits
    // agrees, which can mean saveTyped succeeded.
    if (mayCloseWithEdits(context_.messages(), windowTitle(), filled_.changed(), [this] { return saveTyped(); }))
        QDialog::reject();
}

bool TfrmCom::saveTyped()
{
    // The name is compared after trimming, so " 甲 " still counts as the chosen "甲" and changes its
    // code instead of adding a currency.
    if (!chosen_.isEmpty() && trimText(edtName->text()) == chosen_)
        return btModifyClick();
    return btAddClick();
}

void TfrmCom::showEvent(QShowEvent* event)
{
    // Reloaded on each show, so changes made elsewhere while the dialog was hidden are listed.
    list_.reload();
    fillList();
    QDialog::showEvent(event);
}

void TfrmCom::fillList()
{
    // Without the blocker, selectRow would fire lvCoinsClick and overwrite what is typed in the
    // fields.
    const QSignalBlocker blocker(lvCoins);
    const QList<Currency>& currencies = list_.currencies();
    lvCoins->setRowCount(int(currencies.size()));
    for (int row = 0; row < currencies.size(); ++row) {
        lvCoins->setItem(row, 0, new QTableWidgetItem(currencies[row].name));
        lvCoins->setItem(row, 1, new QTableWidgetItem(currencies[row].abbreviation));
        // Picks the chosen row again after a refresh; no row matches once it has been deleted.
        if (currencies[row].name == chosen_)
            lvCoins->selectRow(row);
    }
}

void TfrmCom::lvCoinsClick()
{
    const QList<QTableWidgetItem*> selected = lvCoins->selectedItems();
    if (selected.isEmpty())
        return;
    // The name is read from column 0 of the selected row, whichever cell was clicked; the code
    // comes from the list, not the table.
    chosen_ = lvCoins->item(selected.first()->row(), 0)->text();
    edtName->setText(chosen_);
    edtAbbr->setText(list_.abbreviationOf(chosen_));
    // Taking the snapshot here means a freshly picked currency is not counted as an unsaved edit.
    filled_.take();
}

void TfrmCom::say(const EditorReply& reply)
{
    UserMessages::Icon icon = UserMessages::Icon::Information;
    // Refused shows as a warning and Failed as an error; any other outcome is information.
    if (reply.outcome == EditorReply::Refused)
        icon = UserMessages::Icon::Warning;
    else if (reply.outcome == EditorReply::Failed)
        icon = UserMessages::Icon::Error;
    context_.messages().show(reply.text, reply.caption, icon);
}

bool TfrmCom::btAddClick()
{
    // The raw field texts are passed, so trimming and checks are left to CurrencyList.
    const EditorReply reply = list_.add(edtName->text(), edtAbbr->text());
    if (reply.outcome == EditorReply::Done) {
        fillList();
        filled_.take();
    }
    say(reply);
    return reply.outcome == EditorReply::Done;
}

bool TfrmCom::btModifyClick()
{
    // chosen_ identifies the currency to change; the typed name goes along so the list can refuse
    // a rename.
    const EditorReply reply = list_.changeAbbreviation(chosen_, edtName->text(), edtAbbr->text());
    // The name is not the thing to change here: put the chosen one back.
    if (reply.outcome == EditorReply::Refused && !chosen_.isEmpty() && trimText(edtName->text()) != chosen_)
        edtName->setText(chosen_);
    // Only an accepted change refreshes the table and moves the snapshot; a refused one keeps the
    // typed text as an edit.
    if (reply.outcome == EditorReply::Done) {
        fillList();
        filled_.take();
    }
    say(reply);
    return reply.outcome == EditorReply::Done;
}

bool TfrmCom::btDeleteClick()
{
    // An empty chosen_ is passed as it is, and the list's reply tells the user.
    const EditorReply reply = list_.remove(chosen_);
    if (reply.outcome == EditorReply::Done) {
        // The fields are emptied before the snapshot is taken, so the deleted name does not count
        // as an unsaved edit.
        chosen_.clear();
        edtName->clear();
        edtAbbr->clear();
        fillList();
        filled_.take();
    }
    say(reply);
    return reply.outcome == EditorReply::Done;
}

} // namespace slipcraft
