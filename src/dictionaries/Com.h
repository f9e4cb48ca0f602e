#pragma once

#include "dictionaries/CurrencyList.h"
#include "widgets/UnsavedEdits.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace slipcraft {

class AppContext;

// Currencies and the short signs printed before amounts.
class TfrmCom : public QDialog {
    Q_OBJECT

public:
    explicit TfrmCom(AppContext& context, QWidget* parent = nullptr);

    // Asks before a typed name or short sign is dropped.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillList();
    void lvCoinsClick();
    // Each true when the list took the change.
    bool btAddClick();
    bool btModifyClick();
    bool btDeleteClick();
    // The chosen currency's sign when its name is still in the field, else a new currency.
    bool saveTyped();
    void say(const EditorReply& reply);

    AppContext& context_;
    CurrencyList list_;
    QString chosen_;
    // The fields as the list last filled or emptied them.
    FieldSnapshot filled_;

    QTableWidget* lvCoins;
    QLineEdit* edtName;
    QLineEdit* edtAbbr;
    QPushButton* btAdd;
    QPushButton* btModify;
    QPushButton* btDelete;
};

} // namespace slipcraft
