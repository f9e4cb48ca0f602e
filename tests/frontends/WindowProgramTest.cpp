/*
 * Checks that constructing a WindowProgramLook switches Qt's standard button, dialog and calendar
 * texts to Chinese and that they revert when it is destroyed. It also checks that windows get the
 * program icon from resources and that the About box shows the expected lines and deletes itself
 * when clicked. The fixture sets the default locale to US English before each test, so any Chinese
 * text can only come from the look object. It then leaves Chinese (China) as the default for
 * whatever runs afterwards.
 */
#include "frontends/About.h"
#include "frontends/Application.h"
#include "frontends/StartUp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

using namespace slipcraft;

namespace {

QString yesButtonText()
{
    // A new box is built on each call, so the text comes from whichever translation is installed
    // at that moment.
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    return box.button(QMessageBox::Yes)->text();
}

// A machine set up in English: what the program's windows must not follow.
class WindowProgramTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }
};

} // namespace

// Qt's own buttons, dialogs and calendars speak Chinese from the start, whatever the
// machine's locale.
TEST_F(WindowProgramTest, QtsOwnTextsAndCalendarsReadChinese)
{
    // Establishes the baseline first: without the look, the standard text is English with its '&'
    // mnemonic.
    ASSERT_EQ(yesButtonText(), QStringLiteral("&Yes"));
    {
        const WindowProgramLook look;
        EXPECT_EQ(QLocale().name(), QStringLiteral("zh_CN"));
        EXPECT_EQ(yesButtonText(), QStringLiteral("是(&Y)"));
        QMessageBox box;
        box.setStandardButtons(QMessageBox::No | QMessageBox::Ok);
        EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("否(&N)"));
        EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
        const QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));

        // The date picker's calendar names its month in Chinese.
        QDateEdit picker(QDate(2026, 12, 10));
        picker.setCalendarPopup(true);
        // The month button is found by Qt's internal object name; if no such child exists, the
        // ASSERT stops the test before the null pointer is used.
        const auto* month = picker.calendarWidget()->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
        ASSERT_NE(month, nullptr);
        EXPECT_EQ(month->text(), QStringLiteral("十二月"));
    }
    // Only while the look lives.
    EXPECT_EQ(yesButtonText(), QStringLiteral("&Yes"));
    // Once the look's scope ends, both the translation and the default locale return to the
    // fixture's English.
    EXPECT_EQ(QLocale().name(), QStringLiteral("en_US"));
}

// Every window carries the program's own icon, and the desktop can match it to its entry.
TEST_F(WindowProgramTest, WindowsCarryTheProgramsIcon)
{
    const WindowProgramLook look;
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("com.marrowind.slipcraft"));
    QWidget window;
    const QIcon icon = window.windowIcon();
    ASSERT_FALSE(icon.isNull());
    // Each listed size must be its own entry in the icon and must render pixel for pixel like the
    // resource PNG of that size; the ratio 1.0 keeps the pixmap at exactly that size.
    for (const int size : {16, 48, 128, 256}) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
        const QImage drawn(QStringLiteral(":/icons/slipcraft-%1.png").arg(size));
        ASSERT_FALSE(drawn.isNull());
        const QImage shown = icon.pixmap(QSize(size, size), 1.0).toImage();
        // The resource image is converted to the rendered pixmap's format, so the comparison is by
        // pixels rather than by storage format.
        EXPECT_EQ(shown, drawn.convertToFormat(shown.format()));
    }
    // The seal is red: not Qt's logo, and not an empty picture.
    const QImage large(QStringLiteral(":/icons/slipcraft-128.png"));
    int red = 0;
    for (int y = 0; y < large.height(); ++y)
        for (int x = 0; x < large.width(); ++x) {
            const QColor c = large.pixelColor(x, y);
            // A pixel counts only if it is nearly opaque and strongly red; the bool adds 0 or 1.
            red += c.alpha() > 200 && c.red() > 180 && c.green() < 80 && c.blue() < 80;
        }
    EXPECT_GT(red, 200);
}

TEST(AboutBox, SpeaksOfThisLinuxProgramAndClosesOnAClick)
{
    // QPointer becomes null when the widget is deleted, so deletion on close can be observed
    // without a dangling pointer.
    QPointer<Tfm_About> about = new Tfm_About;
    about->show();
    QStringList lines;
    // Labels are read in findChildren order; lines.value returns an empty string for a missing
    // index, so too few labels fail the comparison instead of crashing.
    for (const QLabel* label : about->findChildren<QLabel*>())
        lines << label->text();
    EXPECT_EQ(lines.value(0), QStringLiteral("Marrowind票据打印软件"));
    EXPECT_EQ(lines.value(1), QStringLiteral("单机版 for Linux (Debian 12)"));
    EXPECT_EQ(lines.value(2), QStringLiteral("当前版本：") + programVersionText(4) + QStringLiteral("(H1)"));
    const QRegularExpression windows(QStringLiteral("\\bwin"), QRegularExpression::CaseInsensitiveOption);
    for (const QString& line : lines)
        EXPECT_FALSE(line.contains(windows)) << line.toStdString();
    EXPECT_TRUE(about->testAttribute(Qt::WA_DeleteOnClose));

    QTest::mouseClick(about, Qt::LeftButton);
    // WA_DeleteOnClose posts a deferred delete; flushing those events makes the deletion happen
    // before the QPointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(about.isNull());
}
