/*
 * Describes each bill form the program has as a BillKind value, so the form engine can build and
 * run a form from data alone. Small helpers make box, column and option specs. Block builders
 * combine them into the parts the bank forms share: date, amount, parties, purpose, number and
 * remark, and custom fields. One make function per kind joins those blocks, then changes the
 * standard texts and flags. Each public accessor builds its kind once, in a function-local static,
 * and returns a reference that stays valid for the rest of the program. BillKind's own lookups
 * read these lists by case-insensitive name.
 */
#include "entry/BillKind.h"

#include "wording/Functions.h"

namespace slipcraft {

namespace {

// ---- Boxes ----------------------------------------------------------------------------

BoxSpec edit(const QString& name, int maxLength = 0)
{
    // The braced list fills BoxSpec's fields in declaration order (name, type, maxLength).
    // Everything after them keeps its default, so the box has no list, no hint, and marksChanged
    // stays true.
    return {name, BoxType::Edit, maxLength};
}

BoxSpec readOnly(const QString& name)
{
    return {name, BoxType::ReadOnly};
}

BoxSpec dropDown(const QString& name, BoxList list = BoxList::None, const QString& listName = {}, int maxLength = 0)
{
    // The fields are filled by position (name, type, maxLength, list, listName), so reordering
    // BoxSpec's fields would give these values to the wrong members without any compile error.
    return {name, BoxType::DropDown, maxLength, list, listName};
}

BoxSpec tickBox(const QString& name, const QString& caption)
{
    // The caption is set afterwards because several fields sit between type and caption in
    // BoxSpec. On a tick box the caption is the text a history column stores.
    BoxSpec box{name, BoxType::TickBox};
    box.caption = caption;
    return box;
}

BoxSpec withHint(BoxSpec box, const QString& hint)
{
    // The spec is taken by value and the changed copy is returned, so a builder call can be
    // wrapped inline inside a braced list.
    box.hint = hint;
    return box;
}

// Kinds may be built during static initialisation: no namespace-scope Qt objects here.
constexpr const char* kDigitPositions[] = {"YY", "QW", "BW", "SW", "WY", "QY", "BY", "SY", "Y", "J", "F"};

QList<BoxSpec> digitBoxes(const QString& prefix)
{
    // Builds eleven read-only boxes named prefix plus position, in table order. "zd" gives the
    // face's zdYY through zdF, and "cg" gives the counterfoil's cgYY through cgF.
    QList<BoxSpec> boxes;
    for (const char* position : kDigitPositions)
        boxes << readOnly(prefix + QLatin1String(position));
    return boxes;
}

// The date on the face, and the counterfoil's (with its ISO date when asked).
QList<BoxSpec> dateBoxes(bool counterfoil, bool counterfoilIso)
{
    // The face date has three editable parts and the read-only combined zdNianYueRi. isDerived
    // still counts zdNian, zdYue and zdRi as filled by the form, even though they are built as
    // Edit.
    QList<BoxSpec> boxes{edit(QStringLiteral("zdNian")), edit(QStringLiteral("zdYue")), edit(QStringLiteral("zdRi")),
                         readOnly(QStringLiteral("zdNianYueRi"))};
    // The counterfoil parts are read-only, and the "cg" prefix rule in isDerived also marks them
    // as derived.
    if (counterfoil)
        boxes << readOnly(QStringLiteral("cgNian")) << readOnly(QStringLiteral("cgYue"))
              << readOnly(QStringLiteral("cgRi"));
    // This flag is independent of the counterfoil flag: the wire transfer passes both flags, and
    // the cheque and deposit slip pass only the first.
    if (counterfoilIso)
        boxes << readOnly(QStringLiteral("cgNianYueRi"));
    return boxes;
}

// Words, figures and digit boxes, with the counterfoil's figures (and digits) when asked.
QList<BoxSpec> amountBoxes(bool counterfoilFigures, bool counterfoilDigits)
{
    // These two are the default amountEntryBoxes, so on most bank kinds entering either of them
    // brings the amount entry box over it.
    QList<BoxSpec> boxes{edit(QStringLiteral("zdJEDX")), edit(QStringLiteral("zdJEXX"))};
    boxes += digitBoxes(QStringLiteral("zd"));
    // The cheque passes (true, false) and gets cgJEXX alone. The deposit slip passes (true, true)
    // and also gets the eleven cg digit boxes.
    if (counterfoilFigures)
        boxes << readOnly(QStringLiteral("cgJEXX"));
    if (counterfoilDigits)
        boxes += digitBoxes(QStringLiteral("cg"));
    return boxes;
}

// A party's name, bank, account and, when asked, province and city; side is "Out" (the
// drawer), "In" (the payee) or "Third". Counterfoil copies follow when asked.
QList<BoxSpec> partyBoxes(const QString& side, BoxList names, bool accountList, bool place, bool counterfoil)
{
    // side "Out" gives zdOutComp, zdOutBank and zdOutBankAcct. These are the same names
    // partyFields("zdOut") maps the drawer's record fields to, so a picked party lands in these
    // boxes.
    const QString zd = QStringLiteral("zd") + side;
    // The order is name, bank, account, and the counterfoil loop below copies in that order. The
    // name box is a drop-down of 200 taking the given unit list. The bank box is an edit of 40.
    // The account box is a drop-down with no list, or a plain edit.
    QList<BoxSpec> boxes{dropDown(zd + QStringLiteral("Comp"), names, {}, 200), edit(zd + QStringLiteral("Bank"), 40),
                         accountList ? dropDown(zd + QStringLiteral("BankAcct")) : edit(zd + QStringLiteral("BankAcct"))};
    // The city drop-down's listName is the province box's name, so its list is the cities of
    // whatever province that box holds.
    if (place)
        boxes << dropDown(zd + QStringLiteral("Prov"), BoxList::Provinces)
              << dropDown(zd + QStringLiteral("City"), BoxList::Cities, zd + QStringLiteral("Prov"));
    if (counterfoil) {
        // The face count is taken before appending because each append grows the list. Looping on
        // boxes.size() would reach the new cg boxes and never end. With place false, three face
        // boxes give cgXComp, cgXBank and cgXBankAcct.
        const qsizetype faceCount = boxes.size();
        for (qsizetype i = 0; i < faceCount; ++i)
            boxes << readOnly(counterfoilTwin(boxes[i].name));
    }
    return boxes;
}

QList<BoxSpec> purposeBoxes(bool counterfoil)
{
    // The purpose list comes from the shared dictionary named "用途", the same for every template.
    // cgYT is its read-only counterfoil copy.
    QList<BoxSpec> boxes{dropDown(QStringLiteral("zdYT"), BoxList::SharedDictionary, QStringLiteral("用途"))};
    if (counterfoil)
        boxes << readOnly(QStringLiteral("cgYT"));
    return boxes;
}

// zdDef1 and zdDef2 take the template's lists; the rest up to last are plain boxes.
QList<BoxSpec> customBoxes(int last)
{
    // The two drop-downs take the template's own lists, and BoxList::Dictionary falls back to the
    // shared one. last = 5 adds zdDef3 to zdDef5, and the custom form's 20 adds zdDef3 to zdDef20.
    // A last below 3 adds nothing.
    QList<BoxSpec> boxes{dropDown(QStringLiteral("zdDef1"), BoxList::Dictionary, QStringLiteral("自定义1")),
                         dropDown(QStringLiteral("zdDef2"), BoxList::Dictionary, QStringLiteral("自定义2"))};
    for (int i = 3; i <= last; ++i)
        boxes << edit(QStringLiteral("zdDef%1").arg(i));
    return boxes;
}

QList<BoxSpec> numberAndRemark(bool preEntered)
{
    // The number box lists unused pre-entered numbers only when asked; the cheque and the wire
    // transfer ask, matching their picksPreEnteredNumbers. The remark is always multi-line, built
    // from a plain {name, type} pair.
    return {preEntered ? dropDown(QStringLiteral("zdPJBH"), BoxList::UnusedNumbers) : edit(QStringLiteral("zdPJBH")),
            {QStringLiteral("zdRemark"), BoxType::MultiLine}};
}

// ---- History columns ------------------------------------------------------------------

ColumnSpec column(const QString& name, const QString& source)
{
    // onlyWhenShown keeps its default false, so a column built here is written even while its box
    // is hidden.
    return {name, source};
}

// The columns of every history table: template, tick items, number, remark, currency,
// amount, date and the five custom fields.
QList<ColumnSpec> commonColumns(const QString& amountSource)
{
    // The order of this list is the order of the columns. Only the amount's source differs by
    // kind: kAmountEntry for the cheque, TOTALJEXX for the remittance, and zdJEXX elsewhere. The
    // date column's name matches BillKind's default dateColumn.
    QList<ColumnSpec> columns{column(QStringLiteral("模板种类"), ColumnSource::kTemplate),
                              column(QStringLiteral("其他选项"), ColumnSource::kTickItems),
                              column(QStringLiteral("票据编号"), QStringLiteral("zdPJBH")),
                              column(QStringLiteral("备注"), QStringLiteral("zdRemark")),
                              column(QStringLiteral("币种"), ColumnSource::kCurrency),
                              column(QStringLiteral("金额"), amountSource),
                              column(QStringLiteral("出票日期"), ColumnSource::kDate)};
    // Only these five custom columns are marked onlyWhenShown, so a template that hides zdDef3
    // leaves 自定义3 unwritten. The custom form's zdDef6 and up get no column here.
    for (int i = 1; i <= 5; ++i)
        columns << ColumnSpec{QStringLiteral("自定义%1").arg(i), QStringLiteral("zdDef%1").arg(i), true};
    return columns;
}

QList<ColumnSpec> payeeColumns()
{
    // Maps the payee's three face boxes; the remittance names its payee boxes differently and
    // skips this list.
    return {column(QStringLiteral("收款人全称"), QStringLiteral("zdInComp")),
            column(QStringLiteral("收款人开户行"), QStringLiteral("zdInBank")),
            column(QStringLiteral("收款人账号"), QStringLiteral("zdInBankAcct"))};
}

QList<ColumnSpec> drawerColumns(const QString& bankColumn)
{
    // The bank column's name is passed in because the kinds store it under different names: 付款行名称
    // for the cheque, deposit slip and acceptance draft, and 出票人开户行 for the transfer forms.
    return {column(QStringLiteral("出票人全称"), QStringLiteral("zdOutComp")),
            column(QStringLiteral("出票人账号"), QStringLiteral("zdOutBankAcct")),
            column(bankColumn, QStringLiteral("zdOutBank"))};
}

// The wire transfer's columns, which the custom form shares.
QList<ColumnSpec> transferColumns()
{
    // Concatenation order is column order: common, payee, drawer, then purpose and the four place
    // columns. These match the Prov and City boxes that transferBoxes builds with place set.
    return commonColumns(QStringLiteral("zdJEXX")) + payeeColumns() + drawerColumns(QStringLiteral("出票人开户行"))
           + QList<ColumnSpec>{column(QStringLiteral("用途"), QStringLiteral("zdYT")),
                               column(QStringLiteral("收款人省"), QStringLiteral("zdInProv")),
                               column(QStringLiteral("收款人市县"), QStringLiteral("zdInCity")),
                               column(QStringLiteral("出票人省"), QStringLiteral("zdOutProv")),
                               column(QStringLiteral("出票人市县"), QStringLiteral("zdOutCity"))};
}

// ---- Options --------------------------------------------------------------------------

OptionSpec stored(const QString& name, const QString& caption, bool tickedUnlessZero = false)
{
    // Fills name, caption, stored and tickedUnlessZero by position; choices stays empty, so the
    // option is a tick box.
    return {name, caption, true, tickedUnlessZero};
}

OptionSpec unstored(const QString& name, const QString& caption)
{
    // An unstored option is not written by the remember-options button and is not read back from
    // the template.
    return {name, caption, false, false};
}

OptionSpec withHint(OptionSpec option, const QString& hint)
{
    option.hint = hint;
    return option;
}

// The options that keep parts of the bill off the paper.
QList<OptionSpec> noPrintOptions()
{
    // None of these are stored, so each form starts without them whatever was ticked last time.
    return {unstored(QStringLiteral("cfgNoPrtDate"), QStringLiteral("不打印出票日期")),
            unstored(QStringLiteral("cfgNoPrtOutter"), QStringLiteral("不打印出票人")),
            unstored(QStringLiteral("cfgNoPrtSheep"), QStringLiteral("不打印限位符￥")),
            unstored(QStringLiteral("cfgNoPrtJEXX"), QStringLiteral("不打印小写格")),
            unstored(QStringLiteral("cfgNoPrtJEDX"), QStringLiteral("不打印大写"))};
}

// The bank forms' stored options: words date, 人民币 in the words, a two-digit year.
QList<OptionSpec> variantOptions()
{
    // The braced list is spelled as a QList so that + can join it to noPrintOptions(). The stored
    // three come first, which firstRow() places in the strip's first row.
    return QList<OptionSpec>{stored(QStringLiteral("cfgDateChinese"), QStringLiteral("大写日期")),
                             stored(QStringLiteral("cfgJEDXRMBChecked"), QStringLiteral("大写带人民币")),
                             stored(QStringLiteral("cfgMiniYear"), QStringLiteral("2位年"))}
           + noPrintOptions();
}

// ---- Kinds ----------------------------------------------------------------------------

// A bank form's party boxes: prefix + "Comp", "BankAcct", "Bank", "BankNO", "BankAddr",
// "Prov", "City".
PartyBoxes partyFields(const QString& prefix)
{
    // The FullName entry is what partyNameBox returns, so prefix + "Comp" becomes the party's name
    // box. BankNO, BankAddr, Prov and City are listed even for kinds without those boxes, and the
    // form passes over such entries.
    return {{TPerson::FullName, prefix + QStringLiteral("Comp")},   {TPerson::BankAcct, prefix + QStringLiteral("BankAcct")},
            {TPerson::Bank, prefix + QStringLiteral("Bank")},       {TPerson::BankNo, prefix + QStringLiteral("BankNO")},
            {TPerson::BankAddr, prefix + QStringLiteral("BankAddr")}, {TPerson::Province, prefix + QStringLiteral("Prov")},
            {TPerson::City, prefix + QStringLiteral("City")}};
}

// The texts that follow from the bill type.
BillKind standardBillKind(const QString& billType, const QString& formName, const QString& table)
{
    // Every kind starts from these texts. A make function may then overwrite a message or clear
    // it, as the cheque does with copyUnsavedMessage.
    BillKind kind;
    kind.billType = billType;
    kind.formName = formName;
    kind.historyTable = table;
    // The messages are built from billType: "支票" gives "新支票保存成功！ " (with its trailing space) and
    // the close question "是否保存该支票？".
    kind.insertedMessage = QStringLiteral("新") + billType + QStringLiteral("保存成功！ ");
    kind.editedMessage =
        billType + QStringLiteral("修改保存成功（要修改成新") + billType + QStringLiteral("请先点击【复制】按钮）！ ");
    kind.voidedMessage = billType + QStringLiteral("已经作废,保存失败！");
    kind.copyUnsavedMessage = QStringLiteral("未保存单据不需要复制即为一张新单！");
    kind.closeQuestion = QStringLiteral("是否保存该") + billType + QStringLiteral("？");
    // Only the payee's picker caption is set. An empty drawer caption means no drawer rectangle,
    // which is what the payment slip keeps, since it never sets one.
    kind.payeePickerCaption = QStringLiteral("选取收款人");
    // The default party maps use the zdOut and zdIn prefixes. The waybill and the remittance
    // replace both maps with their own box names.
    kind.drawerBoxes = partyFields(QStringLiteral("zdOut"));
    kind.payeeBoxes = partyFields(QStringLiteral("zdIn"));
    return kind;
}

QList<std::pair<QString, QString>> bothAccountBanks()
{
    // A change in either account box looks up its bank and writes it into the matching bank box.
    // The deposit slip, wire transfer and custom form use this list.
    return {{QStringLiteral("zdOutBankAcct"), QStringLiteral("zdOutBank")},
            {QStringLiteral("zdInBankAcct"), QStringLiteral("zdInBank")}};
}

// The wire transfer's paper prints "省" after each province and "市/县" after each city.
QList<std::pair<QString, QStringList>> provinceAndCityWords(const QStringList& sides)
{
    QList<std::pair<QString, QStringList>> words;
    for (const QString& side : sides)
        for (const QString& prefix : {QStringLiteral("zd"), QStringLiteral("cg")}) {
            // Both the face box and its counterfoil copy get the same words, so the printed copy
            // drops the same suffix as the face.
            words.append({prefix + side + QStringLiteral("Prov"), {QStringLiteral("省"), QStringLiteral("市")}});
            // Words are tried in list order and the first that fits is cut: the city "深圳市" prints
            // as "深圳", and a province "北京市" matches the second word, giving "北京".
            words.append({prefix + side + QStringLiteral("City"), {QStringLiteral("市"), QStringLiteral("县")}});
        }
    return words;
}

BillKind makeCheque()
{
    BillKind kind = standardBillKind(QStringLiteral("支票"), QStringLiteral("fmCheckZP"), QStringLiteral("DataZPTable"));
    // The cheque's drawer has no place boxes and no counterfoil copies, and its account box is a
    // drop-down.
    QList<BoxSpec> drawer = partyBoxes(QStringLiteral("Out"), BoxList::OwnUnits, true, false, false);
    // The hint goes on element 0 because partyBoxes always puts the name box first.
    drawer[0].hint = QStringLiteral("出票人全称：从下拉列表选择我方单位，或点击红框选取付款账户");
    // The cheque's payee has only a name box, with its cg copy and a unit list, so it has no payee
    // bank or account boxes. zdZFMM is an edit of 40. The amount has cgJEXX but no counterfoil
    // digit boxes.
    kind.boxes = dateBoxes(true, false) + drawer
                 + QList<BoxSpec>{dropDown(QStringLiteral("zdInComp"), BoxList::CounterpartUnits, {}, 200),
                                  readOnly(QStringLiteral("cgInComp")), edit(QStringLiteral("zdZFMM"), 40)}
                 + amountBoxes(true, false) + purposeBoxes(true) + numberAndRemark(true) + customBoxes(5);
    // The amount column reads the normalised amount entry text rather than the zdJEXX box.
    kind.columns = commonColumns(ColumnSource::kAmountEntry) + drawerColumns(QStringLiteral("付款行名称"))
                   + QList<ColumnSpec>{column(QStringLiteral("收款人全称"), QStringLiteral("zdInComp")),
                                       column(QStringLiteral("支付密码"), QStringLiteral("zdZFMM")),
                                       column(QStringLiteral("用途"), QStringLiteral("zdYT"))};
    // The two currency options are tickedUnlessZero, so a stored value that is empty or missing
    // still ticks them; only "0" clears them. They are the options CurrencyOptions reads before it
    // puts the abbreviation and name into the figures and words.
    kind.options = QList<OptionSpec>{stored(QStringLiteral("cfgPrintOutBankAcct"), QStringLiteral("打印出票账号")),
                                     stored(QStringLiteral("cfgPrintOutBank"), QStringLiteral("打印付款银行")),
                                     stored(QStringLiteral("cfgDateChinese"), QStringLiteral("大写正联日期")),
                                     stored(QStringLiteral("cfgJEDXRMBChecked"), QStringLiteral("大写含人民币")),
                                     stored(QStringLiteral("cfgJEDXWithMoneyName"), QStringLiteral("大写前置币种"), true),
                                     stored(QStringLiteral("cfgJEXXWithMoneyCode"), QStringLiteral("小写前置币种"), true)}
                   + noPrintOptions();
    // On the cheque every save marks the row 已用, not only rows entered in advance.
    kind.writesUsedStatus = true;
    kind.picksPreEnteredNumbers = true;
    // Picking a pre-entered number copies that row's 付款行名称 into zdOutBank and its 出票人账号 into
    // zdOutBankAcct. The next save then fills that same row.
    kind.preEnteredFill = {{QStringLiteral("付款行名称"), QStringLiteral("zdOutBank")},
                           {QStringLiteral("出票人账号"), QStringLiteral("zdOutBankAcct")}};
    kind.amountStyle = AmountStyle::CurrencyOptions;
    // 35 in 0.1 mm units, 3.5 mm, instead of the default 36. It is used only when the template
    // lacks the boxes to measure the pitch.
    kind.digitBoxPitch = 35;
    kind.titleStyle = TitleStyle::Noted;
    kind.notes.renewed = QStringLiteral("新建");
    kind.notes.loadedNew = QStringLiteral("新");
    // This clears the standard message, so copying an unsaved cheque says nothing.
    kind.copyUnsavedMessage.clear();
    kind.drawerPickerCaption = QStringLiteral("选取付款行");
    // Besides the remark, "新建(&N)" empties the payee name and the purpose, and newClearsAmount
    // also clears the amount.
    kind.newClears = {QStringLiteral("zdInComp"), QStringLiteral("zdYT")};
    kind.newClearsAmount = true;
    kind.drawerLeaveFillsBank = true;
    kind.convertsToDepositSlip = true;
    return kind;
}

BillKind makeDepositSlip()
{
    BillKind kind =
        standardBillKind(QStringLiteral("进账单"), QStringLiteral("fmCheckJZD"), QStringLiteral("DataJZDTable"));
    // The bill count offers the fixed choices 1 through 9.
    BoxSpec count = dropDown(QStringLiteral("zdPJZS"), BoxList::Fixed);
    for (int i = 1; i <= 9; ++i)
        count.fixedItems << QString::number(i);
    // Both parties get counterfoil copies here, and each of the bill kind, count and number boxes
    // has its read-only cg copy as well.
    kind.boxes = dateBoxes(true, false) + partyBoxes(QStringLiteral("Out"), BoxList::OwnUnits, true, false, true)
                 + partyBoxes(QStringLiteral("In"), BoxList::CounterpartUnits, true, false, true)
                 + amountBoxes(true, true)
                 + QList<BoxSpec>{dropDown(QStringLiteral("zdPJZL"), BoxList::SharedDictionary, QStringLiteral("票据种类")),
                                  readOnly(QStringLiteral("cgPJZL")), count, readOnly(QStringLiteral("cgPJZS")),
                                  edit(QStringLiteral("zdPJHM")), readOnly(QStringLiteral("cgPJHM"))}
                 + numberAndRemark(false) + customBoxes(5);
    kind.columns = commonColumns(QStringLiteral("zdJEXX")) + payeeColumns() + drawerColumns(QStringLiteral("付款行名称"))
                   + QList<ColumnSpec>{column(QStringLiteral("票据张数"), QStringLiteral("zdPJZS")),
                                       column(QStringLiteral("票据种类"), QStringLiteral("zdPJZL")),
                                       column(QStringLiteral("票据号码"), QStringLiteral("zdPJHM"))};
    // The swap option is appended after the no-print options and is not stored.
    kind.options = variantOptions()
                   << unstored(QStringLiteral("cfgChangeInOuter"), QStringLiteral("交换收款单位和出票单位"));
    // counterfoilDigits fills cgYY through cgF, which amountBoxes(true, true) has built.
    kind.counterfoilDigits = true;
    kind.counterfoilDateRepeatsFace = true;
    kind.drawerPickerCaption = QStringLiteral("选取出票人");
    kind.newClears = {QStringLiteral("zdInComp")};
    // Every change of either name box fills that party's bank and account. Leaving the payee box
    // also lists the payee's accounts.
    kind.drawerChangeFillsBank = true;
    kind.payeeChangeFillsBank = true;
    kind.payeeLeaveListsAccounts = true;
    kind.accountBanks = bothAccountBanks();
    return kind;
}

// The wire transfer's boxes, which the custom form extends.
QList<BoxSpec> transferBoxes(bool preEntered)
{
    // Date with its ISO counterfoil box, both parties with place and counterfoils, the amount with
    // counterfoil digits, the purpose, and the payment password. Only the number box varies: the
    // wire transfer passes true, and the custom form passes false, which gives a plain edit.
    return dateBoxes(true, true) + partyBoxes(QStringLiteral("Out"), BoxList::OwnUnits, true, true, true)
           + partyBoxes(QStringLiteral("In"), BoxList::CounterpartUnits, true, true, true) + amountBoxes(true, true)
           + purposeBoxes(true) + QList<BoxSpec>{edit(QStringLiteral("zdZFMM"), 40)} + numberAndRemark(preEntered);
}

BillKind makeWireTransfer()
{
    BillKind kind =
        standardBillKind(QStringLiteral("电汇单"), QStringLiteral("fmCheckDHD"), QStringLiteral("DataDHDTable"));
    kind.boxes = transferBoxes(true) + customBoxes(5);
    kind.columns = transferColumns();
    kind.options = variantOptions();
    kind.picksPreEnteredNumbers = true;
    // The bank column here is 出票人开户行, the name transferColumns gives the drawer's bank, not the
    // 付款行名称 the cheque uses.
    kind.preEnteredFill = {{QStringLiteral("出票人开户行"), QStringLiteral("zdOutBank")},
                           {QStringLiteral("出票人账号"), QStringLiteral("zdOutBankAcct")}};
    kind.counterfoilDigits = true;
    kind.titleStyle = TitleStyle::Noted;
    // With the Noted title style these notes appear in brackets after the record number.
    kind.notes.saved = QStringLiteral("已保存");
    kind.notes.renewed = QStringLiteral("新");
    kind.notes.loadedNew = QStringLiteral("新开");
    kind.copyUnsavedMessage.clear();
    kind.drawerPickerCaption = QStringLiteral("选取付款行");
    kind.newClears = {QStringLiteral("zdInComp")};
    // Each change of the drawer box lists its accounts and applies its record, instead of only
    // filling the bank.
    kind.drawerChangeAppliesSender = true;
    kind.accountBanks = bothAccountBanks();
    kind.convertsToDepositSlip = true;
    // Both sides get province and city words on the face and the counterfoil, which makes eight
    // entries.
    kind.wordsOnPaper = provinceAndCityWords({QStringLiteral("Out"), QStringLiteral("In")});
    return kind;
}

BillKind makePaymentSlip()
{
    BillKind kind =
        standardBillKind(QStringLiteral("缴款单"), QStringLiteral("fmCheckJKD"), QStringLiteral("DataJKDTable"));
    // The payment slip has a payee but no drawer boxes. The default drawerBoxes still name zdOut
    // boxes, which the form passes over. With no drawer picker caption it has no drawer rectangle
    // either.
    kind.boxes = dateBoxes(false, false) + partyBoxes(QStringLiteral("In"), BoxList::CounterpartUnits, true, false, false)
                 + QList<BoxSpec>{dropDown(QStringLiteral("zdInContactor"), BoxList::SharedDictionary,
                                           QStringLiteral("缴款人")),
                                  readOnly(QStringLiteral("zdMoney"))}
                 + purposeBoxes(false) + amountBoxes(false, false) + numberAndRemark(false) + customBoxes(5);
    kind.columns = commonColumns(QStringLiteral("zdJEXX")) + payeeColumns()
                   + QList<ColumnSpec>{column(QStringLiteral("用途"), QStringLiteral("zdYT")),
                                       column(QStringLiteral("收款人联系人"), QStringLiteral("zdInContactor"))};
    kind.options = variantOptions();
    // These replace the standard texts and drop the trailing space the standard ones carry.
    kind.insertedMessage = QStringLiteral("新缴款单保存成功!");
    kind.editedMessage = QStringLiteral("缴款单修改保存成功（要修改成新缴款单请先点击【复制】按钮）！");
    kind.newClears = {QStringLiteral("zdInComp"), QStringLiteral("zdYT")};
    kind.newClearsAmount = true;
    kind.payeeChangeFillsBank = true;
    return kind;
}

BillKind makeCustomForm()
{
    BillKind kind =
        standardBillKind(QStringLiteral("定制单"), QStringLiteral("fmCheckDef"), QStringLiteral("DataDEFTable"));
    // The third party has no account list and no counterfoil copies, but it does have province and
    // city. Its boxes, the zdDX digit boxes and zdDef6 up have no column in transferColumns.
    kind.boxes = transferBoxes(false) + partyBoxes(QStringLiteral("Third"), BoxList::CounterpartUnits, false, true, false)
                 + digitBoxes(QStringLiteral("zdDX")) + customBoxes(20);
    kind.columns = transferColumns();
    kind.options = variantOptions();
    kind.counterfoilDigits = true;
    kind.drawerPickerCaption = QStringLiteral("选择出票人账户");
    kind.payeePickerCaption = QStringLiteral("选择收款人账户");
    // "新建(&N)" empties the payee's name, bank and account here, not just the name.
    kind.newClears = {QStringLiteral("zdInComp"), QStringLiteral("zdInBank"), QStringLiteral("zdInBankAcct")};
    kind.newClearsAmount = true;
    kind.drawerChangeAppliesSender = true;
    kind.accountBanks = bothAccountBanks();
    // The custom form has no repeat print, unlike the bank forms before it.
    kind.repeatPrint = false;
    kind.convertsToDepositSlip = true;
    kind.wordsOnPaper = provinceAndCityWords({QStringLiteral("Out"), QStringLiteral("In"), QStringLiteral("Third")});
    return kind;
}

BillKind makeAcceptanceDraft()
{
    BillKind kind =
        standardBillKind(QStringLiteral("承兑汇票"), QStringLiteral("fmCheckCDHP"), QStringLiteral("DataCDHPTable"));
    BoxSpec dueDate = dropDown(QStringLiteral("zdTimeOutDate"), BoxList::Fixed);
    // The due date offers day offsets from +15 to +180 as fixed choices, and it can also be typed,
    // as its hint says.
    dueDate.fixedItems = {QStringLiteral("+15"), QStringLiteral("+30"), QStringLiteral("+60"), QStringLiteral("+90"),
                          QStringLiteral("+120"), QStringLiteral("+150"), QStringLiteral("+180")};
    dueDate.hint = QStringLiteral("汇票到期日，例如输入2015.10.10 按Enter键,自动转大写日期");
    // zdOutBankNO and zdOutBankAddr are the names partyFields maps BankNo and BankAddr to, so
    // picking the drawer fills them too.
    kind.boxes = dateBoxes(false, false) + partyBoxes(QStringLiteral("Out"), BoxList::OwnUnits, true, false, false)
                 + QList<BoxSpec>{edit(QStringLiteral("zdOutBankNO")), edit(QStringLiteral("zdOutBankAddr"))}
                 + partyBoxes(QStringLiteral("In"), BoxList::CounterpartUnits, true, false, false)
                 + amountBoxes(false, false) + QList<BoxSpec>{dueDate, edit(QStringLiteral("zdCDXYBH"))}
                 + numberAndRemark(false) + customBoxes(5);
    // 到期日期 comes from kOwn, so only the acceptance draft's own form writes it (completeValues) and
    // reads it back (applyOwnValues).
    kind.columns = commonColumns(QStringLiteral("zdJEXX")) + payeeColumns() + drawerColumns(QStringLiteral("付款行名称"))
                   + QList<ColumnSpec>{column(QStringLiteral("付款行行号"), QStringLiteral("zdOutBankNO")),
                                       column(QStringLiteral("付款行地址"), QStringLiteral("zdOutBankAddr")),
                                       column(QStringLiteral("承兑协议号"), QStringLiteral("zdCDXYBH")),
                                       column(QStringLiteral("汇票到期日"), QStringLiteral("zdTimeOutDate")),
                                       column(QStringLiteral("到期日期"), ColumnSource::kOwn)};
    // cfgMiniYear is left out, and cfgJEDXYuan takes its place among the stored options.
    kind.options = QList<OptionSpec>{stored(QStringLiteral("cfgDateChinese"), QStringLiteral("大写日期")),
                                     stored(QStringLiteral("cfgJEDXRMBChecked"), QStringLiteral("大写带人民币")),
                                     stored(QStringLiteral("cfgJEDXYuan"), QStringLiteral("大写圆"))}
                   + noPrintOptions();
    kind.writesUsedStatus = true;
    kind.drawerPickerCaption = QStringLiteral("选取付款人");
    // Enter in the drawer box finds by full name, then by mnemonic. When neither matches, the
    // else-account flag moves on to the account box.
    kind.drawerEnterFinds = true;
    kind.drawerEnterElseAccount = true;
    kind.newClears = {QStringLiteral("zdInComp")};
    return kind;
}

// A waybill party's boxes: sender "zdHKR…" / receiver "zdSKR…", with the town, mobile and
// country boxes named as the form has them.
PartyBoxes waybillParty(bool sender)
{
    // For the waybill, p is both the name box itself and the prefix of the contactor, province,
    // city and zipcode boxes. The mixed-case names stand as the form has them, and box lookups
    // ignore case.
    const QString p = sender ? QStringLiteral("zdHKR") : QStringLiteral("zdSKR");
    return {{TPerson::FullName, p},
            {TPerson::Contactor, p + QStringLiteral("LXR")},
            {TPerson::Province, p + QStringLiteral("S")},
            {TPerson::City, p + QStringLiteral("XS")},
            {TPerson::Town, sender ? QStringLiteral("edtFJRTown") : QStringLiteral("edtSJRTown")},
            {TPerson::Address, sender ? QStringLiteral("zdHkrDZ") : QStringLiteral("zdSkrDZ")},
            {TPerson::Phone, sender ? QStringLiteral("zdhkrDH") : QStringLiteral("zdskrDH")},
            {TPerson::Handset, sender ? QStringLiteral("hkrHandset") : QStringLiteral("skrHandset")},
            {TPerson::Country, sender ? QStringLiteral("edtCountryFrom") : QStringLiteral("edtCountryDest")},
            {TPerson::Zipcode, p + QStringLiteral("YB")}};
}

BillKind makeWaybill()
{
    BillKind kind = standardBillKind(QStringLiteral("快递单"), QStringLiteral("fmCheckKDD"), QStringLiteral("DataKDDTable"));
    // The waybill replaces the standard zdOut and zdIn maps, and the loop below builds its boxes
    // from these maps.
    kind.drawerBoxes = waybillParty(true);
    kind.payeeBoxes = waybillParty(false);
    // Each party's boxes with their hints, the name boxes with their unit lists.
    const char* const senderHints[] = {"", "寄方联系人", "寄方所在省", "寄方所在县/市", "发件人镇/区", "寄方地址",
                                       "寄方联系电话", "寄件方手机", "寄方所在国家", "寄方邮编"};
    // Each hint array has ten entries, in the same order as waybillParty's ten fields, because the
    // loop indexes both by i. Entry 0, for the name box, is empty, so that box gets an empty hint.
    const char* const receiverHints[] = {"", "收方联系人", "收方所在省", "收方所在县/市", "收件人镇/区", "收件方地址",
                                         "收方联系电话", "收方手机", "收方所在国家", "收方邮编"};
    for (const bool sender : {true, false}) {
        // Taken by reference from the kind's party maps, which the loop only reads while it
        // appends to kind.boxes.
        const PartyBoxes& party = sender ? kind.drawerBoxes : kind.payeeBoxes;
        for (qsizetype i = 0; i < party.size(); ++i) {
            // Only the first entry, FullName, becomes a drop-down of 80 with the unit list for its
            // side; every other field is a plain edit.
            BoxSpec box = i == 0 ? dropDown(party[i].second, sender ? BoxList::OwnUnits : BoxList::CounterpartUnits, {}, 80)
                                 : edit(party[i].second);
            // The address field becomes multi-line whatever its position in the map.
            if (party[i].first == TPerson::Address)
                box.type = BoxType::MultiLine;
            box.hint = QString::fromUtf8(sender ? senderHints[i] : receiverHints[i]);
            kind.boxes << box;
        }
    }
    BoxSpec pieces = withHint(dropDown(QStringLiteral("edtAmount"), BoxList::Fixed),
                              QStringLiteral("可在设计模式中设置默认值，或者字典管理中设置下拉预选项"));
    // The piece count offers 1 to 10, then 20, 30, 50 and 100.
    for (const char* count : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "20", "30", "50", "100"})
        pieces.fixedItems << QString::fromLatin1(count);
    BoxSpec signature = withHint(dropDown(QStringLiteral("zdSign")),
                                 QStringLiteral("寄件人签名-可在字典管理中修改预选项，设计模式中设置默认值"));
    // Typing into the signature, the hour, zdJEDX1 or the account number does not mark the bill
    // changed, so those edits alone raise no save question.
    signature.marksChanged = false;
    BoxSpec hour = withHint(edit(QStringLiteral("zdTime")), QStringLiteral("寄出时"));
    hour.marksChanged = false;
    BoxSpec amount = withHint(edit(QStringLiteral("zdJEDX1")),
                              QStringLiteral("金额大写(只需输入小写),如启用大写，请在设计模式里设定其等宽打印参数"));
    amount.marksChanged = false;
    BoxSpec account = dropDown(QStringLiteral("zdUserCode"));
    account.marksChanged = false;
    kind.boxes += QList<BoxSpec>{
        withHint(edit(QStringLiteral("zdJFKHBM")), QStringLiteral("寄方客户编号")),
        withHint(edit(QStringLiteral("zdSFKHBM")), QStringLiteral("收方客户编号")),
        withHint(dropDown(QStringLiteral("cbFromSite")), QStringLiteral("请在字典管理中修改始发站为您所在地区")),
        signature,
        withHint(dropDown(QStringLiteral("cbDestSite")), QStringLiteral("目的站")),
        withHint(edit(QStringLiteral("zdNian")), QStringLiteral("寄出年")),
        withHint(edit(QStringLiteral("zdYue")), QStringLiteral("寄出月")),
        withHint(edit(QStringLiteral("zdRi")), QStringLiteral("寄出日")),
        hour,
        withHint({QStringLiteral("zdWPNR"), BoxType::MultiLine}, QStringLiteral("物品内容(鼠标双击下拉选择)")),
        pieces,
        withHint(edit(QStringLiteral("edtWeight")), QStringLiteral("重量")),
        withHint(edit(QStringLiteral("edtMoney")), QStringLiteral("总费用")),
        amount,
        withHint(edit(QStringLiteral("zdPJBH")), QStringLiteral("速递单号")),
        account,
        withHint({QStringLiteral("zdBz"), BoxType::MultiLine}, QStringLiteral("备注说明(鼠标双击下拉选择)")),
        withHint(edit(QStringLiteral("zdTxt1")), QStringLiteral("固定文字")),
        withHint(edit(QStringLiteral("zdTxt2")), QStringLiteral("固定文字")),
    };
    // Each row is a box name and its hint. A structured binding unpacks each two-element row
    // below.
    const char* const fees[][2] = {{"zdYunFee", "运费"},   {"zdBaoZFee", "包装费"},   {"zdJiaJiFee", "加急费"},
                                   {"zdSongHFee", "送货费"}, {"zdShouxuFee", "手续费"}, {"zdQiTaFee", "其他费"},
                                   {"zdBJFee", "保价费"},   {"zdBJJE", "保价金额"},   {"zdDaisJE", "代收金额"},
                                   {"zdTiJi", "体积"}};
    for (const auto& [name, hint] : fees)
        kind.boxes << withHint(edit(QString::fromLatin1(name)), QString::fromUtf8(hint));
    kind.boxes += customBoxes(5);

