#include "RecordingMessages.h"
#include "TempHome.h"

#include "entry/BillForm.h"
#include "entry/BillKind.h"
#include "platform/RegistryStore.h"
#include "history/Search.h"
#include "context/AppContext.h"
#include "frontends/MainMDI.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace slipcraft;

namespace slipcraft {

inline void PrintTo(const BillKind* kind, std::ostream* os)
{
    *os << kind->formName.toStdString();
}

} // namespace slipcraft

namespace {

std::string kindName(const ::testing::TestParamInfo<const BillKind*>& info)
{
    return info.param->formName.toStdString();
}

// The entry command of each bill kind in the main window's menu.
QString entryCommand(const BillKind& kind)
{
    const std::pair<const BillKind*, const char*> commands[] = {
        {&chequeKind(), "m_new_zp"},          {&depositSlipKind(), "m_new_jzd"}, {&wireTransferKind(), "m_new_dhd"},
        {&paymentSlipKind(), "m_new_JKD"},    {&customFormKind(), "m_new_Def"},  {&acceptanceDraftKind(), "m_new_cdhp"},
        {&remittanceKind(), "m_new_JWH"},     {&waybillKind(), "m_new_kdd"},
    };
    for (const auto& [bill, command] : commands)
        if (bill == &kind)
            return QString::fromLatin1(command);
    return {};
}

// The main window over a home with every bill's product data, as a clerk meets it.
class BillWindowsTest : public ::testing::TestWithParam<const BillKind*> {
protected:
    void SetUp() override
    {
        home.createDatabase(ProductData::Include);
        window = std::make_unique<Tfm_Main>(context, registry);
    }
    void TearDown() override
    {
        // Whatever a case left typed is dropped without asking.
        messages.choice = UserMessages::Answer::No;
        window.reset();
    }

    const BillKind& kind() const { return *GetParam(); }
    // Another kind than the one under test, with the single-window rule.
    const BillKind& otherKind() const { return &kind() == &chequeKind() ? depositSlipKind() : chequeKind(); }
    TfmBillForm* openForm(const BillKind& bill)
    {
        window->command(entryCommand(bill))->trigger();
        QApplication::processEvents();
        return window->billForm(bill);
    }
    int openFrames() const { return int(window->mdiArea()->subWindowList().size()); }

    TempHome home;
    RecordingMessages messages;
    QTemporaryDir config;
    AppContext context{home.runPath(), messages};
    RegistryStore registry{config.filePath(QStringLiteral("record.conf"))};
    std::unique_ptr<Tfm_Main> window;
};

// "关闭C" takes the whole window away, so the next bill opens at once.
TEST_P(BillWindowsTest, CloseButtonClosesTheWindow)
{
    TfmBillForm* form = openForm(kind());
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(openFrames(), 1);
    form->findChild<QToolButton*>(QStringLiteral("btClose"))->click();
    EXPECT_EQ(openFrames(), 0);
    EXPECT_EQ(window->billForm(kind()), nullptr);
    EXPECT_NE(openForm(otherKind()), nullptr);
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.texts().join('|').toStdString();
}

// Another bill type replaces an untouched bill without a word; a typed one asks its own
// question first, and Cancel keeps it with nothing else opened.
TEST_P(BillWindowsTest, AnotherBillReplacesAnUntouchedOneAndAsksAboutATypedOne)
{
    ASSERT_NE(openForm(kind()), nullptr);
    ASSERT_NE(openForm(otherKind()), nullptr);
    EXPECT_EQ(window->billForm(kind()), nullptr);
    EXPECT_EQ(openFrames(), 1);
    // The closed form, deleted later, leaves the new form's template current.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(context.currentTemplateId, window->billForm(otherKind())->templateId());
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.texts().join('|').toStdString();

    messages.choice = UserMessages::Answer::No;
    window->command(QStringLiteral("m_CloseALL"))->trigger();
    TfmBillForm* form = openForm(kind());
    ASSERT_NE(form, nullptr);
    form->setBoxText(kind().payeeNameBox(), QStringLiteral("收款单位甲"));
    messages.choice = UserMessages::Answer::Cancel;
    EXPECT_EQ(openForm(otherKind()), nullptr);
    EXPECT_EQ(messages.texts(), QStringList{kind().closeQuestion});
    EXPECT_EQ(window->billForm(kind()), form);
    EXPECT_EQ(openFrames(), 1);

    messages.choice = UserMessages::Answer::No;
    EXPECT_NE(openForm(otherKind()), nullptr);
    EXPECT_EQ(window->billForm(kind()), nullptr);
}

// Exit asks about each changed bill; Cancel keeps the program, its window and the bill.
TEST_P(BillWindowsTest, ExitAsksAboutTheTypedBillAndCancelKeepsRunning)
{
    window->show();
    TfmBillForm* form = openForm(kind());
    ASSERT_NE(form, nullptr);
    form->setBoxText(kind().payeeNameBox(), QStringLiteral("收款单位甲"));
    messages.answer = true; // yes, leave the program
    messages.choice = UserMessages::Answer::Cancel;
    window->command(QStringLiteral("ExitSystem"))->trigger();
    ASSERT_EQ(messages.messages.size(), 2);
    EXPECT_EQ(messages.messages[1].text, kind().closeQuestion);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->billForm(kind()), form);
    EXPECT_TRUE(context.db().isOpen());

