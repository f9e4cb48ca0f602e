/*
 * Checks how placing reads a template's cached layout onto a form's controls: each control named
 * like an item of the bill type gets its box, visibility and initial value. The fixture builds one
 * cheque template, its item dictionary and layout rows, plus a form whose controls start hidden,
 * tiny or empty. Each test opens the template's cache with OpenCheckInif, or rebuilds it with
 * buildCheckIniFile, and then places either the whole form or a single control. It then checks
 * geometry, visibility, value and font, and checks that messages stays empty unless loading the
 * item list fails.
 */
#include "CatalogueFixture.h"

#include "platform/IniFile.h"
#include "templates/FormPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

using namespace slipcraft;

namespace {

// A cheque form whose controls start where placing must move them from.
class FormPlacementTest : public CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        // One template, id 1, under bill type 支票; every test places that template's layout.
        // ZDMISSING is an item with no layout row, and ZDABSENT has a row but no control on the
        // form.
        addTemplate({.id = 1, .billType = "支票", .name = "工商银行"});
        for (const char* item : {"ZDOUTBANK", "CKTICK", "ZDBANK", "ZDBANK2", "ZDUSE", "LBNOTE", "ZDMEMO", "ZDHIDDEN",
                                 "ZDMISSING", "ZDABSENT"})
            addItem("支票", item);
        // The row's name is stored in lower case while the control is named zdOutBank, so this row
        // only reaches the control if names match regardless of case.
        addLayout(1, {"zdoutbank", 10, 20, 100, 22, 1, "中国银行"});
        addLayout(1, {"CKTICK", 30, 40, 15, 16, 1, "0"});
        addLayout(1, {"ZDBANK", 1, 1, 80, 20, 1, "建设银行"});
        addLayout(1, {"ZDBANK2", 1, 1, 80, 20, 1, "农业银行"});
        addLayout(1, {"ZDUSE", 1, 1, 80, 20, 1, "工资"});
        addLayout(1, {"LBNOTE", 1, 1, 80, 20, 1, "备注"});
        addLayout(1, {"ZDMEMO", 1, 1, 80, 20, 1, "多行"});
        // Visible flag 0 and a null value: the control must end up hidden and keep the box it
        // already has.
        addLayout(1, {"ZDHIDDEN", 70, 80, 90, 10, 0, QVariant()});
        // ZDOUTSIDER has a layout row but is not an item of the bill type, so placing must leave
        // its control alone.
        addLayout(1, {"ZDOUTSIDER", 70, 80, 90, 10, 1, "外"});
        addLayout(1, {"ZDABSENT", 70, 80, 90, 10, 1, "无"});

        // The control starts hidden and 5 pixels wide, so a passing test shows that placing both
        // showed it and moved it.
        outBank = add<QLineEdit>("zdOutBank");
        outBank->setGeometry(1, 1, 5, 5);
        outBank->hide();
        tick = add<QCheckBox>("ckTick");
        bank = add<QComboBox>("zdBank");
        bank->addItems({"工商银行", "建设银行"});
        bank2 = add<QComboBox>("zdBank2");
        bank2->addItems({"工商银行", "建设银行"});
        use = add<QComboBox>("zdUse");
        use->setEditable(true);
        use->addItem("货款");
        note = add<QLabel>("lbNote");
        memo = add<QPlainTextEdit>("zdMemo");
        hidden = add<QLineEdit>("ZDHidden");
        hidden->setGeometry(3, 4, 50, 20);
        missing = add<QLineEdit>("zdMissing");
        outsider = add<QLineEdit>("zdOutsider");
        outsider->setGeometry(3, 4, 50, 20);
    }

    // The control is parented to form, which deletes it with the form; the object name is what
    // placing matches against item names.
    template <class Control>
    Control* add(const char* name)
    {
        auto* control = new Control(&form);
        control->setObjectName(name);
        return control;
    }

    void place()
    {
        // The cache must be open before placing; with a null cache every later check would test
        // nothing, hence the fatal assert.
        const auto cache = catalogue.OpenCheckInif(1);
        ASSERT_NE(cache, nullptr);
        setFormControlsPosition(catalogue, context, "支票", &form, cache.get());
    }

    // The form itself is never shown, so isVisible would be false for every control; isVisibleTo
    // asks only whether the control is hidden relative to the form.
    bool shown(const QWidget* control) const { return control->isVisibleTo(&form); }

    // How much ink the image's area holds: the darkness of its pixels summed.
    static int ink(const QImage& image, const QRect& area)
    {
        // White pixels add 0 and black ones add 255; the loops include right() and bottom()
        // because QRect's edges are inclusive.
        int sum = 0;
        for (int x = area.left(); x <= area.right(); ++x)
            for (int y = area.top(); y <= area.bottom(); ++y)
                sum += 255 - qGray(image.pixel(x, y));
        return sum;
    }

    QWidget form;
    QLineEdit* outBank;
    QCheckBox* tick;
    QComboBox* bank;
    QComboBox* bank2;
    QComboBox* use;
    QLabel* note;
    QPlainTextEdit* memo;
    QLineEdit* hidden;
    QLineEdit* missing;
    QLineEdit* outsider;
};

} // namespace