    // The waybill builds its column list without commonColumns, so it has no number, remark,
    // currency or amount columns. Its date goes to 寄件日期, which dateColumn names further down.
    kind.columns = {column(QStringLiteral("模板种类"), ColumnSource::kTemplate),
                    column(QStringLiteral("其他选项"), ColumnSource::kTickItems),
                    column(QStringLiteral("寄件日期"), ColumnSource::kDate)};
    // Each row pairs a history column with the box it is read from.
    const char* const mapped[][2] = {
        {"寄件单位", "zdHKR"},        {"寄件地址", "zdHkrDZ"},      {"寄件国家", "edtCountryFrom"},
        {"始发站", "cbFromSite"},     {"寄件省", "zdHKRS"},         {"寄件市县", "zdHKRXS"},
        {"寄件镇区", "edtFJRTown"},   {"寄件联系人", "zdHKRLXR"},   {"寄件电话", "zdhkrDH"},
        {"寄方手机", "hkrHandset"},   {"寄方邮编", "zdHKRYB"},      {"寄件时间", "zdTime"},
        {"收件单位", "zdSKR"},        {"收件地址", "zdSkrDZ"},      {"目的站", "cbDestSite"},
        {"收件国家", "edtCountryDest"}, {"收件省", "zdSKRS"},       {"收件市县", "zdSKRXS"},
        {"收件联系人", "zdSKRLXR"},   {"收件电话", "zdskrDH"},      {"收方手机", "skrHandset"},
        {"收方邮编", "zdSKRYB"},      {"收件镇区", "edtSJRTown"},   {"物品内容", "zdWPNR"},
        {"件数", "edtAmount"},        {"重量", "edtWeight"},        {"总费用", "edtMoney"},
        {"快递帐号", "zdUserCode"},   {"快递单号", "zdPJBH"},       {"备注", "zdBz"},
        {"加急费", "zdJiaJiFee"},     {"手续费", "zdShouxuFee"},    {"代收金额", "zdDaisJE"},
        {"包装费", "zdBaoZFee"},      {"运费", "zdYunFee"},         {"其他费", "zdQiTaFee"},
        {"体积", "zdTiJi"},           {"送货费", "zdSongHFee"},     {"金额大写1", "zdJEDX1"},
        {"保价金额", "zdBJJE"},       {"保价费", "zdBJFee"},
    };
    for (const auto& [name, box] : mapped)
        kind.columns << column(QString::fromUtf8(name), QString::fromLatin1(box));
    // Written whether their boxes show or not.
    for (int i = 1; i <= 5; ++i)
        kind.columns << column(QStringLiteral("自定义%1").arg(i), QStringLiteral("zdDef%1").arg(i));

