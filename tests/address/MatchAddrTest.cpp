/*
 * Checks address completion, clipboard input checks and the match-address window, which reads
 * contact details out of pasted text and pastes them into a waybill form. completeAddress and
 * addressInputFromClipboard are checked against tables of inputs with no window. The fixture
 * builds a temporary database, an AppContext whose messages are recorded rather than shown, a
 * waybill form and a TfrmMatchAddr bound to that form. Each window test feeds text through
 * setInput and recognise, reads the result boxes by object name, and then pastes into the waybill
 * or stores a remark.
 */
#include "RecordingMessages.h"
#include "TempHome.h"

#include "data/Database.h"
#include "entry/BillForm.h"
#include "entry/bills/BillForms.h"
#include "address/MatchAddr.h"
#include "address/MatchAddrLogic.h"
#include "context/AppContext.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>

using namespace slipcraft;

// Each row gives an address, whether the province, city and district must be present, and the
// expected text. Example, second row: the province is missing and goes in front, the city is
// already there and is not added again, and the district is missing and follows the province, so
// the original text ends up after 浙江省西湖区. With withRegion false the known parts are stripped, even
// when commas separate them.
TEST(MatchAddrLogicTest, AddressWithOrWithoutItsRegion)
{
    struct Case {
        const char* address;
        bool withRegion;
        const char* result;
    };
    const Case cases[] = {
        {"文三路100号", true, "浙江省杭州市西湖区文三路100号"},
        {"杭州市文三路100号", true, "浙江省西湖区杭州市文三路100号"},
        {"浙江省杭州市西湖区文三路100号", true, "浙江省杭州市西湖区文三路100号"},
        {"浙江省杭州市西湖区文三路100号", false, "文三路100号"},
        {"浙江省,杭州市,西湖区,文三路100号", false, "文三路100号"},
        {"文三路100号", false, "文三路100号"},
    };
    // The streamed address and flag name the failing row in the gtest output.
    for (const Case& c : cases)
        EXPECT_EQ(completeAddress(QString::fromUtf8(c.address), QStringLiteral("浙江省"), QStringLiteral("杭州市"),
                                  QStringLiteral("西湖区"), c.withRegion),
                  QString::fromUtf8(c.result))
            << c.address << ' ' << c.withRegion;

    // A bare name is answered with a message string rather than returned as input.
    EXPECT_EQ(addressInputFromClipboard(QStringLiteral("张三")), QStringLiteral("剪切板中没有复制地址内容~"));
    // 1100 characters get a different message from the short case; this only shows that a length
    // limit lies at or below 1100.
    EXPECT_EQ(addressInputFromClipboard(QString(1100, QChar(0x4E00))), QStringLiteral("剪切板数据过长，Marrowind处理不了！"));
    const QString text = QStringLiteral("张三 13812345678 浙江省杭州市西湖区文三路100号");
    // Text holding a name, a handset number and an address comes back exactly as given.
    EXPECT_EQ(addressInputFromClipboard(text), text);
}

// Each test gets a fresh home with product data, a waybill form owned by the fixture, and a match
// window set to paste into that form.
class MatchAddrWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home.createDatabase(ProductData::Include);
        // A fixed date keeps anything the form derives from today the same on each run.
        context.today = QDate(2026, 3, 10);
        waybill.reset(newBillForm(context, waybillKind()));
        // The unique_ptr owns the form, so Qt must not delete it as well when it is closed.
        waybill->setAttribute(Qt::WA_DeleteOnClose, false);
        window.setWaybill(waybill.get());
    }
    // Stands in for typing into the window's input box and pressing its recognise action.
    void recognise(const QString& text)
    {
        window.setInput(text);
        window.recognise();
    }

    TempHome home;
    RecordingMessages messages;
    // Members initialise in declaration order, so home and messages exist before the context is
    // built, and the context exists before the window is built from it.
    AppContext context{home.runPath(), messages};
    std::unique_ptr<TfmBillForm> waybill;
    TfrmMatchAddr window{context};
};

