#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace slipcraft {

class UserMessages;

// What a window's boxes held at one moment, to tell later whether the user has typed
// since. Knows line edits, combo boxes (their text), plain text boxes and check boxes.
class FieldSnapshot {
public:
    explicit FieldSnapshot(QList<QWidget*> fields = {});

    void setFields(QList<QWidget*> fields);
    // Remembers what the boxes hold now.
    void take();
    bool changed() const;

private:
    QStringList read() const;

    QList<QWidget*> fields_;
    QStringList taken_;
};

// The question before a window with unsaved typing closes: Yes saves and lets the window
// close only when the save went through, No lets it close and drops the typing, Cancel
// keeps it open. Without changes it closes without a question. True when it may close.
bool mayCloseWithEdits(UserMessages& messages, const QString& caption, bool changed,
                       const std::function<bool()>& save);

} // namespace slipcraft