    OptionSpec printDate = withHint(stored(QStringLiteral("cfgWantPrintRQ"), QStringLiteral("打印日期")),
                                    QStringLiteral("如果一直不打印日期，可到设计模式中隐藏日期项目"));
    OptionSpec amountFormat = stored(QStringLiteral("cfgJEDXFormat"), QStringLiteral("金额大写1格式:"));
    // The amount words option is a choice among these texts rather than a tick box. It stores the
    // chosen text, and with nothing stored it falls back to 打印小写金额.
    amountFormat.choices = {
        QStringLiteral("00000.00  限万位到分"),   QStringLiteral("00000.0   限万位到角"),
        QStringLiteral("00000     限万位无小数"), QStringLiteral("0000.00   限千位到分"),
        QStringLiteral("0000.0    限千位到角"),   QStringLiteral("0000      限千位无小数"),
        QStringLiteral("000.00    限百位到分"),   QStringLiteral("000.0     限百位到角"),
        QStringLiteral("000       限百位无小数"), QStringLiteral("000000.00 限十万位到分"),
        QStringLiteral("000000.0  限十万位到角"), QStringLiteral("000000    限十万位无小数"),
        QStringLiteral("打印小写金额"),           QStringLiteral("打印中国传统大写金额")};
    amountFormat.defaultChoice = QStringLiteral("打印小写金额");
    kind.options = {printDate,
                    stored(QStringLiteral("cfgDestSiteIsCity"), QStringLiteral("目的站=城市")),
                    withHint(unstored(QStringLiteral("ckHandset2Phone"), QStringLiteral("合并手机到电话")),
                             QStringLiteral("当手机不可填写时才有效！")),
                    unstored(QStringLiteral("ckPrintFJROnly"), QStringLiteral("仅打印发件人")),
                    withHint(unstored(QStringLiteral("ckPrintSJROnly"), QStringLiteral("仅打印收件方")),
                             QStringLiteral("隐藏发件人信息")),
                    amountFormat};

