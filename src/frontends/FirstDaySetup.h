#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTableWidget;

namespace slipcraft {

class AppContext;

// "首次使用设置": the office's company, its bank accounts and the bill printer, asked on the
// first start of a new data file and from the system menu; finishing may print the
// alignment page of a bill type for calibration. Skipping stores nothing.
class TfrmFirstDay : public QDialog {
    Q_OBJECT

public:
    TfrmFirstDay(AppContext& context, QWidget* parent = nullptr);

    QLineEdit* edtCompany = nullptr;
    QTableWidget* gridAccounts = nullptr;
    QComboBox* cbPrinter = nullptr;
    QCheckBox* ckAlignmentPage = nullptr;
    QComboBox* cbBillType = nullptr;

    // "完成": stores the answers and closes; false (after the message) when they cannot be stored.
    bool finish();
    // "跳过": closes and is not offered again at start.
    void skip();

private:
    void addAccountRow();
    void printAlignmentPage();

    AppContext& context_;
};

} // namespace slipcraft
