/*
 * Records every show, ask and choose call in messages, marking ask and choose as questions.
 * Questions are answered from the answers queue first, then by answer, and choose returns choice
 * instead whenever it is set. texts lists the recorded texts in order.
 */
#include "RecordingMessages.h"

void RecordingMessages::show(const QString& text, const QString& caption, Icon icon)
{
    messages.append({text, caption, icon, false});
}

bool RecordingMessages::ask(const QString& text, const QString& caption, Icon icon)
{
    messages.append({text, caption, icon, true});
    // takeFirst consumes queued answers in order, so each answer serves one question; once the
    // queue is empty, answer is repeated for every later question.
    return answers.isEmpty() ? answer : answers.takeFirst();
}

RecordingMessages::Answer RecordingMessages::choose(const QString& text, const QString& caption, Icon icon)
{
    messages.append({text, caption, icon, true});
    if (choice)
        return *choice;
    return (answers.isEmpty() ? answer : answers.takeFirst()) ? Answer::Yes : Answer::No;
}

QStringList RecordingMessages::texts() const
{
    QStringList shown;
    for (const Message& message : messages)
        shown << message.text;
    return shown;
}