    // The waybill's form always has thirteen free tick boxes instead of six.
    kind.tickItemCount = 13;
    // Without a status column, a stored waybill always reopens as history.
    kind.hasStatus = false;
    kind.dateColumn = QStringLiteral("寄件日期");
    // Not a bank bill: it has no figures, words or digit boxes. The amount column and the amount
    // entry boxes are emptied, so no box brings up the amount entry.
    kind.bankBill = false;
    kind.amountColumn.clear();
    kind.amountEntryBoxes.clear();
    kind.historyTitle = QStringLiteral("历史快递单查看（流水号为：%1)");
    kind.closeCaption = QStringLiteral("关闭快递单");
    kind.historySaveMessage = QStringLiteral("历史单据不能保存，请点击【复制】后,再保存为新单据！");
    kind.noTemplateMessage = QStringLiteral("请选择快递单的类型!");
    kind.payeePrompt = QStringLiteral("单击我或红圈选择收件人...:)");
    kind.drawerPickerCaption = QStringLiteral("选择发件人资料");
    kind.payeePickerCaption = QStringLiteral("选择收件人资料");
    kind.drawerShapeHint = QStringLiteral("点击选取寄件人");
    kind.payeeShapeHint = QStringLiteral("点击选取收件人");
    // Closing either picker without a choice empties that party's boxes.
    kind.pickerCancelEmpties = true;
    // Enter in the receiver box tries the full name before the mnemonic. Enter in the sender box
    // finds by name, then by mnemonic, and does not move on to another box.
    kind.payeeEnterTriesName = true;
    kind.drawerEnterFinds = true;
    // "新建(&N)" empties the receiver's boxes, the waybill number, the destination and the parcel
    // details, but not the sender.
    kind.newClears = {QStringLiteral("zdSKR"),      QStringLiteral("zdSKRS"),     QStringLiteral("zdSKRXS"),
                      QStringLiteral("zdskrDH"),    QStringLiteral("zdSKRLXR"),   QStringLiteral("zdSKRYB"),
                      QStringLiteral("zdSkrDZ"),    QStringLiteral("skrHandset"), QStringLiteral("edtSJRTown"),
                      QStringLiteral("edtCountryDest"), QStringLiteral("zdPJBH"), QStringLiteral("cbDestSite"),
                      QStringLiteral("edtWeight"),  QStringLiteral("edtMoney"),   QStringLiteral("edtAmount"),
                      QStringLiteral("zdWPNR"),     QStringLiteral("zdBz")};
    kind.repeatPrint = false;
    // One print job may ask for at most 50 copies.
    kind.copyLimit = 50;
    kind.upDownButton = QStringLiteral("btPosition");
    kind.savePayeeCaption = QStringLiteral("存收件人");
    kind.savePayeeHint = QStringLiteral("保存收件人到地址本（收发件人管理）");
    kind.rememberCaption = QStringLiteral("记住选项");
    kind.pictureClickFocusesSave = true;
    return kind;
}

BillKind makeRemittance()
{
    BillKind kind = standardBillKind(QStringLiteral("境外汇款申请书"), QStringLiteral("fmCheckJWH"),
                                     QStringLiteral("DataJWHTable"));
    const QString amountHint = QStringLiteral("输入金额小写+回车");
    const QString accountHint = QStringLiteral("外汇账号（可在，字典管理-外汇账户 添加修改）");
    const QString totalHint = QStringLiteral("合计金额自动汇总无需输入");
    const QString identityHint = QStringLiteral("可在 设计模式-设置默认值，以免每次输入");
    // The remittance has only the combined date box and no zdJEXX; its totals are read-only.
    // TOTALJEXX is the amount column's source, and the totals' hints say they are summed by the
    // form.
    kind.boxes = {
        readOnly(QStringLiteral("zdNianYueRi")),
        dropDown(QStringLiteral("OuterComp"), BoxList::OwnUnits, {}, 200), edit(QStringLiteral("OUTERCOMPADDR")),
        edit(QStringLiteral("OUTERPHONE")), edit(QStringLiteral("SHENQRNAME")),
        tickBox(QStringLiteral("CK_DUIG"), QStringLiteral("对公")),
        withHint(edit(QStringLiteral("DUIGIDENTITY")), identityHint),
        tickBox(QStringLiteral("CK_DUIS"), QStringLiteral("对私")),
        withHint(edit(QStringLiteral("DUISIDENTITY")), identityHint),
        tickBox(QStringLiteral("CK_DUIS_CHINESE"), QStringLiteral("中国居民")),
        tickBox(QStringLiteral("CK_DUIS_NOCHINESE"), QStringLiteral("非中国居民")),
        withHint(readOnly(QStringLiteral("TOTALJEXX")), totalHint), withHint(readOnly(QStringLiteral("TOTALJEDX")), totalHint),
        withHint(edit(QStringLiteral("XIANHJE")), amountHint), withHint(edit(QStringLiteral("GOUHJE")), amountHint),
        withHint(edit(QStringLiteral("QITAJE")), amountHint),
        withHint(edit(QStringLiteral("XianHACCT")), accountHint), withHint(edit(QStringLiteral("GouHACCT")), accountHint),
        withHint(edit(QStringLiteral("QitaACCT")), accountHint),
        edit(QStringLiteral("INNERAGENTBANK")), edit(QStringLiteral("INNERAGENTBANKAddr")),
        edit(QStringLiteral("INNERAGENTBANKAcct")), edit(QStringLiteral("InnerBank")), edit(QStringLiteral("InnerBankAddr")),
        dropDown(QStringLiteral("InnerComp"), BoxList::CounterpartUnits, {}, 200), edit(QStringLiteral("InnerAddr")),
        edit(QStringLiteral("InnerBankAcct")), {QStringLiteral("HuiKRRemark"), BoxType::MultiLine},
        tickBox(QStringLiteral("CK_FEE_OUR"), QStringLiteral("汇款人付")),
        tickBox(QStringLiteral("CK_FEE_BEN"), QStringLiteral("收款人付")),
        tickBox(QStringLiteral("CK_FEE_SHA"), QStringLiteral("共同付")),
        tickBox(QStringLiteral("CK_PAY_AP"), QStringLiteral("预付货款")),
        tickBox(QStringLiteral("CK_PAY_PAD"), QStringLiteral("货到付款")),
        tickBox(QStringLiteral("CK_PAY_R"), QStringLiteral("退款")), tickBox(QStringLiteral("CK_PAY_O"), QStringLiteral("其他")),
        tickBox(QStringLiteral("CK_HEXIAO_NO"), QStringLiteral("非核销下付款")),
        tickBox(QStringLiteral("CK_HEXIAO_YES"), QStringLiteral("核销下付款")),
        dropDown(QStringLiteral("INNERCOUNTRY"), BoxList::SharedDictionary, QStringLiteral("国家")),
        edit(QStringLiteral("INNERCOUNTRYCODE")), edit(QStringLiteral("ZUICZYDATE")),
        edit(QStringLiteral("JIAOYCODE1")), edit(QStringLiteral("JIAOYJE1")), edit(QStringLiteral("JIAOYREMARK1")),
        edit(QStringLiteral("JIAOYCODE2")), edit(QStringLiteral("JIAOYJE2")), edit(QStringLiteral("JIAOYREMARK2")),
        {QStringLiteral("BGDNO"), BoxType::MultiLine}, {QStringLiteral("BGDJE"), BoxType::MultiLine},
        {QStringLiteral("BGDHZJE"), BoxType::MultiLine}, edit(QStringLiteral("HETNO")), edit(QStringLiteral("FAPNO")),
        edit(QStringLiteral("WAIHJPJBANO")), edit(QStringLiteral("BGDJYDWDM")), edit(QStringLiteral("zdPJBH")),
    };
    kind.boxes += customBoxes(5);
    // 备注 is removed because the remittance has no zdRemark box. Its remark is HuiKRRemark, which
    // the mapped list below writes as 汇款附言.
    QList<ColumnSpec> common = commonColumns(QStringLiteral("TOTALJEXX"));
    common.removeIf([](const ColumnSpec& c) { return c.column == QStringLiteral("备注"); });
    const char* const mapped[][2] = {
        {"现汇金额", "XIANHJE"},         {"购汇金额", "GOUHJE"},       {"其他金额", "QITAJE"},
        {"现汇账号", "XianHACCT"},       {"购汇账号", "GouHACCT"},     {"其他账号", "QitaACCT"},
        {"收款人代理行", "INNERAGENTBANK"}, {"收款人代理行地址", "INNERAGENTBANKAddr"},
        {"收款人代理行账号", "INNERAGENTBANKAcct"}, {"收款人开户行", "InnerBank"},
        {"收款人开户行地址", "InnerBankAddr"}, {"收款人地址", "InnerAddr"}, {"收款人账号", "InnerBankAcct"},
        {"收款人名称", "InnerComp"},     {"汇款附言", "HuiKRRemark"},  {"汇款人名称", "OuterComp"},
        {"汇款人地址", "OUTERCOMPADDR"}, {"收款人国家或地区", "INNERCOUNTRY"}, {"收款人区域编码", "INNERCOUNTRYCODE"},
        {"最迟装运日期", "ZUICZYDATE"},  {"交易编码1", "JIAOYCODE1"},  {"交易编码2", "JIAOYCODE2"},
        {"交易金额1", "JIAOYJE1"},       {"交易金额2", "JIAOYJE2"},    {"交易附言1", "JIAOYREMARK1"},
        {"交易附言2", "JIAOYREMARK2"},   {"报关单号", "BGDNO"},        {"报关单币种金额", "BGDJE"},
        {"报关核注金额", "BGDHZJE"},     {"合同号", "HETNO"},          {"发票号", "FAPNO"},
        {"外汇局批备号", "WAIHJPJBANO"}, {"报关单经营单位代码", "BGDJYDWDM"}, {"申请人姓名", "SHENQRNAME"},
        {"申请人电话", "OUTERPHONE"},
    };
    kind.columns = common;
    for (const auto& [name, box] : mapped)
        kind.columns << column(QString::fromUtf8(name), QString::fromLatin1(box));
    // Five columns are read and written only by the remittance's own form; the engine fills none
    // of them from a box.
    for (const char* own : {"汇款人类型", "汇款人身份编号", "费用承担", "收款类型", "进口核销项下付款"})
        kind.columns << column(QString::fromUtf8(own), ColumnSource::kOwn);
    kind.options = {stored(QStringLiteral("cfgDateChinese"), QStringLiteral("大写日期")),
                    stored(QStringLiteral("cfgJEDXRMBChecked"), QStringLiteral("大写带人民币")),
                    stored(QStringLiteral("cfgMiniYear"), QStringLiteral("2位年")),
                    unstored(QStringLiteral("cfgNoPrtDate"), QStringLiteral("不打印出票日期"))};
    // Unstored and with no defaultChoice, this choice is not remembered between forms.
    OptionSpec dateFormat = unstored(QStringLiteral("cfgDateFormat"), QStringLiteral("日期格式："));
    dateFormat.choices = {QStringLiteral("YYYY-MM-DD"), QStringLiteral("YYYY/MM/DD"), QStringLiteral("YYYY年MM月DD日"),
                          QStringLiteral("YYYYMMDD hh:nn"), QStringLiteral("YYYY/MM/DD hh:nn")};
    kind.options << dateFormat;
    kind.writesUsedStatus = true;
    kind.insertedMessage = QStringLiteral("新境外汇款申请书保存成功!");
    kind.editedMessage =
        QStringLiteral("境外汇款申请书修改保存成功（要修改成新境外汇款申请书请先点击【复制】按钮）！");
    kind.copyUnsavedMessage = QStringLiteral("未保存单据不需要【复制】即为一张新单！");
    // The picker rectangles have names of their own instead of the shpHKR and shpskr defaults.
    kind.drawerShape = QStringLiteral("SelOutComp");
    kind.payeeShape = QStringLiteral("SelInComp");
    kind.drawerPickerCaption = QStringLiteral("选择汇款人及地址");
    kind.payeePickerCaption = QStringLiteral("选取收款人及银行账户");
    // The remitter's record fills only its name, address and phone boxes.
    kind.drawerBoxes = {{TPerson::FullName, QStringLiteral("OuterComp")}, {TPerson::Address, QStringLiteral("OUTERCOMPADDR")},
                        {TPerson::Phone, QStringLiteral("OUTERPHONE")}};
    kind.payeeBoxes = {{TPerson::FullName, QStringLiteral("InnerComp")},   {TPerson::Address, QStringLiteral("InnerAddr")},
                       {TPerson::Bank, QStringLiteral("InnerBank")},       {TPerson::BankAcct, QStringLiteral("InnerBankAcct")},
                       {TPerson::BankAddr, QStringLiteral("InnerBankAddr")}, {TPerson::Country, QStringLiteral("INNERCOUNTRY")}};
    // The payee box shows no prompt before it is filled.
    kind.payeePrompt.clear();
    // Entering any of the three amount boxes brings up the amount entry, starting from that box's
    // text. Write-back then returns the normalised text to the same box.
    kind.amountEntryBoxes = {QStringLiteral("XIANHJE"), QStringLiteral("GOUHJE"), QStringLiteral("QITAJE")};
    kind.amountEntryWritesBack = true;
    kind.newClears = {QStringLiteral("InnerComp"), QStringLiteral("XIANHJE"), QStringLiteral("GOUHJE"),
                      QStringLiteral("QITAJE")};
    kind.newClearsAmount = true;
    kind.repeatPrint = false;
    return kind;
}

} // namespace

