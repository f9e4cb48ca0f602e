/*
 * Checks that five editor windows ask before closing would lose typed data. kEditors tells each
 * test how to open a window, type into it, see the typing and count it in the database.
 * escapeCases pairs every editor with no typing or with typing followed by one of three answers,
 * and CloseButtonsAsk runs once per editor. RecordingMessages records the questions, and its
 * choice sets the answer: Cancel keeps the window open with the typing, No closes without storing,
 * Yes closes and stores one row.
 */
#include "WindowProbe.h"
#include "RecordingMessages.h"
#include "TempHome.h"

#include "data/Database.h"
#include "dictionaries/Com.h"
#include "dictionaries/DMConfig.h"
#include "dictionaries/SsSet.h"
#include "parties/PersonInfo.h"
#include "context/AppContext.h"
#include "frontends/UserManage.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>
#include <ostream>

using namespace slipcraft;

namespace {

// Every editor must ask with exactly this text, using its window title as the caption.
const QString kQuestion = QStringLiteral("资料已修改，是否保存？");

// One editor window and what a user types into it.
struct Editor {
    const char* name;
    std::function<std::unique_ptr<QDialog>(AppContext&)> open;
    // Types what closing would lose; returns the box that has the focus afterwards.
    std::function<QWidget*(QDialog&)> type;
    // Whether the window still shows the typing.
    std::function<bool(const QDialog&)> showsTyping;
    // How often the database holds the typing.
    std::function<int(Database&)> stored;
    // The window's own button that closes it, if it has one.
    const char* closeButton = nullptr;
};

int count(Database& db, const char* sql)
{
    return db.scalar(QString::fromUtf8(sql)).toInt();
}

// Focuses the box first so the keys reach it and a later Escape is sent through it. fromLatin1
// suffices because every typed text is ASCII.
QLineEdit* typeInto(QDialog& window, const char* box, const char* text)
{
    auto* edit = child<QLineEdit>(window, box);
    edit->setFocus();
    QTest::keyClicks(edit, QString::fromLatin1(text));
    return edit;
}

// Looks only in column 2, from row 0, for one exact display match.
bool gridHolds(const QDialog& window, const QString& value)
{
    const QAbstractItemModel* model = child<QTableView>(window, "DBGrid1")->model();
    return !model->match(model->index(0, 2), Qt::DisplayRole, value, 1, Qt::MatchExactly).isEmpty();
}

// UserManager and ProvinceEditor press Add before typing so their boxes take a new entry. Only the
// first two entries name a close button of their own.
const Editor kEditors[] = {
    {"UnitEditor",
     [](AppContext& context) { return std::make_unique<Tfrm_PersonInfo>(context); },
     [](QDialog& window) -> QWidget* { return typeInto(window, "edtName", "Acme Ltd"); },
     [](const QDialog& window) { return child<QLineEdit>(window, "edtName")->text() == QLatin1String("Acme Ltd"); },
     [](Database& db) { return count(db, "select count(*) from CKPersonalInfoTable where 全称='Acme Ltd'"); },
     "btClose"},
    {"UserManager",
     [](AppContext& context) { return std::make_unique<TfrmUserManage>(context); },
     [](QDialog& window) -> QWidget* {
         click(window, "btAdd");
         return typeInto(window, "edtUserName", "zhao6");
     },
     [](const QDialog& window) { return child<QLineEdit>(window, "edtUserName")->text() == QLatin1String("zhao6"); },
     [](Database& db) { return count(db, "select count(*) from UserTable where UserName='zhao6'"); },
     "btClose"},
    {"DictionaryEditor",
     [](AppContext& context) { return std::make_unique<Tfm_DMConfig>(context); },
     [](QDialog& window) -> QWidget* {
         // Add opens an inline editor in the grid's viewport. Return commits the typed value, and
         // the grid is returned so Escape goes to it.
         click(window, "btAdd");
         auto* grid = child<QTableView>(window, "DBGrid1");
         auto* cell = grid->viewport()->findChild<QLineEdit*>();
         EXPECT_NE(cell, nullptr);
         if (cell) {
             cell->selectAll();
             QTest::keyClicks(cell, QStringLiteral("Fresh"));
             QTest::keyClick(cell, Qt::Key_Return);
         }
         return grid;
     },
     [](const QDialog& window) { return gridHolds(window, QStringLiteral("Fresh")); },
     [](Database& db) { return count(db, "select count(*) from DMTable where DMValue='Fresh'"); }},
    {"CurrencyEditor",
     [](AppContext& context) { return std::make_unique<TfrmCom>(context); },
     [](QDialog& window) -> QWidget* {
         typeInto(window, "edtName", "Rand");
         return typeInto(window, "edtAbbr", "ZAR");
     },
     [](const QDialog& window) { return child<QLineEdit>(window, "edtName")->text() == QLatin1String("Rand"); },
     [](Database& db) { return count(db, "select count(*) from coins where 币种='Rand' and 缩写='ZAR'"); }},
    {"ProvinceEditor",
     [](AppContext& context) { return std::make_unique<TfrmSsSet>(context); },
     [](QDialog& window) -> QWidget* {
         click(window, "btAdd");
         return typeInto(window, "edtCity", "Newtown");
     },
     [](const QDialog& window) { return child<QLineEdit>(window, "edtCity")->text() == QLatin1String("Newtown"); },
     [](Database& db) { return count(db, "select count(*) from DMTable2 where 二级代码='Newtown'"); }},
};

// Nothing typed, or typed and then one of the three answers.
enum class Typing { None, Cancel, No, Yes };

struct EscapeCase {
    const Editor* editor;
    Typing typing;
};

void PrintTo(const Editor* editor, std::ostream* out)
{
    *out << editor->name;
}

void PrintTo(const EscapeCase& escape, std::ostream* out)
{
    *out << escape.editor->name << " typing " << int(escape.typing);
}

std::string escapeCaseName(const ::testing::TestParamInfo<EscapeCase>& info)
{
    // Indexed by Typing, so the names must stay in the order None, Cancel, No, Yes.
    static const char* const answers[] = {"Untouched", "TypedThenCancel", "TypedThenNo", "TypedThenYes"};
    return std::string(info.param.editor->name) + "_" + answers[int(info.param.typing)];
}

std::vector<EscapeCase> escapeCases()
{
    std::vector<EscapeCase> cases;
    // Five editors times four typings give 20 cases.
    for (const Editor& editor : kEditors)
        for (Typing typing : {Typing::None, Typing::Cancel, Typing::No, Typing::Yes})
            cases.push_back({&editor, typing});
    return cases;
}

class EditorWindowTest {
protected:
    // Each test gets a fresh database, so stored counts start at 0.
    EditorWindowTest() { home.createDatabase(); }

