/*
 * Checks getControlValue, which finds a control by name and returns its value as text, and
 * WriteToJEGrid, which writes digitBoxValues into a form's digit boxes. The lookup ignores case,
 * searches the given panel first and then the form that owns it, skips hidden controls, and logs
 * each miss into numbered debugEntry slots in the order the misses happen. Control kinds it does
 * not handle raise a message naming the class. Each test builds its widgets under the fixture's
 * unshown form and the "pnlCheck" panel inside it.
 */
#include "EntryFixture.h"

#include "entry/ControlValues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>

#include <functional>

using namespace slipcraft;

namespace {

// Fixture owning a plain form with a panel; add creates a named child, so each test can lay out
// controls by name.
class ControlValuesTest : public EntryFixture {
protected:
    template <class Control>
    Control* add(QWidget* parent, const QString& name)
    {
        auto* control = new Control(parent);
        control->setObjectName(name);
        return control;
    }

    // Declared before panel so it already exists when panel's initializer parents the panel to it.
    QWidget form;
    QWidget* panel = add<QWidget>(&form, QStringLiteral("pnlCheck"));
};

} // namespace

TEST_F(ControlValuesTest, ReadsEachKindOfControl)
{
    // Each case builds one kind of control under the panel, then gives the text expected from it
    // and the first message expected, if any.
    struct Case {
        const char* label;
        std::function<QWidget*(QWidget*)> make;
        QString value;
        QString message;
    };
    const Case cases[] = {
        {"line edit", [](QWidget* p) { return new QLineEdit(QStringLiteral(" 收款人 "), p); }, QStringLiteral(" 收款人 "), {}},
        {"multi-line edit", [](QWidget* p) { return new QPlainTextEdit(QStringLiteral("第一行\n第二行"), p); },
         QStringLiteral("第一行\n第二行"), {}},
        {"rich edit as plain text", [](QWidget* p) { return new QTextEdit(QStringLiteral("<b>粗</b>体"), p); },
         QStringLiteral("粗体"), {}},
        {"drop-down",
         [](QWidget* p) {
             auto* combo = new QComboBox(p);
             combo->addItems({QStringLiteral("人民币"), QStringLiteral("美元")});
             combo->setCurrentIndex(1);
             return combo;
         },
         QStringLiteral("美元"), {}},
        {"label", [](QWidget* p) { return new QLabel(QStringLiteral("标签"), p); }, QStringLiteral("标签"), {}},
        {"picture",
         [](QWidget* p) {
             auto* label = new QLabel(p);
             QPixmap picture(4, 4);
             picture.fill(Qt::blue);
             label->setPixmap(picture);
             return label;
         },
         QStringLiteral("QPixmap"), {}},
        {"ticked",
         [](QWidget* p) {
             auto* box = new QCheckBox(QStringLiteral("现金"), p);
             box->setChecked(true);
             return box;
         },
         QStringLiteral("√"), {}},
        {"not ticked", [](QWidget* p) { return new QCheckBox(QStringLiteral("现金"), p); }, QString(), {}},
        {"unsupported", [](QWidget* p) { return new QSpinBox(p); }, QString(),
         QStringLiteral("QSpinBoxtype not suported(getControlValue)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        messages.messages.clear();
        QWidget* control = c.make(panel);
        // Renamed to zdValue but looked up as ZDVALUE, so each case also checks that name matching
        // ignores case.
        control->setObjectName(QStringLiteral("zdValue"));
        EXPECT_EQ(getControlValue(context, panel, QStringLiteral("ZDVALUE")), c.value);
        // Only the first message is compared; each case starts with the list cleared.
        EXPECT_EQ(messages.messages.isEmpty() ? QString() : messages.messages[0].text, c.message);
        // Deleted so the next case's control is the only zdValue under the panel.
        delete control;
    }
}

// A form that was never shown still prints; what it hides does not.
TEST_F(ControlValuesTest, HiddenControlsGiveNothing)
{
    add<QLineEdit>(panel, QStringLiteral("zdShown"))->setText(QStringLiteral("显示"));
    add<QLineEdit>(panel, QStringLiteral("zdHidden"))->setText(QStringLiteral("隐藏"));
    // Hidden directly, while zdInGroup below is hidden only through its parent group.
    panel->findChild<QWidget*>(QStringLiteral("zdHidden"))->hide();
    QWidget* group = add<QWidget>(panel, QStringLiteral("grpOuter"));
    add<QLineEdit>(group, QStringLiteral("zdInGroup"))->setText(QStringLiteral("组内"));
    group->hide();

    // The form is not on screen, yet the shown control still gives its text: only controls that
    // are themselves hidden, or sit inside a hidden parent, give nothing.
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(getControlValue(context, panel, QStringLiteral("zdShown")), QStringLiteral("显示"));
    EXPECT_EQ(getControlValue(context, panel, QStringLiteral("zdHidden")), QString());
    EXPECT_EQ(getControlValue(context, panel, QStringLiteral("zdInGroup")), QString());

    form.show();
    EXPECT_EQ(getControlValue(context, panel, QStringLiteral("zdShown")), QStringLiteral("显示"));
    EXPECT_EQ(getControlValue(context, panel, QStringLiteral("zdHidden")), QString());
    // Hidden controls return empty without being logged as not found.
    EXPECT_EQ(debugEntry(QStringLiteral("getControlValue-1")), QString());
}

// The panel first, then the form that owns it; never another window's controls.
TEST_F(ControlValuesTest, LooksInThePanelThenItsForm)
{
    QMdiArea area;
    auto* cheque = new QWidget;
    QWidget* chequePanel = add<QWidget>(cheque, QStringLiteral("pnlCheck"));
    add<QLineEdit>(chequePanel, QStringLiteral("zdInComp"))->setText(QStringLiteral("面板里"));
    // The same name is used inside the panel and directly on the form, to show which one wins.
    add<QLineEdit>(cheque, QStringLiteral("zdInComp"))->setText(QStringLiteral("窗体上"));
    add<QLineEdit>(cheque, QStringLiteral("zdOnForm"))->setText(QStringLiteral("只在窗体上"));
    area.addSubWindow(cheque);
    auto* other = new QWidget;
    add<QLineEdit>(other, QStringLiteral("zdElsewhere"))->setText(QStringLiteral("别的窗口"));
    // A second subwindow holds a control the lookup must never reach.
    area.addSubWindow(other);

    // The panel's control wins over the form's one with the same name.
    EXPECT_EQ(getControlValue(context, chequePanel, QStringLiteral("ZDINCOMP")), QStringLiteral("面板里"));
    // A name missing from the panel is found on the owning form, with case ignored.
    EXPECT_EQ(getControlValue(context, chequePanel, QStringLiteral("zdonform")), QStringLiteral("只在窗体上"));
    EXPECT_EQ(getControlValue(context, cheque, QStringLiteral("zdOnForm")), QStringLiteral("只在窗体上"));
    EXPECT_EQ(getControlValue(context, chequePanel, QStringLiteral("zdElsewhere")), QString());
    // The other window's control is not found, and the miss is logged in the first slot.
    EXPECT_EQ(debugEntry(QStringLiteral("getControlValue-1")), QStringLiteral("zdElsewhere=nil  not found."));
}

TEST_F(ControlValuesTest, NothingToLookUp)
{
    // An empty name or a null panel returns empty without logging, so only the two real misses
    // fill slots 1 and 2 and slot 3 stays empty.
    EXPECT_EQ(getControlValue(context, panel, QString()), QString());
    EXPECT_EQ(getControlValue(context, nullptr, QStringLiteral("zdJE")), QString());
    EXPECT_EQ(getControlValue(context, panel, QStringLiteral("zdJE")), QString());
    EXPECT_EQ(getControlValue(context, panel, QStringLiteral("zdRQ")), QString());
    EXPECT_EQ(debugEntry(QStringLiteral("getControlValue-1")), QStringLiteral("zdJE=nil  not found."));
    EXPECT_EQ(debugEntry(QStringLiteral("getControlValue-2")), QStringLiteral("zdRQ=nil  not found."));
    EXPECT_EQ(debugEntry(QStringLiteral("getControlValue-3")), QString());
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(ControlValuesTest, WriteToJEGridFillsTheFormsBoxes)
{
    const QStringList positions = {QStringLiteral("YY"), QStringLiteral("QW"), QStringLiteral("BW"), QStringLiteral("SW"),
                                   QStringLiteral("WY"), QStringLiteral("QY"), QStringLiteral("BY"), QStringLiteral("SY"),
                                   QStringLiteral("Y"),  QStringLiteral("J"),  QStringLiteral("F")};
    // Creates the face "zd" row and the counterfoil "cg" row of eleven boxes each.
    for (const QString& row : {QStringLiteral("zd"), QStringLiteral("cg")})
        for (const QString& position : positions)
            add<QLineEdit>(panel, row + position);
    // Given text beforehand so the later writes show whether they touch the figure boxes.
    add<QLineEdit>(panel, QStringLiteral("zdJEXX"))->setText(QStringLiteral("1,234.50"));
    add<QLineEdit>(panel, QStringLiteral("cgJEXX"))->setText(QStringLiteral("1,234.50"));
    // Draws one row as a string: "." for an empty box, with each box followed by "|".
    auto rowText = [&](const QString& row) {
        QString text;
        for (const QString& position : positions) {
            const QString value = panel->findChild<QLineEdit*>(row + position)->text();
            text += (value.isEmpty() ? QStringLiteral(".") : value) + QLatin1Char('|');
        }
        return text;
    };

    // 1234.5 fills the last seven boxes of both rows with ￥,1,2,3,4,5,0.
    WriteToJEGrid(context, &form, digitBoxValues(QString(), QStringLiteral("1234.5"), QStringLiteral("￥"), false, true));
    EXPECT_EQ(rowText(QStringLiteral("zd")), QStringLiteral(".|.|.|.|￥|1|2|3|4|5|0|"));
    EXPECT_EQ(rowText(QStringLiteral("cg")), QStringLiteral(".|.|.|.|￥|1|2|3|4|5|0|"));
    EXPECT_TRUE(messages.messages.isEmpty());

    // Without the counterfoil row the "cg" boxes are left alone.
    WriteToJEGrid(context, &form, digitBoxValues(QStringLiteral("USD"), QStringLiteral("56"), QStringLiteral("￥"), true, false));
    // 56 lands as 5,6,0,0 in the last four face boxes with no mark, and the counterfoil keeps its
    // earlier digits.
    EXPECT_EQ(rowText(QStringLiteral("zd")), QStringLiteral(".|.|.|.|.|.|.|5|6|0|0|"));
    EXPECT_EQ(rowText(QStringLiteral("cg")), QStringLiteral(".|.|.|.|￥|1|2|3|4|5|0|"));

    // 12345678901.00 has thirteen digits for eleven boxes; the lowest eleven are kept, the leading
    // 1 and 2 are lost, and exactly two overflow messages are expected.
    WriteToJEGrid(context, &form, digitBoxValues(QString(), QStringLiteral("12345678901"), QStringLiteral("￥"), false, true));
    EXPECT_EQ(rowText(QStringLiteral("zd")), QStringLiteral("3|4|5|6|7|8|9|0|1|0|0|"));
    ASSERT_EQ(messages.messages.size(), 2);
    for (const RecordingMessages::Message& m : messages.messages) {
        EXPECT_EQ(m.text, QStringLiteral("    溢出   "));
        EXPECT_EQ(m.caption, QStringLiteral("出错"));
    }
    // The overflowing write leaves the figure box as it was.
    EXPECT_EQ(panel->findChild<QLineEdit*>(QStringLiteral("zdJEXX"))->text(), QStringLiteral("1,234.50"));

    // A zero amount empties every box in both rows and clears both figure boxes.
    WriteToJEGrid(context, &form, digitBoxValues(QString(), QStringLiteral("0"), QStringLiteral("￥"), false, true));
    EXPECT_EQ(rowText(QStringLiteral("zd")), QStringLiteral(".|.|.|.|.|.|.|.|.|.|.|"));
    EXPECT_EQ(rowText(QStringLiteral("cg")), QStringLiteral(".|.|.|.|.|.|.|.|.|.|.|"));
    EXPECT_EQ(panel->findChild<QLineEdit*>(QStringLiteral("zdJEXX"))->text(), QString());
    EXPECT_EQ(panel->findChild<QLineEdit*>(QStringLiteral("cgJEXX"))->text(), QString());
}