const BoxSpec* BillKind::box(const QString& name) const
{
    // A linear search that ignores case: box("zdjexx") finds zdJEXX. With a duplicate name, the
    // first spec wins. The returned pointer points into boxes and stays valid while the kind
    // lives, and the kinds built below live for the whole program.
    for (const BoxSpec& described : boxes)
        if (described.name.compare(name, Qt::CaseInsensitive) == 0)
            return &described;
    return nullptr;
}

const OptionSpec* BillKind::option(const QString& name) const
{
    // The same case-insensitive, first-match search over the options. It returns null for a name
    // the kind does not offer.
    for (const OptionSpec& described : options)
        if (described.name.compare(name, Qt::CaseInsensitive) == 0)
            return &described;
    return nullptr;
}

namespace {

// The box of a party's full name.
QString partyNameBox(const PartyBoxes& boxes)
{
    // Returns the box of the first FullName entry, and an empty name when the map has none.
    for (const auto& [field, box] : boxes)
        if (field == TPerson::FullName)
            return box;
    return {};
}

} // namespace

QString BillKind::drawerNameBox() const
{
    // Gives "zdOutComp" on the bank forms, "zdHKR" on the waybill and "OuterComp" on the
    // remittance.
    return partyNameBox(drawerBoxes);
}

QString BillKind::payeeNameBox() const
{
    return partyNameBox(payeeBoxes);
}

