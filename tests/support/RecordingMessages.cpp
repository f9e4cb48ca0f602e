#include "RecordingMessages.h"

void RecordingMessages::show(const QString& text, const QString& caption, Icon icon)
{
    messages.append({text, caption, icon, false});
}

bool RecordingMessages::ask(const QString& text, const QString& caption, Icon icon)
{
    messages.append({text, caption, icon, true});
    return answer;
}

RecordingMessages::Answer RecordingMessages::choose(const QString& text, const QString& caption, Icon icon)
{
    messages.append({text, caption, icon, true});
    return choice.value_or(answer ? Answer::Yes : Answer::No);
}

QStringList RecordingMessages::texts() const
{
    QStringList shown;
    for (const Message& message : messages)
        shown << message.text;
    return shown;
}
