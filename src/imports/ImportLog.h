#pragma once

#include <QDialog>

#include <functional>

class QPlainTextEdit;

namespace slipcraft {

// Opens a file in the desktop's viewer for its kind: false when the desktop has none.
using FileOpener = std::function<bool(const QString& path)>;
bool openWithDesktop(const QString& path);

// The import log, read-only, in a window of the program's own.
class TfrmImportLog : public QDialog {
    Q_OBJECT

public:
    explicit TfrmImportLog(QWidget* parent = nullptr);

    // Reads the log again; a log that is not there reads as empty.
    void load(const QString& path);
    QString text() const;

private:
    QPlainTextEdit* memLog;
};

// Shows the import log: through opener, or, when that finds no viewer, in the program's
// own window, one for each window that asks.
void showImportLog(QWidget* parent, const QString& path, const FileOpener& opener);

} // namespace slipcraft