TEST_F(FormPlacementTest, ControlsTakeTheirCachedBoxesAndValues)
{
    place();

    EXPECT_TRUE(shown(outBank));
    EXPECT_EQ(outBank->geometry(), QRect(10, 20, 100, 22));
    EXPECT_EQ(outBank->text(), QStringLiteral("中国银行"));
    EXPECT_TRUE(shown(tick));
    EXPECT_EQ(tick->geometry(), QRect(30, 40, 15, 16));
    EXPECT_TRUE(tick->isChecked()) << "any initial value ticks, \"0\" too";
    EXPECT_EQ(bank->currentText(), QStringLiteral("建设银行"));
    // 农业银行 is not among the combo's two items, so the selection stays on item 0.
    EXPECT_EQ(bank2->currentIndex(), 0) << "no item matches";
    // The combo is editable, so a value outside its list still becomes the current text.
    EXPECT_EQ(use->currentText(), QStringLiteral("工资"));
    EXPECT_EQ(note->text(), QStringLiteral("备注"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("多行"));
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(FormPlacementTest, HiddenOrUnknownControlsAreHiddenWhereTheyAre)
{
    place();

    EXPECT_FALSE(shown(hidden));
    EXPECT_EQ(hidden->geometry(), QRect(3, 4, 50, 20));
    EXPECT_FALSE(shown(missing));
    // Only the bill type's items are placed.
    EXPECT_TRUE(shown(outsider));
    EXPECT_EQ(outsider->geometry(), QRect(3, 4, 50, 20));
    EXPECT_TRUE(outsider->text().isEmpty());
}

TEST_F(FormPlacementTest, AGoneCacheFileHidesEveryItem)
{
    catalogue.buildCheckIniFile(1);
    // Removing the Temp directory after building the cache leaves the template with no cache file
    // to read.
    ASSERT_TRUE(QDir(home.path("Temp")).removeRecursively());
    place();
    for (const QWidget* control : std::initializer_list<const QWidget*>{outBank, tick, bank, use, note, memo})
        EXPECT_FALSE(shown(control)) << control->objectName().toStdString();
    EXPECT_FALSE(tick->isChecked());
}

TEST_F(FormPlacementTest, NothingHappensWithoutCacheOrForm)
{
    const auto cache = catalogue.OpenCheckInif(1);
    // A null cache or a null form makes each call return without touching any control, so outBank
    // stays hidden and missing stays shown.
    setFormControlsPosition(catalogue, context, "支票", &form, nullptr);
    setFormControlsPosition(catalogue, context, "支票", nullptr, cache.get());
    setFormCtlPositionFromIni("zdOutBank", nullptr, &form);
    setFormCtlPositionFromIni("zdOutBank", cache.get(), nullptr);
    EXPECT_FALSE(shown(outBank));
    EXPECT_TRUE(shown(missing));
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(FormPlacementTest, AFailingItemListIsToldAndPlacesNothing)
{
    const auto cache = catalogue.OpenCheckInif(1);
    // Dropping the item dictionary makes the item list query fail; a single message must name the
    // table and nothing is placed.
    db().execute(QStringLiteral("drop table NameDict"));
    setFormControlsPosition(catalogue, context, "支票", &form, cache.get());
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].text.startsWith(QStringLiteral("调入项目参数失败!"))) << messages.messages[0].text.toStdString();
    EXPECT_TRUE(messages.messages[0].text.contains(QStringLiteral("NameDict")));
    EXPECT_FALSE(shown(outBank));
    EXPECT_TRUE(shown(missing));
}

TEST_F(FormPlacementTest, OneControlByNameInAnyCase)
{
    const auto cache = catalogue.OpenCheckInif(1);
    // Item names are matched to control names regardless of case, in both directions.
    setFormCtlPositionFromIni("ZDOUTBANK", cache.get(), &form);
    EXPECT_TRUE(shown(outBank));
    EXPECT_EQ(outBank->geometry(), QRect(10, 20, 100, 22));
    setFormCtlPositionFromIni("zdmissing", cache.get(), &form);
    EXPECT_FALSE(shown(missing));
}

// The leftmost digit box of a bank bill takes the sign ￥: in a box too narrow for it in
// the form's font, it gets a smaller font in which it shows whole, while a digit keeps
// the form's font; a wide box always has the form's font, also once a narrow one is
// placed wide again.
TEST_F(FormPlacementTest, ANarrowBoxShowsItsWholeCharacter)
{
    addItem("支票", "ZDYY");
    addLayout(1, {"ZDYY", 5, 5, 15, 22, 1, QStringLiteral("8")});
    auto* digit = add<QLineEdit>("zdYY");
    digit->setAlignment(Qt::AlignCenter);
    digit->setReadOnly(true);
    QFont formFont = form.font();
    formFont.setPixelSize(12);
    form.setFont(formFont);
    place();

    ASSERT_EQ(digit->geometry(), QRect(5, 5, 15, 22));
    EXPECT_EQ(digit->font(), form.font());
    digit->setText(QStringLiteral("￥"));
    EXPECT_LT(QFontInfo(digit->font()).pixelSize(), 12);
    // The whole sign is drawn inside the box's frame and margins: the box need not scroll
    // it, which cuts it.
    const QImage box = digit->grab().toImage();
    QImage free(40, 40, QImage::Format_RGB32);
    free.fill(Qt::white);
    {
        QPainter painter(&free);
        painter.setFont(digit->font());
        painter.setPen(Qt::black);
        painter.drawText(free.rect(), Qt::AlignCenter, QStringLiteral("￥"));
    }
    const int whole = ink(free, free.rect());
    ASSERT_GT(whole, 0);
    // The inset of 3 pixels skips the frame and margins. At least 97 percent of the freely drawn
    // ink must fall inside it, which a clipped or scrolled sign would not reach.
    EXPECT_GE(ink(box, box.rect().adjusted(3, 3, -3, -3)), whole * 97 / 100);
    digit->setText(QStringLiteral("9"));
    EXPECT_EQ(digit->font(), form.font());
    EXPECT_EQ(outBank->font(), form.font());

    digit->setText(QStringLiteral("￥"));
    // Widening the stored box to 60 and rebuilding the cache lets the test check that the earlier
    // small font is undone on a wide box.
    db().execute(QStringLiteral("update CKControl set SrcW=60 where CtlName='ZDYY'"));
    catalogue.buildCheckIniFile(1);
    place();
    EXPECT_EQ(digit->width(), 60);
    EXPECT_EQ(digit->font(), form.font());
    // The font must be inherited from the form again, not merely equal to it by an explicit
    // setFont.
    EXPECT_FALSE(digit->testAttribute(Qt::WA_SetFont));
}
