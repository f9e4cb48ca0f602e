#pragma once

#include "context/UserMessages.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Records what the logic would have shown; answers questions with preset answers.
class RecordingMessages final : public slipcraft::UserMessages {
public:
    struct Message {
        QString text;
        QString caption;
        Icon icon;
        bool question;
    };

    void show(const QString& text, const QString& caption, Icon icon) override;
    bool ask(const QString& text, const QString& caption, Icon icon) override;
    // Records a question like ask(); answers choice when set, else Yes or No as answer says.
    Answer choose(const QString& text, const QString& caption, Icon icon) override;

    // The texts shown, in order.
    QStringList texts() const;

    QList<Message> messages;
    // Answers to the next questions in turn; once they are used up, answer.
    QList<bool> answers;
    bool answer = false;
    std::optional<Answer> choice;
};
