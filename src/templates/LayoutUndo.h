#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QWidget;

namespace slipcraft {

class LayoutHistory;
class UserMessages;

// The undo and redo commands of a layout window over its own history: Ctrl+Z undoes,
// Ctrl+Y and Ctrl+Shift+Z redo, also while the cursor stands in a field whose value
// has been stored (a field with typing not yet stored undoes the typing first). After
// each step the window shows the rows again and is told what changed, as
// "已撤销：" / "已重做：" + item, field caption and old → new.
class LayoutUndo : public QObject {
    Q_OBJECT

public:
    // captions: the window's field captions by column name.
    LayoutUndo(QWidget* window, LayoutHistory& history, UserMessages& messages, QHash<QString, QString> captions,
               std::function<void(const QString& done)> afterStep);

    QAction* undoAction() const { return undo_; }
    QAction* redoAction() const { return redo_; }
    // Follows the history after a change was kept.
    void update();
    void undo();
    void redo();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    LayoutHistory& history_;
    UserMessages& messages_;
    QHash<QString, QString> captions_;
    std::function<void(const QString&)> afterStep_;
    QAction* undo_;
    QAction* redo_;
};

} // namespace slipcraft