    // Closing the main window asks the same; Yes stores the bill before everything closes.
    messages.messages.clear();
    messages.choice = UserMessages::Answer::Yes;
    if (kind().bankBill && !kind().amountEntryWritesBack)
        form->setJEXX(QStringLiteral("10"));
    EXPECT_TRUE(window->close());
    EXPECT_EQ(messages.messages.value(0).text, kind().closeQuestion);
    AppContext reader(home.runPath(), messages);
    EXPECT_EQ(reader.db().scalar(QStringLiteral("select count(*) from %1").arg(kind().historyTable)).toInt(), 1);
}

// At 1366×768 (and 1024×768) the whole window sits in the work area, every command of
// its tool bar is in view, and every box on the picture can be scrolled into view.
TEST_P(BillWindowsTest, EveryCommandAndBoxIsReachableOnASmallScreen)
{
    for (const QSize screen : {QSize(1366, 768), QSize(1024, 768)}) {
        SCOPED_TRACE(screen.width());
        // What a desktop leaves of the screen to a maximised window: its title bar and a panel.
        window->resize(screen - QSize(0, 60));
        window->show();
        TfmBillForm* form = openForm(kind());
        ASSERT_NE(form, nullptr);
        QApplication::processEvents();
        QWidget* viewport = window->mdiArea()->viewport();
        const QRect area = viewport->rect();
        auto* frame = qobject_cast<QMdiSubWindow*>(form->parentWidget());
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(area.contains(frame->geometry())) << frame->geometry().width() << "x" << frame->geometry().height();

        const auto inView = [&](const QWidget* widget) {
            return area.contains(QRect(widget->mapTo(viewport, QPoint(0, 0)), widget->size()));
        };
        int commands = 0;
        for (QToolButton* button : form->findChild<QWidget*>(QStringLiteral("toolBarCheck"))->findChildren<QToolButton*>()) {
            if (button->isHidden())
                continue;
            ++commands;
            EXPECT_TRUE(inView(button)) << button->objectName().toStdString();
        }
        EXPECT_GE(commands, 11);

        // The picture scrolls over its whole extent inside a view that is in the work area,
        // and every box shown lies on it.
        auto* scroll = form->findChild<QScrollArea*>(QStringLiteral("pictureScroll"));
        ASSERT_NE(scroll, nullptr);
        QWidget* picture = scroll->widget();
        EXPECT_TRUE(inView(scroll->viewport()));
        EXPECT_GE(scroll->horizontalScrollBar()->maximum() + scroll->viewport()->width(), picture->width());
        EXPECT_GE(scroll->verticalScrollBar()->maximum() + scroll->viewport()->height(), picture->height());
        EXPECT_GT(scroll->viewport()->height(), 100);
        int boxes = 0;
        for (QWidget* box : picture->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (box->isHidden())
                continue;
            ++boxes;
            EXPECT_TRUE(picture->rect().contains(box->geometry()))
                << box->objectName().toStdString() << " at " << box->x() << "," << box->y() << " " << box->width()
                << "x" << box->height() << " on " << picture->width() << "x" << picture->height();
        }
        EXPECT_GT(boxes, 3);
        form->findChild<QToolButton*>(QStringLiteral("btClose"))->click();
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, BillWindowsTest, ::testing::ValuesIn(billKinds()), kindName);

// Every bill's history is in the menu, and a stored custom bill can be opened again.
TEST(BillHistoryMenu, ListsEveryBillType)
{
    TempHome home;
    home.createDatabase(ProductData::Include);
    RecordingMessages messages;
    QTemporaryDir config;
    AppContext context(home.runPath(), messages);
    RegistryStore registry(config.filePath(QStringLiteral("record.conf")));
    Tfm_Main window(context, registry);

    QMenu* history = nullptr;
    for (QAction* menu : window.menuBar()->actions())
        if (menu->text() == QStringLiteral("历史开票管理(&S)"))
            history = menu->menu();
    ASSERT_NE(history, nullptr);
    QStringList shown;
    for (QAction* action : history->actions())
        if (action->isVisible() && action->isEnabled())
            shown << action->text().remove(QLatin1Char('&')).trimmed();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("支票管理(Z)"), QStringLiteral("进帐单管理(J)"),
                                  QStringLiteral("电汇单管理(D)"), QStringLiteral("承兑汇票管理"),
                                  QStringLiteral("境外汇款申请书管理"), QStringLiteral("现金缴款单管理"),
                                  QStringLiteral("定制单管理"), QStringLiteral("快递单管理")}));
    for (const BillKind* kind : billKinds())
        EXPECT_NE(searchKindOf(*kind), nullptr) << kind->billType.toStdString();

    window.command(QStringLiteral("m_new_Def"))->trigger();
    TfmBillForm* custom = window.billForm(customFormKind());
    ASSERT_NE(custom, nullptr);
    EXPECT_TRUE(custom->findChild<QToolButton*>(QStringLiteral("btOpenCheck"))->isEnabled());
    // The history window of the custom form opens from its button and lists the stored bill.
    custom->setInComp(QStringLiteral("收款单位甲"));
    ASSERT_TRUE(custom->saveBill());
    bool listed = false;
    QTimer::singleShot(0, [&listed] {
        auto* search = qobject_cast<TfmSearch*>(QApplication::activeModalWidget());
        ASSERT_NE(search, nullptr);
        listed = search->objectName() == QStringLiteral("fmSearch_DEF") && search->listedRows() == 1;
        search->reject();
    });
    custom->findChild<QToolButton*>(QStringLiteral("btOpenCheck"))->click();
    EXPECT_TRUE(listed);
}

} // namespace
