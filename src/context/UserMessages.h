#pragma once

#include <QString>

namespace slipcraft {

// The one way logic tells the user something or asks a yes/no question. Windows show
// message boxes; command-line runs write to standard error; tests record.
class UserMessages {
public:
    enum class Icon { Information, Warning, Error };

    virtual ~UserMessages() = default;
    // An empty caption means the application title.
    virtual void show(const QString& text, const QString& caption = {}, Icon icon = Icon::Information) = 0;
    // Yes and No buttons; true exactly when Yes was chosen.
    virtual bool ask(const QString& text, const QString& caption = {}, Icon icon = Icon::Information) = 0;

    enum class Answer { Yes, No, Cancel };
    // Yes, No and Cancel buttons, for a question whose Cancel leaves everything as it was
    // (closing a changed bill). Without its own buttons a front end answers as ask() does.
    virtual Answer choose(const QString& text, const QString& caption = {}, Icon icon = Icon::Information)
    {
        return ask(text, caption, icon) ? Answer::Yes : Answer::No;
    }
};

// For runs without windows: every message becomes one line on standard error;
// every question is answered No.
class ConsoleMessages final : public UserMessages {
public:
    void show(const QString& text, const QString& caption, Icon icon) override;
    bool ask(const QString& text, const QString& caption, Icon icon) override;
};

} // namespace slipcraft
