/*
 * Tells whether a window's input boxes changed since a stored moment, and asks before such a
 * window closes. FieldSnapshot reads its widgets into one string each. take() keeps that list, and
 * changed() reads again and compares; the constructor and setFields take at once.
 * mayCloseWithEdits gets the changed flag and a save callback and turns the user's Yes, No or
 * Cancel into whether the window may close.
 */
#include "widgets/UnsavedEdits.h"

#include "context/UserMessages.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace slipcraft {

FieldSnapshot::FieldSnapshot(QList<QWidget*> fields)
    : fields_(std::move(fields))
{
    take();
}

void FieldSnapshot::setFields(QList<QWidget*> fields)
{
    fields_ = std::move(fields);
    take();
}

void FieldSnapshot::take()
{
    taken_ = read();
}

bool FieldSnapshot::changed() const
{
    // Compared position by position. A widget of any type not handled in read() gives an empty
    // string each time, so it never counts as changed.
    return read() != taken_;
}

QStringList FieldSnapshot::read() const
{
    QStringList values;
    for (const QWidget* field : fields_) {
        if (const auto* edit = qobject_cast<const QLineEdit*>(field))
            values << edit->text();
        else if (const auto* combo = qobject_cast<const QComboBox*>(field))
            values << combo->currentText();
        else if (const auto* text = qobject_cast<const QPlainTextEdit*>(field))
            values << text->toPlainText();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(field))
            values << (button->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        else
            values << QString();
    }
    return values;
}

bool mayCloseWithEdits(UserMessages& messages, const QString& caption, bool changed,
                       const std::function<bool()>& save)
{
    if (!changed)
        return true;
    switch (messages.choose(QStringLiteral("资料已修改，是否保存？"), caption, UserMessages::Icon::Warning)) {
    case UserMessages::Answer::Yes:
        return save();
    case UserMessages::Answer::No:
        return true;
    case UserMessages::Answer::Cancel:
        break;
    }
    return false;
}

} // namespace slipcraft