bool BillKind::isDerived(const QString& boxName) const
{
    // Built once, on the first call.
    static const QStringList dateParts = {QStringLiteral("zdNian"), QStringLiteral("zdYue"), QStringLiteral("zdRi")};
    // Any name starting with "cg" counts as derived, in any case and whether or not the kind lists
    // such a box, so "CGJEXX" gives true. The three face date parts count too, on every kind that
    // has them, the waybill included.
    if (boxName.startsWith(QLatin1String("cg"), Qt::CaseInsensitive)
        || dateParts.contains(boxName, Qt::CaseInsensitive))
        return true;
    // Otherwise only a box the kind lists as ReadOnly is derived: "zdNianYueRi" gives true,
    // "zdJEXX" gives false, and a name the kind lacks gives false.
    const BoxSpec* described = box(boxName);
    return described && described->type == BoxType::ReadOnly;
}

QString BillKind::printedText(const QString& boxName, const QString& text) const
{
    // Box names are compared without case, words with case. A matching box whose text ends in none
    // of its words falls through to the end.
    for (const auto& [name, words] : wordsOnPaper) {
        if (name.compare(boxName, Qt::CaseInsensitive) != 0)
            continue;
        // The trimmed text is both tested and returned, so leading and trailing spaces go only
        // when a word is cut.
        const QString trimmed = trimText(text);
        for (const QString& word : words)
            if (trimmed.size() > word.size() && trimmed.endsWith(word))
                return trimmed.chopped(word.size());
    }
    // Without a cut, the text returns exactly as given, untrimmed.
    return text;
}

