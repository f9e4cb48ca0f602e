#include "templates/LayoutUndo.h"

#include "context/UserMessages.h"
#include "templates/LayoutDesign.h"
#include "templates/LayoutHistory.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QWidget>

#include <cmath>

namespace slipcraft {

namespace {

// The text a line edit held when its value was last stored (or when the cursor came in).
constexpr char kStoredText[] = "slipcraftStoredText";

enum class HistoryKey { None, Undo, Redo };

HistoryKey historyKey(const QKeyEvent* key)
{
    const Qt::KeyboardModifiers modifiers =
        key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    if (key->key() == Qt::Key_Z && modifiers == Qt::ControlModifier)
        return HistoryKey::Undo;
    if ((key->key() == Qt::Key_Y && modifiers == Qt::ControlModifier)
        || (key->key() == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier)))
        return HistoryKey::Redo;
    return HistoryKey::None;
}

// The field a key in the window is typed into: a spin box, an editable drop-down or a
// line edit; null for anything else.
QWidget* fieldOf(QWidget* widget)
{
    // The line edit inside a spin box or a drop-down types for it.
    if (qobject_cast<QLineEdit*>(widget) && widget->parentWidget()
        && (qobject_cast<QAbstractSpinBox*>(widget->parentWidget()) || qobject_cast<QComboBox*>(widget->parentWidget())))
        widget = widget->parentWidget();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
        return spin->isReadOnly() ? nullptr : spin;
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->isEditable() && combo->lineEdit() && !combo->lineEdit()->isReadOnly() ? combo : nullptr;
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return line->isReadOnly() ? nullptr : line;
    return nullptr;
}

QLineEdit* typedLine(QWidget* field)
{
    if (auto* combo = qobject_cast<QComboBox*>(field))
        return combo->lineEdit();
    return qobject_cast<QLineEdit*>(field);
}

// Whether the field holds typing that has not become its value yet; its own undo
// takes that back first.
bool typingNotStored(QWidget* field)
{
    if (auto* spin = qobject_cast<QSpinBox*>(field)) {
        bool ok = false;
        const int typed = spin->locale().toInt(spin->cleanText(), &ok);
        return !ok || typed != spin->value();
    }
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(field)) {
        bool ok = false;
        const double typed = spin->locale().toDouble(spin->cleanText(), &ok);
        return !ok || std::abs(typed - spin->value()) >= std::pow(10.0, -spin->decimals()) / 2;
    }
    if (QLineEdit* line = typedLine(field))
        return line->isUndoAvailable() && line->text() != line->property(kStoredText).toString();
    return false;
}

} // namespace

LayoutUndo::LayoutUndo(QWidget* window, LayoutHistory& history, UserMessages& messages,
                       QHash<QString, QString> captions, std::function<void(const QString&)> afterStep)
    : QObject(window)
    , window_(window)
    , history_(history)
    , messages_(messages)
    , captions_(std::move(captions))
    , afterStep_(std::move(afterStep))
    , undo_(new QAction(QStringLiteral("撤销"), window))
    , redo_(new QAction(QStringLiteral("重做"), window))
{
    undo_->setObjectName(QStringLiteral("acUndo"));
    undo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redo_->setObjectName(QStringLiteral("acRedo"));
    // Each key once: a key listed twice on one action is ambiguous and does nothing.
    redo_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    for (QAction* action : {undo_, redo_}) {
        action->setShortcutContext(Qt::WindowShortcut);
        window->addAction(action);
    }
    connect(undo_, &QAction::triggered, this, &LayoutUndo::undo);
    connect(redo_, &QAction::triggered, this, &LayoutUndo::redo);
    // The fields are children of the window made before and after this; the keys
    // reach them first, so they are watched where every event passes.
    qApp->installEventFilter(this);
    update();
}

void LayoutUndo::update()
{
    undo_->setEnabled(history_.canUndo());
    redo_->setEnabled(history_.canRedo());
}

void LayoutUndo::undo()
{
    QString text = describeChanges(history_.undoChanges(), captions_);
    if (text.isEmpty())
        text = history_.undoText();
    try {
        if (!history_.undo())
            return;
    } catch (const DatabaseError& error) {
        messages_.show(QStringLiteral("撤销失败：") + error.text(), QStringLiteral("提示"));
        return;
    }
    update();
    afterStep_(QStringLiteral("已撤销：") + text);
}

void LayoutUndo::redo()
{
    QString text = describeChanges(history_.redoChanges(), captions_);
    if (text.isEmpty())
        text = history_.redoText();
    try {
        if (!history_.redo())
            return;
    } catch (const DatabaseError& error) {
        messages_.show(QStringLiteral("重做失败：") + error.text(), QStringLiteral("提示"));
        return;
    }
    update();
    afterStep_(QStringLiteral("已重做：") + text);
}

bool LayoutUndo::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::FocusIn
        && type != QEvent::FocusOut)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window_)
        return false;
    QWidget* field = fieldOf(widget);
    if (!field)
        return false;
    QLineEdit* line = typedLine(field);
    if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
        // Leaving a line edit stores its text; coming in finds it stored.
        if (line)
            line->setProperty(kStoredText, line->text());
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::KeyPress && line && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        line->setProperty(kStoredText, line->text());
        return false;
    }
    if (historyKey(key) == HistoryKey::None || typingNotStored(field))
        return false;
    // Left unaccepted, the override lets the window's undo or redo have the key; a key
    // press that still comes (nothing to undo) must not undo the field's old typing.
    return true;
}

} // namespace slipcraft