TEST_F(MatchAddrWindowTest, PastesTheRecognisedReceiverIntoTheWaybill)
{
    // Checking ckWPNR makes the remark box travel to the waybill's zdWPNR box, as checked below.
    window.findChild<QCheckBox*>(QStringLiteral("ckWPNR"))->setChecked(true);
    // Labelled lines, one field per line, including a separate region line and a postcode.
    recognise(QStringLiteral("收货人：张三\n手机：13812345678\n所在地区：浙江省杭州市西湖区\n详细地址：文三路100号\n邮编：310012"));
    EXPECT_EQ(window.resultText(QStringLiteral("edtName")), QStringLiteral("张三"));
    EXPECT_EQ(window.resultText(QStringLiteral("edtHandset")), QStringLiteral("13812345678"));
    EXPECT_EQ(window.resultText(QStringLiteral("edtZipcode")), QStringLiteral("310012"));
    window.findChild<QLineEdit*>(QStringLiteral("edtRemark"))->setText(QStringLiteral("文件"));
    ASSERT_TRUE(window.pasteAsReceiver());
    EXPECT_EQ(waybill->boxText(QStringLiteral("zdSKRLXR")), QStringLiteral("张三"));
    EXPECT_EQ(waybill->boxText(QStringLiteral("skrHandset")), QStringLiteral("13812345678"));
    // Only the province prefix of zdSKRS is checked, not its full text.
    EXPECT_TRUE(waybill->boxText(QStringLiteral("zdSKRS")).startsWith(QStringLiteral("浙江")));
    EXPECT_EQ(waybill->boxText(QStringLiteral("zdSKRYB")), QStringLiteral("310012"));
    EXPECT_EQ(waybill->boxText(QStringLiteral("zdSkrDZ")), QStringLiteral("文三路100号"));
    EXPECT_EQ(waybill->boxText(QStringLiteral("zdWPNR")), QStringLiteral("文件"));
    // An empty message list shows the paste went through without complaint.
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(MatchAddrWindowTest, NothingIsPastedWithoutAContact)
{
    // Only a handset number is given, so recognition leaves little or no contact name.
    recognise(QStringLiteral("13812345678"));
    // The name box is cleared explicitly, so whatever recognition put there cannot satisfy the
    // check.
    window.findChild<QComboBox*>(QStringLiteral("edtName"))->setEditText(QString());
    EXPECT_FALSE(window.pasteAsSender());
    // The refusal returns false and raises exactly this one message.
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral(":),联系人不能为空，但未能识别出来，请手工调整或输入！")});
    // A refused paste writes nothing into the waybill, not even the recognised handset number.
    EXPECT_EQ(waybill->boxText(QStringLiteral("hkrHandset")), QString());
}

// Each text starts afresh: what an earlier one held never stays in the boxes.
TEST_F(MatchAddrWindowTest, EachRecognitionStartsAfresh)
{
    // This first text holds a landline and a postcode; the second text below has neither.
    recognise(QStringLiteral("张三，13812345678，0571-88886666，浙江省杭州市西湖区文三路100号，310012"));
    EXPECT_FALSE(window.resultText(QStringLiteral("edtPhone")).isEmpty());
    recognise(QStringLiteral("李四 13912345678 广东省深圳市南山区科技园南路18号"));
    EXPECT_EQ(window.resultText(QStringLiteral("edtName")), QStringLiteral("李四"));
    // The landline and postcode from the first text are gone, not carried over.
    EXPECT_EQ(window.resultText(QStringLiteral("edtPhone")), QString());
    EXPECT_EQ(window.resultText(QStringLiteral("edtZipcode")), QString());
    EXPECT_FALSE(window.resultText(QStringLiteral("edtAddress")).contains(QStringLiteral("文三路")));
}

// The user's character pairs apply before recognition.
TEST_F(MatchAddrWindowTest, CharacterPairsApplyFirst)
{
    // Adds a row of type 其他字符 that maps the full-width ＃ to 号 in the user's character table.
    context.db().execute(QStringLiteral("insert into DMTable2 (类型, 一级代码, 二级代码) values ('其他字符', '＃', '号')"));
    // The address ends in ＃, which only the stored pair can turn into 号.
    recognise(QStringLiteral("王五 13712345678 江苏省南京市鼓楼区中山路8＃"));
    EXPECT_TRUE(window.resultText(QStringLiteral("edtAddress")).endsWith(QStringLiteral("中山路8号")))
        << window.resultText(QStringLiteral("edtAddress")).toStdString();
}

TEST_F(MatchAddrWindowTest, RemarksAreStoredOnceAndBound)
{
    // The quote and the statement text must be stored as a plain value.
    const QString remark = QStringLiteral("易碎'; drop table DMTable; --");
    // Whitespace alone counts as empty and is not stored.
    EXPECT_EQ(saveRemark(context.db(), QStringLiteral("  ")), RemarkSaved::Empty);
    EXPECT_EQ(saveRemark(context.db(), remark), RemarkSaved::Added);
    // Saving the same text again finds the stored row and adds no second one.
    EXPECT_EQ(saveRemark(context.db(), remark), RemarkSaved::Exists);
    EXPECT_TRUE(loadRemarkList(context.db(), RemarkList::Dictionary).contains(remark));
}