    // The questions asked, as text and caption.
    QStringList questions() const
    {
        QStringList asked;
        for (const RecordingMessages::Message& message : messages.messages) {
            if (message.question)
                asked << message.text + QLatin1Char('|') + message.caption;
        }
        return asked;
    }

    TempHome home;
    RecordingMessages messages;
    AppContext context{home.runPath(), messages};
};

class EscapeClosesEditor : public EditorWindowTest, public ::testing::TestWithParam<EscapeCase> {};

} // namespace

TEST_P(EscapeClosesEditor, AsksOnlyWhenTypingWouldBeLost)
{
    const Editor& editor = *GetParam().editor;
    const Typing typing = GetParam().typing;
    std::unique_ptr<QDialog> window = editor.open(context);
    window->show();
    const QString caption = window->windowTitle();

    // With no typing, Escape goes to the window itself.
    QWidget* box = window.get();
    if (typing != Typing::None) {
        box = editor.type(*window);
        messages.choice = typing == Typing::Yes ? UserMessages::Answer::Yes
                          : typing == Typing::No ? UserMessages::Answer::No
                                                 : UserMessages::Answer::Cancel;
    }
    QTest::keyClick(box, Qt::Key_Escape);

    // One question only when something was typed, and its caption must equal the window title read
    // before typing.
    EXPECT_EQ(questions(), typing == Typing::None ? QStringList() : QStringList{kQuestion + QLatin1Char('|') + caption});
    EXPECT_EQ(window->isVisible(), typing == Typing::Cancel);
    if (typing == Typing::Cancel)
        EXPECT_TRUE(editor.showsTyping(*window));
    // Only a Yes answer stores the typing, and exactly once.
    EXPECT_EQ(editor.stored(context.db()), typing == Typing::Yes ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Editors, EscapeClosesEditor, ::testing::ValuesIn(escapeCases()), escapeCaseName);

namespace {

class CloseButtonsAsk : public EditorWindowTest, public ::testing::TestWithParam<const Editor*> {};

std::string editorName(const ::testing::TestParamInfo<const Editor*>& info)
{
    return info.param->name;
}

std::vector<const Editor*> editors()
{
    std::vector<const Editor*> all;
    for (const Editor& editor : kEditors)
        all.push_back(&editor);
    return all;
}

} // namespace

// The window frame's close button and the window's own one ask as Escape does.
TEST_P(CloseButtonsAsk, LikeEscape)
{
    const Editor& editor = *GetParam();
    std::unique_ptr<QDialog> window = editor.open(context);
    window->show();
    editor.type(*window);
    messages.choice = UserMessages::Answer::Cancel;

    // A Cancel answer makes close() return false. The window's own button asks again, giving two
    // questions where it exists and one otherwise.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    if (editor.closeButton) {
        click(*window, editor.closeButton);
        EXPECT_TRUE(window->isVisible());
    }
    EXPECT_EQ(questions().size(), editor.closeButton ? 2 : 1);
    EXPECT_TRUE(editor.showsTyping(*window));

    // Answering No lets close() succeed without storing anything.
    messages.choice = UserMessages::Answer::No;
    EXPECT_TRUE(window->close());
    EXPECT_EQ(editor.stored(context.db()), 0);
}

INSTANTIATE_TEST_SUITE_P(Editors, CloseButtonsAsk, ::testing::ValuesIn(editors()), editorName);
