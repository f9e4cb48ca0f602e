#pragma once

#include "platform/spreadsheet/Workbook.h"
#include "imports/ImportLog.h"
#include "imports/ImportProgress.h"
#include "imports/ImportScene.h"

#include <QDialog>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace slipcraft {

class AppContext;

// Imports a spreadsheet as its import scene describes: the headings are matched to the
// scene's items, each data row becomes a row of the scene's table.
class TfrmImport : public QDialog {
    Q_OBJECT

public:
    // The window of the scene, which stays chosen.
    TfrmImport(AppContext& context, importing::Scene scene, QWidget* parent = nullptr);
    // The receivers' window, on the address book; the scene box offers the batch list too.
    explicit TfrmImport(AppContext& context, QWidget* parent = nullptr);

    importing::Scene scene() const;

    // The file chosen (or typed): false, after the message, when it cannot be read.
    bool openFile(const QString& path);
    // The start button: the counts of the import, or none when it did not run or failed.
    // The window stays open and says how the import ended.
    std::optional<importing::Counts> startImport();
    // The way to the desktop's viewer for the log; where it finds none, the window shows the
    // log itself.
    void setLogOpener(FileOpener opener) { logOpener_ = std::move(opener); }

    // The column box of an item (by its number in the scene); null for an item without one.
    QComboBox* itemBox(int item) const;
    // Null for a scene that takes the sheet the file opens on.
    QComboBox* sheetBox() const { return cbSheet; }
    QString statusText() const;

signals:
    // Rows were imported; the window stays open until the user closes it.
    void imported(const importing::Counts& counts);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void buildControls();
    QGroupBox* buildItems();
    QGroupBox* buildOptions();
    void showScene();
    void chooseFile();
    void fileTyped();
    void chooseSheet(int index);
    void loadSheet();
    QString entryOf(int column) const;
    void autoMatch();
    void applyFixedMode();
    QList<int> finishMatching() const;
    QCheckBox* option(const QString& name) const;
    bool ticked(const QString& name) const;
    importing::Options options() const;
    void openLog();
    QString logPath() const;
    void setRunning(bool running);

    AppContext& context_;
    // The scenes of this window and the one chosen.
    QList<const importing::ImportScene*> scenes_;
    const importing::ImportScene* scene_;
    std::optional<Workbook> workbook_;
    QString openedPath_;
    QList<importing::SheetColumn> columns_;
    QList<int> autoMatched_;
    bool running_ = false;
    std::unique_ptr<ImportProgress> progress_;
    FileOpener logOpener_ = openWithDesktop;

    QComboBox* cbScene = nullptr;
    QLineEdit* edtFile;
    QPushButton* btBrowse;
    QComboBox* cbSheet = nullptr;
    QPushButton* btRules = nullptr;
    QPushButton* btAutoMatch = nullptr;
    // The column boxes of every scene of the window, with their items.
    QList<std::pair<int, QComboBox*>> boxes_;
    QList<std::pair<const importing::ImportScene*, QGroupBox*>> ownPanels_;
    // The box of an item that every row may get one fixed value of instead.
    QCheckBox* ckFixed = nullptr;
    QComboBox* cbFixed = nullptr;
    int fixedItem_ = -1;
    QStringList fixedValues_;
    QList<QCheckBox*> options_;
    QPushButton* btStart;
    QPushButton* btStop;
    QPushButton* btLog;
    QPushButton* btClose;
    QProgressBar* progressBar;
    QLabel* lbSummary;
    QLabel* lbStatus;
};

} // namespace slipcraft