QString counterfoilTwin(const QString& boxName)
{
    // The prefix check ignores case, so "ZDInComp" gives "cgInComp". "cgYT" and "OuterComp" give
    // an empty name, which is why partyBoxes must twin only the face boxes.
    if (!boxName.startsWith(QLatin1String("zd"), Qt::CaseInsensitive))
        return {};
    // Only the first two characters are replaced; the rest keeps its case.
    return QStringLiteral("cg") + boxName.mid(2);
}

const BillKind& chequeKind()
{
    // The kind is built on the first call, not during static initialisation, so building it needs
    // no other namespace-scope object to be ready. Later calls return the same object.
    static const BillKind kind = makeCheque();
    return kind;
}

const BillKind& depositSlipKind()
{
    static const BillKind kind = makeDepositSlip();
    return kind;
}

const BillKind& wireTransferKind()
{
    static const BillKind kind = makeWireTransfer();
    return kind;
}

const BillKind& paymentSlipKind()
{
    static const BillKind kind = makePaymentSlip();
    return kind;
}

const BillKind& customFormKind()
{
    static const BillKind kind = makeCustomForm();
    return kind;
}

const BillKind& acceptanceDraftKind()
{
    static const BillKind kind = makeAcceptanceDraft();
    return kind;
}

const BillKind& remittanceKind()
{
    static const BillKind kind = makeRemittance();
    return kind;
}

const BillKind& waybillKind()
{
    static const BillKind kind = makeWaybill();
    return kind;
}

const QList<const BillKind*>& billKinds()
{
    // Menu order differs from the order of the accessors: the acceptance draft and the remittance
    // come before the custom form. Calling this builds all eight kinds.
    static const QList<const BillKind*> kinds = {&chequeKind(),     &depositSlipKind(),     &wireTransferKind(),
                                                 &paymentSlipKind(), &acceptanceDraftKind(), &remittanceKind(),
                                                 &customFormKind(),  &waybillKind()};
    return kinds;
}

const BillKind* findBillKind(const QString& billType)
{
    // The bill type is compared exactly, case included, so "进账单" gives the deposit slip kind, and
    // any other text gives null.
    for (const BillKind* kind : billKinds())
        if (kind->billType == billType)
            return kind;
    return nullptr;
}

} // namespace slipcraft
