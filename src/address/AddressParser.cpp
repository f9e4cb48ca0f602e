/*
 * Splits a pasted text into the parts of a delivery address: name, mobile and landline numbers,
 * postcode, company, province, city, district, street detail, remark and country, each as one
 * choice plus a list of candidates. parseAddress first normalises the text, then a Parse cuts it
 * into segments at label words such as 收货人： and marks each segment with a zone. Later passes pull
 * numbers, then companies, then the region chain and its street detail out of those segments by
 * overwriting what they read with newlines. Names are read from the tokens that remain, and finish
 * makes every list distinct and puts the chosen value first. The order matters: each pass sees
 * only what the earlier passes left behind.
 */
#include "address/AddressParser.h"

#include "address/RegionTable.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace slipcraft {

namespace {

using Level = RegionTable::Level;

// ---------------------------------------------------------------------------------
// Characters

bool isWeakSeparator(QChar c)
{
    // Weak separators split tokens but let a street detail run on across them; readDetailFrom
    // stops only at strong ones.
    return c == u' ' || c == u'\u3000' || c == u'\u00A0';
}

bool isStrongSeparator(QChar c)
{
    // A strong separator ends the head of a labelled value and stops a street detail.
    switch (c.unicode()) {
    case u'\n': case u'\r': case u'\t': case u',': case u'，': case u';': case u'；': case u'|': case u'、':
    case u':': case u'：':
        return true;
    default:
        return false;
    }
}

bool isSeparator(QChar c)
{
    return isWeakSeparator(c) || isStrongSeparator(c);
}

bool isHan(QChar c)
{
    // Only the BMP CJK range from extension A through the unified block; anything outside it,
    // surrogate halves included, counts as non-Han.
    return c.unicode() >= 0x3400 && c.unicode() <= 0x9FFF;
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

QStringView trimSeparators(QStringView text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    // Also drops control characters and anything at or below a space, which isSeparator alone
    // would keep.
    while (from < to && (isSeparator(text[from]) || text[from].unicode() <= 32))
        ++from;
    while (to > from && (isSeparator(text[to - 1]) || text[to - 1].unicode() <= 32))
        --to;
    return text.mid(from, to - from);
}

qsizetype tokenEnd(QStringView text, qsizetype from)
{
    // Returns the first separator at or after from, or the text size when none follows.
    while (from < text.size() && !isSeparator(text[from]))
        ++from;
    return from;
}

// What has been read out of a segment is overwritten, so that positions stay put and
// what is left around it falls apart into separate tokens.
void blank(QString& text, qsizetype from, qsizetype to)
{
    // A newline is a strong separator, and region chains never cross it, so a blanked span splits
    // the tokens around it and cuts any chain through it.
    for (qsizetype i = from; i < to; ++i)
        text[i] = u'\n';
}

// Candidates are collected as found and made distinct once, at the end: a long paste
// offers thousands, and looking each one up in its list would take quadratic time.
void addCandidate(QStringList& list, const QString& value)
{
    // Empty values are dropped, so callers can pass a region name lookup that found nothing.
    if (!value.isEmpty())
        list << value;
}

// Each value once, where it was first seen.
QStringList distinct(QStringList list)
{
    // removeDuplicates keeps the first occurrence, so earlier, stronger candidates stay in front.
    if (list.size() > 1)
        list.removeDuplicates();
    return list;
}

// Puts the chosen value in front of the other candidates.
QStringList chosenFirst(const QString& chosen, QStringList candidates)
{
    if (chosen.isEmpty())
        return candidates;
    // For chosen B, [A, B, C] becomes [B, A, C]; a chosen value that is not among the candidates
    // is simply added in front.
    candidates.removeAll(chosen);
    candidates.prepend(chosen);
    return candidates;
}

// ---------------------------------------------------------------------------------
// Words

// Common surnames, compound ones first; a name is recognised without one only where
// nothing better offers itself.
const QStringList& compoundSurnames()
{
    static const QStringList list = QStringLiteral(
        "欧阳 司马 上官 诸葛 东方 皇甫 尉迟 公孙 慕容 令狐 长孙 宇文 司徒 夏侯 轩辕 端木 独孤 南宫 西门 "
        "呼延 钟离 澹台 百里 东郭 闻人 赫连 申屠 万俟 濮阳 单于 太史 仲孙 左丘 乐正 拓跋")
        .split(u' ');
    return list;
}

bool isSingleSurname(QChar c)
{
    static const QSet<char16_t> set = [] {
        const QString all = QStringLiteral(
            "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖萧田董袁潘于蒋蔡余杜叶程苏魏吕丁任"
            "沈姚卢姜崔钟谭陆汪范金石廖贾夏韦付傅方白邹孟熊秦邱江尹薛闫阎段雷侯龙史陶黎贺顾毛郝龚邵万钱严覃武戴"
            "莫孔向汤常温康施文牛樊葛邢安齐易乔伍庞颜倪庄聂章鲁岳翟殷詹申欧耿关兰焦俞左柳甘祝包宁尚符舒阮柯纪梅"
            "童凌毕单季裴霍涂成苗谷盛曲翁冉骆蓝路游辛靳管柴蒙鲍华喻祁蒲房滕屈饶解牟艾尤阳时穆农司卓古吉缪简车项"
            "连芦麦褚娄窦戚岑景党宫费卜冷晏席卫米柏宗瞿桂全佟应臧闵苟邬边卞姬师和仇栾隋商刁沙荣巫寇桑郎甄丛仲虞"
            "敖巩明佘池查麻苑迟邝官封谈匡鞠惠荆乐冀郁胥南班储原栗燕楚鄢劳谌奚皮粟冼蔺楼盘满闻位厉伊仝区郜海阚花"
            "权强帅屠豆朴盖练廉禹井祖漆巴丰支卿国狄平计索宣晋相初门云容敬来扈晁芮都普阙浦戈伏鹿薄邸雍辜羊阿乌母"
            "裘亓修邰赫杭况那宿鲜印逯隆茹诸战慕危玉银亢嵇公哈湛宾戎勾茅利於呼居揭干但尉冶斯元束檀衣信展阴昝智幸"
            "奉植衡富尧闭由");
        QSet<char16_t> s;
        for (QChar c : all)
            s.insert(c.unicode());
        return s;
    }();
    return set.contains(c.unicode());
}

int surnameLength(QStringView name)
{
    // Compound surnames are tried first, so 欧阳 counts as two characters even though 欧 alone is
    // also a surname.
    for (const QString& surname : compoundSurnames()) {
        if (name.startsWith(surname))
            return int(surname.size());
    }
    // Returns 0 when the name starts with no known surname.
    return !name.isEmpty() && isSingleSurname(name[0]) ? 1 : 0;
}

// Last characters of place and building words; no given name ends in them.
bool endsLikePlace(QStringView word)
{
    static const QString ends = QStringLiteral("路街道巷弄号栋幢楼室层座村镇乡区县市省州园苑厦寓组队期院馆店厂司庄屯湾港场站桥城府舍堂所处部局");
    // Only the last character is looked at.
    return !word.isEmpty() && ends.contains(word.back());
}

bool readsAsDetail(QStringView token)
{
    // A single ASCII digit or a single street or building mark anywhere in the token is enough.
    static const QString marks = QStringLiteral("路街道巷弄号栋幢楼室层座村镇乡组屯庄苑园厦寓院区");
    for (QChar c : token) {
        if (isAsciiDigit(c) || marks.contains(c))
            return true;
    }
    return false;
}

// A label word from a pasted form and the kind of field its value fills.
struct Label {
    enum Kind { Name, Phone, Region, Address, Detail, Postcode, Company, Remark, Country };
    const char16_t* word;
    Kind kind;
};

// Longest first: the alternation takes the first that fits.
constexpr Label kLabels[] = {
    {u"收货人姓名", Label::Name},     {u"收件人姓名", Label::Name},     {u"收货人", Label::Name},
    {u"收件人", Label::Name},         {u"联系人", Label::Name},         {u"姓名", Label::Name},
    {u"手机号码", Label::Phone},      {u"手机号", Label::Phone},        {u"手机", Label::Phone},
    {u"联系电话", Label::Phone},      {u"联系方式", Label::Phone},      {u"电话号码", Label::Phone},
    {u"固定电话", Label::Phone},      {u"电话", Label::Phone},          {u"固话", Label::Phone},
    {u"座机", Label::Phone},          {u"国家/地区", Label::Country},   {u"所在地区", Label::Region},
    {u"所在省市", Label::Region},     {u"所在城市", Label::Region},     {u"所在地", Label::Region},
    {u"省市区", Label::Region},       {u"地区", Label::Region},
    {u"详细地址", Label::Detail},     {u"收货地址", Label::Address},    {u"收件地址", Label::Address},
    {u"地址", Label::Address},        {u"邮政编码", Label::Postcode},   {u"邮编", Label::Postcode},
    {u"公司名称", Label::Company},    {u"单位名称", Label::Company},    {u"公司", Label::Company},
    {u"单位", Label::Company},        {u"买家留言", Label::Remark},     {u"买家备注", Label::Remark},
    {u"订单备注", Label::Remark},     {u"备注", Label::Remark},         {u"留言", Label::Remark},
    {u"国家", Label::Country},
};

const QRegularExpression& labelPattern()
{
    // The same word group is inserted three times, so the word is captured in group 1 for 【word】,
    // in group 2 for word followed by a colon, and in group 3 for word at a line start followed by
    // blanks; readLabels takes whichever group is not empty. MultilineOption lets ^ match after
    // each newline.
    static const QRegularExpression pattern = [] {
        QStringList words;
        for (const Label& label : kLabels)
            words << QRegularExpression::escape(QString::fromUtf16(label.word));
        // 收货人：, 【收货人】 or a line that starts with the word and a blank.
        const QString word = QStringLiteral("(%1)").arg(words.join(u'|'));
        return QRegularExpression(
            QStringLiteral("【[ \\x{3000}]*%1[ \\x{3000}]*】[ \\t\\x{3000}]*[:：]?|%1[ \\t\\x{3000}]*[:：]|^[ \\t\\x{3000}]*%1[ \\t\\x{3000}]+")
                .arg(word),
            QRegularExpression::MultilineOption);
    }();
    return pattern;
}

// A place label glued to its value at the start of a token: 地址北京市…, 详细地址科技园路18号.
const QRegularExpression& gluedLabelPattern()
{
    static const QRegularExpression pattern = [] {
        QStringList words;
        for (const Label& label : kLabels) {
            if (label.kind == Label::Region || label.kind == Label::Address || label.kind == Label::Detail)
                words << QRegularExpression::escape(QString::fromUtf16(label.word));
        }
        const QString separator = QStringLiteral("\\s,，;；|、:：\\x{3000}\\x{00a0}");
        // Only region, address and detail words qualify. The look-behind needs a separator or the
        // text start before the word, and the look-ahead needs a non-separator right after it, so
        // only a word glued to its value matches.
        return QRegularExpression(QStringLiteral("(?<![^%1])(%2)(?=[^%1])").arg(separator, words.join(u'|')));
    }();
    return pattern;
}

Label::Kind labelKind(QStringView word)
{
    for (const Label& label : kLabels) {
        if (word == QStringView(label.word))
            return label.kind;
    }
    // Any word outside the table is read as a remark.
    return Label::Remark;
}

// A label word with its colon lost ("手机13812345678" once the number is out) says nothing.
qsizetype labelWordAtStart(QStringView token)
{
    // The first table entry that fits wins, and the table lists longer words first, so 收货人姓名 is
    // taken whole rather than as 收货人. Returns the length of the word.
    for (const Label& label : kLabels) {
        const QStringView word(label.word);
        if (token.startsWith(word))
            return word.size();
    }
    return 0;
}

// Words of a chat or an order page around the fields; never a name.
bool isNoise(QStringView token)
{
    static const QSet<QString> words = [] {
        const QStringList list = QStringLiteral(
            "收 (收) （收） 收件 寄 中国 中国大陆 大陆 收货信息 收件信息 收货人信息 地址信息 联系方式 电话 手机 手机号 tel Tel "
            "TEL 你好 您好 谢谢 谢谢啦 多谢 麻烦 麻烦了 辛苦 辛苦了 老板 亲 亲亲 快递 发货 收到 尽快 寄到 发到 寄给 发给 "
            "麻烦寄到 麻烦发到 地址是 好的 在吗 请 急").split(u' ');
        return QSet<QString>(list.begin(), list.end());
    }();
    // A token that is exactly one label word also counts as noise, through labelWordAtStart.
    if (token.isEmpty() || words.contains(token.toString()))
        return true;
    return labelWordAtStart(token) == token.size();
}

// A token without the words typed around a value: 寄到张三 → 张三, 张三手机 → 张三.
QStringView withoutLeadWords(QStringView token)
{
    static const QStringList leads = QStringLiteral(
        "麻烦寄到 麻烦发到 寄到 发到 寄给 发给 地址是 收件人是 收货人是").split(u' ');
    // Repeats until nothing more comes off. 麻烦寄到收货人张三 loses 麻烦寄到 first, then the label 收货人,
    // leaving 张三. A token that is only a lead word or only a label is kept whole.
    for (bool stripped = true; stripped;) { // 麻烦寄到收货人张三
        stripped = false;
        for (const QString& lead : leads) {
            if (token.startsWith(lead) && token.size() > lead.size()) {
                token = token.mid(lead.size());
                stripped = true;
            }
        }
        if (const qsizetype label = labelWordAtStart(token); label > 0 && label < token.size()) {
            token = token.mid(label);
            stripped = true;
        }
    }
    return token;
}

QStringView withoutPhoneWord(QStringView token)
{
    static const QStringList words = QStringLiteral("手机号码 联系电话 电话号码 手机号 手机 电话 tel Tel TEL").split(u' ');
    for (const QString& word : words) {
        // Only one trailing phone word is removed, the first in list order; the longer words come
        // first.
        if (token.endsWith(word) && token.size() > word.size())
            return token.left(token.size() - word.size());
    }
    return token;
}

QStringView cleanToken(QStringView token)
{
    // Lead words are stripped before the phone word: 寄到张三手机 becomes 张三.
    return withoutPhoneWord(withoutLeadWords(token));
}

const QStringList& companyEndings()
{
    static const QStringList list = QStringLiteral(
        "公司 集团 厂 店 中心 学校 医院 大学 学院 中学 小学 幼儿园 研究所 研究院 事务所 工作室 商行 经营部 门市部 "
        "服务部 营业部 分行 支行 银行 酒店 宾馆 超市 诊所 药房 商店 委员会 办事处 合作社 卫生院 分公司 俱乐部 出版社 "
        "报社 电视台 图书馆 博物馆 基金会 协会 商会 工厂 车间 商城 专卖店 旗舰店 加工厂 养殖场 农场 林场")
        .split(u' ');
    return list;
}

bool isCompany(QStringView token)
{
    // A company needs at least four characters, no ASCII digit and one of the known endings, as in
    // 腾飞科技有限公司, which ends in 公司.
    if (token.size() < 4)
        return false;
    for (QChar c : token) {
        if (isAsciiDigit(c))
            return false;
    }
    for (const QString& ending : companyEndings()) {
        if (token.endsWith(ending))
            return true;
    }
    return false;
}

// A name as typed, without the 收 or the form of address after it.
struct NameReading {
    QString name;
    int score = -1; // below 0: not a name
};

NameReading readName(QStringView token)
{
    NameReading reading;
    bool marked = false;
    QStringView name = token;
    static const QStringList receipt = QStringLiteral("(收) （收） 收").split(u' ');
    for (const QString& mark : receipt) {
        // The receipt mark comes off only when at least two characters remain: 张三收 becomes 张三, but
        // 王收 stays as it is.
        if (name.endsWith(mark) && name.size() - mark.size() >= 2) {
            name.chop(mark.size());
            marked = true;
            break;
        }
    }
    static const QStringList honorifics = QStringLiteral("先生 女士 小姐").split(u' ');
    for (const QString& honorific : honorifics) {
        if (name.endsWith(honorific)) {
            marked = true;
            // 张先生 and 欧阳女士 stay as they are; 张三先生 becomes 张三.
            const QStringView before = name.left(name.size() - honorific.size());
            // The honorific stays when only a surname would remain: for 张先生 the rest is 张, one
            // character; for 欧阳女士 the surname length 2 is not below 2. 张三先生 becomes 张三.
            if (before.size() >= 2 && surnameLength(before) < before.size())
                name = before;
            break;
        }
    }
    name = trimSeparators(name);
    qsizetype han = 0;
    bool dotted = false;
    // Every character must be Han or a dot, otherwise the reading keeps score -1.
    for (QChar c : name) {
        if (isHan(c))
            ++han;
        else if (c == u'·' || c == u'•' || c == u'.')
            dotted = true;
        else
            return reading;
    }
    // A dotted, transliterated name may run up to 12 characters; others up to 4.
    const qsizetype longest = dotted ? 12 : 4;
    // Needs at least two Han characters; a word ending like a place is refused unless a receipt
    // mark or an honorific marked it.
    if (han < 2 || name.size() > longest || (endsLikePlace(name) && !marked))
        return reading;
    // The score is 1, plus 4 if marked, plus 3 with a known surname, plus 1 if short or dotted. 张三
    // scores 1 + 3 + 1 = 5 and 张三先生 scores 9, both enough for endsAddress (4 or more); an unmarked
    // name without a known surname scores at most 2.
    int score = 1;
    if (marked)
        score += 4;
    if (surnameLength(name) > 0)
        score += 3;
    if (name.size() <= 3 || dotted)
        score += 1;
    reading.name = name.toString();
    reading.score = score;
    return reading;
}

// 下单时间：, 寄到这里： — a word before a colon names what follows.
bool labelFollows(QStringView text, qsizetype tokenEnd)
{
    // The character right after the token is an ASCII or a full-width colon.
    return tokenEnd < text.size() && (text[tokenEnd] == u':' || text[tokenEnd] == u'：');
}

// Reads as a person's name strongly enough to end an address typed before it.
bool endsAddress(QStringView token)
{
    const QStringView clean = cleanToken(token);
    // The raw token is also tried, since cleaning can strip a lead word and leave noise or a name.
    return isNoise(token) || isNoise(clean) || isCompany(token) || readName(clean).score >= 4;
}

// ---------------------------------------------------------------------------------
// Regions

struct RegionState {
    // Ids into RegionTable; -1 means that level is not known.
    int province = -1;
    int city = -1;
    int district = -1;
};

// begin and end are the text positions read; steps counts the regions read, characters the length
// of their names, and fullNames how many of them matched a full name. lastLevel holds the integer
// level of the last region read, so a chain only goes down a level at each step.
struct Chain {
    RegionState state;
    qsizetype begin = 0;
    qsizetype end = 0;
    int steps = 0;
    int characters = 0;
    int fullNames = 0;
    int lastLevel = -1;
};

// The unit everything else hangs from: parents filled in, a municipality its own city.
RegionState completed(RegionState state)
{
    // A district sets its parent and province, and a city sets its province. A municipality
    // province alone takes as its city the first region after it whose parent it is, which relies
    // on children following their province in the table.
    const RegionTable& table = RegionTable::instance();
    if (state.district >= 0) {
        state.city = table.region(state.district).parent;
        state.province = table.region(state.district).province;
    } else if (state.city >= 0) {
        state.province = table.region(state.city).province;
    } else if (state.province >= 0 && table.isMunicipality(state.province)) {
        for (int id = state.province + 1; id < table.regionCount(); ++id) {
            if (table.region(id).parent == state.province) {
                state.city = id;
                break;
            }
        }
    }
    return state;
}

bool operator==(const RegionState& a, const RegionState& b)
{
    return a.province == b.province && a.city == b.city && a.district == b.district;
}

// A region's name followed by a street word is the street, not the region: 天河路385号,
// 浚县大道, 冠县街道 (but 路桥区路桥街道 is the district and its town). A short form is
// held to more: 台山镇 is a town of 台山市 typed without its county, 金水区 would have
// matched whole, and after a district's short form 金水花园 is an estate.
bool streetFollows(QStringView text, qsizetype at, bool shortForm, bool district)
{
    if (at >= text.size())
        return false;
    static const QStringList roads = QStringLiteral(
        "街道 大道 大街 中路 东路 西路 南路 北路 一路 二路 三路 四路 五路 六路 七路 八路 九路 十路").split(u' ');
    static const QStringList estates = QStringLiteral("大厦 广场 花园 小区 公园 新村").split(u' ');
    const QStringView next = text.mid(at, 2);
    if (roads.contains(next) || (shortForm && district && estates.contains(next)))
        return true;
    if (shortForm)
        return QStringView(u"路街道巷弄里村镇乡省市区县州旗盟").contains(text[at]);
    const bool numberFollows = at + 1 == text.size() || isSeparator(text[at + 1]) || isAsciiDigit(text[at + 1])
        || text[at + 1] == u'号';
    return QStringView(u"路街巷弄").contains(text[at]) && numberFollows;
}

// Whether the region can follow what the chain has read so far.
bool fits(const RegionTable& table, const Chain& chain, int id)
{
    const RegionTable::Region& region = table.region(id);
    const RegionState& s = chain.state;
    // A region of the same or a higher level than the last one read cannot follow it.
    if (int(region.level) <= chain.lastLevel)
        return false;
    switch (region.level) {
    case Level::Province:
        // A province fits only if it matches what is already known and owns any city or district
        // already read; the city and district cases check their own parents in the same way.
        return (s.province < 0 || s.province == id) && (s.city < 0 || table.region(s.city).province == id)
            && (s.district < 0 || table.region(s.district).province == id);
    case Level::City:
        return (s.city < 0 || s.city == id) && (s.province < 0 || region.province == s.province)
            && (s.district < 0 || table.region(s.district).parent == id);
    case Level::District:
        return (s.district < 0 || s.district == id) && (s.city < 0 || region.parent == s.city)
            && (s.province < 0 || region.province == s.province);
    }
    return false;
}

bool better(const Chain& a, const Chain& b)
{
    // More characters read wins, then more full names, then fewer steps.
    if (a.characters != b.characters)
        return a.characters > b.characters;
    if (a.fullNames != b.fullNames)
        return a.fullNames > b.fullNames;
    return a.steps < b.steps;
}

struct ChainSearch {
    QStringView text;
    const RegionTable& table;
    Chain best;
    QList<RegionState> ties; // completed states that read the text equally well

    void offer(const Chain& chain)
    {
        // A chain that has read nothing is never offered.
        if (chain.steps == 0)
            return;
        // A better chain replaces the best one and starts a new tie list; an equal one adds its
        // completed state if that state is new and widens best.end to the farthest end, so
        // blanking covers every equal reading.
        if (best.steps == 0 || better(chain, best)) {
            best = chain;
            ties = {completed(chain.state)};
        } else if (!better(best, chain)) {
            const RegionState state = completed(chain.state);
            if (!ties.contains(state))
                ties << state;
            best.end = std::max(best.end, chain.end);
        }
    }

    // 台州路桥区: what looks like a street word starts the next region (but 太仓镇康… does
    // not start 镇康县, which lies elsewhere).
    bool nextRegionAt(const Chain& chain, qsizetype at) const
    {
        bool found = false;
        // True when any meaning of any name starting at at can follow the chain.
        table.forEachNameAt(text, at, [&](const RegionTable::Name& name) {
            for (const RegionTable::Meaning& meaning : name.meanings)
                found = found || fits(table, chain, meaning.region);
        });
        return found;
    }

    // Depth-first over every name at at and every meaning of it that fits; since the level must
    // rise at each step, the recursion is at most one region per level deep.
    void extend(const Chain& chain, qsizetype at)
    {
        offer(chain);
        // Separators are skipped only after the first region, so a chain has to start exactly at
        // at.
        if (chain.steps > 0) {
            // Between the parts of a region: blanks, commas or tabs, never a new line.
            while (at < text.size() && isSeparator(text[at]) && text[at] != u'\n')
                ++at;
        }
        table.forEachNameAt(text, at, [&](const RegionTable::Name& name) {
            const qsizetype after = at + name.text.size();
            for (const RegionTable::Meaning& meaning : name.meanings) {
                if (!fits(table, chain, meaning.region))
                    continue;
                Chain next = chain;
                const RegionTable::Region& region = table.region(meaning.region);
                switch (region.level) {
                case Level::Province: next.state.province = meaning.region; break;
                case Level::City: next.state.city = meaning.region; break;
                case Level::District: next.state.district = meaning.region; break;
                }
                next.lastLevel = int(region.level);
                next.end = after;
                ++next.steps;
                next.characters += int(name.text.size());
                next.fullNames += meaning.fullName ? 1 : 0;
                // A meaning followed by a street word is dropped, unless another region fitting
                // the chain starts there, as with 台州路桥区.
                if (streetFollows(text, after, !meaning.fullName, region.level == Level::District)
                    && !nextRegionAt(next, after))
                    continue;
                extend(next, after);
            }
        });
    }
};

// The regions named at text[at], read as far as they go, starting from what is known.
ChainSearch searchChain(QStringView text, qsizetype at, const RegionState& known = {})
{
    // A search that finds nothing leaves best with 0 steps and end 0.
    ChainSearch search{text, RegionTable::instance(), {}, {}};
    Chain start;
    start.state = known;
    start.begin = at;
    start.end = at;
    // known constrains the first region as though it had been read, but without steps or
    // characters.
    search.extend(start, at);
    return search;
}

// ---------------------------------------------------------------------------------
// Numbers

// The country code as +86, 0086, 86- or glued 86; a bare "86 " only where it cannot
// be the end of a house number (科技园路86 138…).
const QRegularExpression& mobilePattern()
{
    // Groups 1 to 3 hold the number without its country code: +86 138-1234-5678 gives 13812345678.
    static const QRegularExpression pattern(QStringLiteral(
        "(?<![0-9])(?:[(（]?(?:\\+|00)\\s*86[)）]?[\\s-]*|86-\\s*|86(?=1[3-9])|(?<![0-9\\x{3400}-\\x{9fff}])86\\s+)?"
        "(1[3-9][0-9])[\\s-]?([0-9]{4})[\\s-]?([0-9]{4})(?![0-9])"));
    return pattern;
}

// Area codes 010 and 02x have three digits, all others four.
const QRegularExpression& landlinePattern()
{
    // The area code is captured in group 1 when bracketed and in group 2 otherwise, the local
    // number in groups 3 and 4, and the extension in group 5. (010)6543 2100转123 becomes
    // 010-65432100-123.
    static const QRegularExpression pattern(QStringLiteral(
        "(?<![0-9])(?:[(（]\\s*(0(?:[12][0-9]|[3-9][0-9]{2}))\\s*[)）][\\s-]*|(0(?:[12][0-9]|[3-9][0-9]{2}))(?:\\s*[-－—]\\s*|\\s+)?)"
        "([1-9][0-9]{2,3})[\\s-]?([0-9]{4})(?:\\s*(?:-|转|分机|ext\\.?|x)\\s*([0-9]{1,6}))?(?![0-9])"));
    return pattern;
}

const QRegularExpression& sixDigitsPattern()
{
    // Exactly six digits with no digit on either side.
    static const QRegularExpression pattern(QStringLiteral("(?<![0-9])[0-9]{6}(?![0-9])"));
    return pattern;
}

// ---------------------------------------------------------------------------------
// The parse

enum class Zone : quint8 { Free, Region, Address, Detail };

struct Segment {
    Zone zone;
    QString text;
};

struct Parse {
    ParsedAddress result;
    QList<Segment> segments;
    QStringList labelledNames, labelledCompanies, labelledPostcodes;
    QStringList bracketedPostcodes, barePostcodes;
    QString remark, country;

    // A segment that holds only separators is not kept.
    void addFree(QStringView text, Zone zone = Zone::Free)
    {
        if (!trimSeparators(text).isEmpty())
            segments.append({zone, text.toString()});
    }

    void readLabels(const QString& text);
    void readLabelled(Label::Kind kind, QStringView value);
    void readNumbers(Segment& segment);
    void readCompanies(Segment& segment);
    void readRegion();
    QString readDetailFrom(Segment& segment, qsizetype from);
    void readNames();
    void finish();
};

// Whether a place label glued to what follows is one: a region must follow it, or, for
// the longer words that no street or building name starts with, a street address. Before
// anything else 地址 and 地区 may begin a name of the text (地址大厦, 地区医院).
bool gluedLabelHolds(QStringView text, const QRegularExpressionMatch& match)
{
    const qsizetype after = match.capturedEnd();
    // A district's short form alone is too weak a sign (it names streets and estates too).
    const Chain region = searchChain(text, after).best;
    // A region holds the label if it has a full name or reaches a province or a city.
    if (region.steps > 0 && (region.fullNames > 0 || region.state.province >= 0 || region.state.city >= 0))
        return true;
    const QStringView word = match.capturedView(1);
    // Short words (地址, 地区) and region words need such a region after them.
    if (word.size() <= 2 || labelKind(word) == Label::Region)
        return false;
    const QStringView rest = text.mid(after, tokenEnd(text, after) - after);
    // Otherwise the rest of the token must contain Han text and read as a street detail.
    return readsAsDetail(rest) && std::any_of(rest.begin(), rest.end(), isHan);
}

void Parse::readLabels(const QString& text)
{
    // globalMatch yields the marked labels in order and without overlap, which the binary search
    // below relies on.
    QList<QRegularExpressionMatch> labels;
    for (QRegularExpressionMatchIterator it = labelPattern().globalMatch(text); it.hasNext();)
        labels << it.next();
    const qsizetype marked = labels.size();
    for (QRegularExpressionMatchIterator it = gluedLabelPattern().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch glued = it.next();
        // The marked labels lie in order without overlapping: only the first that ends
        // after the glued one starts can overlap it.
        const auto after = std::upper_bound(labels.begin(), labels.begin() + marked, glued.capturedStart(),
                                            [](qsizetype start, const QRegularExpressionMatch& label) {
                                                return start < label.capturedEnd();
                                            });
        // A glued label inside a marked one, such as 地址 in 收货地址：, is skipped.
        const bool inMarked = after != labels.begin() + marked && after->capturedStart() < glued.capturedEnd();
        if (!inMarked && gluedLabelHolds(text, glued))
            labels << glued;
    }
    // Sorting is needed only when glued labels were appended after the marked ones.
    if (labels.size() > marked) {
        std::sort(labels.begin(), labels.end(), [](const QRegularExpressionMatch& a, const QRegularExpressionMatch& b) {
            return a.capturedStart() < b.capturedStart();
        });
    }
    qsizetype at = 0;
    // The end of the line a label stands on, kept while the labels stay on that line: on
    // a long line looking for it anew after every label would take quadratic time.
    qsizetype lineFrom = 0;
    qsizetype lineEnd = -1;
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const QRegularExpressionMatch& label = labels[i];
        // The text before each label goes into a free segment.
        addFree(QStringView(text).mid(at, label.capturedStart() - at));
        // The line end is recomputed only when the label ends outside the line last found.
        if (label.capturedEnd() < lineFrom || label.capturedEnd() > lineEnd) {
            lineFrom = label.capturedEnd();
            lineEnd = text.indexOf(u'\n', lineFrom);
            if (lineEnd < 0)
                lineEnd = text.size();
        }
        // A value runs to the end of its line or to the next label, whichever comes first: in
        // 收货人：张三 手机：138…, the name value stops where 手机 starts.
        qsizetype valueEnd = lineEnd;
        if (i + 1 < labels.size())
            valueEnd = std::min(valueEnd, labels[i + 1].capturedStart());
        QStringView word = label.capturedView(1);
        for (int group = 2; word.isEmpty() && group <= 3; ++group)
            word = label.capturedView(group);
        readLabelled(labelKind(word),
                     QStringView(text).mid(label.capturedEnd(), valueEnd - label.capturedEnd()));
        // Text between a value that ended at its line end and the next label becomes a free
        // segment on the next turn.
        at = valueEnd;
    }
    addFree(QStringView(text).mid(at));
}

void Parse::readLabelled(Label::Kind kind, QStringView value)
{
    // The head runs up to the first strong separator; for names, companies and countries the tail
    // is handed on as free text.
    value = trimSeparators(value);
    // The value of a one-word field ends at a comma; what follows is read like unlabelled text.
    qsizetype headEnd = 0;
    while (headEnd < value.size() && !isStrongSeparator(value[headEnd]))
        ++headEnd;
    QStringView head = trimSeparators(value.left(headEnd));
    const QStringView tail = value.mid(headEnd);
    switch (kind) {
    case Label::Name: {
        // Only the first token is taken as the name; if it does not read as a name it is kept as
        // typed, because the label vouches for it.
        const qsizetype end = tokenEnd(head, 0);
        const NameReading reading = readName(head.left(end));
        addCandidate(labelledNames, reading.score >= 0 ? reading.name : head.left(end).toString());
        addFree(head.mid(end));
        addFree(tail);
        return;
    }
    case Label::Company: {
        const qsizetype end = tokenEnd(head, 0);
        // The head is cut at its first token only when that token reads as a company and more text
        // follows it.
        if (end < head.size() && isCompany(head.left(end))) {
            addFree(head.mid(end));
            head = head.left(end);
        }
        addCandidate(labelledCompanies, head.toString());
        addFree(tail);
        return;
    }
    case Label::Country:
        if (country.isEmpty())
            country = head.toString();
        addFree(tail);
        return;
    // The first remark wins and keeps its whole value, tail included; nothing in it is read
    // further.
    case Label::Remark:
        if (remark.isEmpty())
            remark = value.toString();
        return;
    case Label::Postcode: {
        // Only the first six-digit number counts; the text around it stays free.
        const QRegularExpressionMatch match = sixDigitsPattern().match(value);
        if (match.hasMatch()) {
            addCandidate(labelledPostcodes, match.captured());
            addFree(value.left(match.capturedStart()));
            addFree(value.mid(match.capturedEnd()));
        } else {
            addFree(value);
        }
        return;
    }
    // Phone values stay as free text for readNumbers.
    case Label::Phone:
        addFree(value);
        return;
    case Label::Region:
        addFree(value, Zone::Region);
        return;
    case Label::Address:
        addFree(value, Zone::Address);
        return;
    case Label::Detail:
        addFree(value, Zone::Detail);
        return;
    }
}

void Parse::readNumbers(Segment& segment)
{
    // Mobiles, then landlines, then six-digit numbers, each blanked once read, so the digits of
    // 13812345678 can never come back as a postcode.
    QString& text = segment.text;
    for (QRegularExpressionMatchIterator it = mobilePattern().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        addCandidate(result.mobiles, match.captured(1) + match.captured(2) + match.captured(3));
        blank(text, match.capturedStart(), match.capturedEnd());
    }
    for (QRegularExpressionMatchIterator it = landlinePattern().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString area = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
        QString number = area + u'-' + match.captured(3) + match.captured(4);
        if (!match.captured(5).isEmpty())
            number += u'-' + match.captured(5);
        addCandidate(result.phones, number);
        blank(text, match.capturedStart(), match.capturedEnd());
    }
    for (QRegularExpressionMatchIterator it = sixDigitsPattern().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        qsizetype from = match.capturedStart();
        qsizetype to = match.capturedEnd();
        // A bracketed number such as (100080) is blanked together with its brackets.
        const bool bracketed = from > 0 && to < text.size() && (text[from - 1] == u'(' || text[from - 1] == u'（')
            && (text[to] == u')' || text[to] == u'）');
        if (bracketed) {
            --from;
            ++to;
        } else {
            // A number glued to other text is a house or room number.
            qsizetype start = from;
            // Walks back over glued text other than digits, to see whether a 邮编 or 邮政编码 label ends
            // right before the number.
            while (start > 0 && !isSeparator(text[start - 1]) && !isAsciiDigit(text[start - 1]))
                --start;
            const bool labelBefore = start < from
                && (QStringView(text).mid(start, from - start).endsWith(u"邮编")
                    || QStringView(text).mid(start, from - start).endsWith(u"邮政编码"));
            // A number counts only if it stands alone between separators or follows a postcode
            // label; otherwise it is a house or room number and stays.
            const bool alone = (from == 0 || isSeparator(text[from - 1])) && (to == text.size() || isSeparator(text[to]));
            if (!alone && !labelBefore)
                continue;
            // The label is blanked together with the number.
            if (labelBefore)
                from = start;
        }
        (bracketed ? bracketedPostcodes : barePostcodes) << match.captured();
        blank(text, from, to);
    }
}

void Parse::readCompanies(Segment& segment)
{
    QString& text = segment.text;
    for (qsizetype at = 0; at < text.size();) {
        if (isSeparator(text[at])) {
            ++at;
            continue;
        }
        const qsizetype end = tokenEnd(text, at);
        const QStringView token = QStringView(text).mid(at, end - at);
        // A label word glued to the front of the token is left out of the company name.
        const qsizetype label = labelWordAtStart(token);
        // 青海省海西州大柴旦行政委员会 is a place, 深圳市腾飞科技有限公司 a company.
        if (isCompany(token.mid(label)) && searchChain(text, at + label).best.end < end) {
            result.companies << token.mid(label).toString();
            blank(text, at, end);
        }
        at = end;
    }
}

// The street address from `from` on: the rest of its token and the blank-separated
// tokens after it that still read as address. Taken out of the segment.
QString Parse::readDetailFrom(Segment& segment, qsizetype from)
{
    QString& text = segment.text;
    qsizetype end = tokenEnd(text, from);
    // The detail grows token by token across weak separators and stops at a strong separator, at
    // the text end, at a token that ends an address, or at a token followed by a colon.
    for (;;) {
        qsizetype next = end;
        bool strong = false;
        while (next < text.size() && isSeparator(text[next]))
            strong = isStrongSeparator(text[next++]) || strong;
        if (strong || next == text.size())
            break;
        const qsizetype nextEnd = tokenEnd(text, next);
        if (endsAddress(QStringView(text).mid(next, nextEnd - next)) || labelFollows(text, nextEnd))
            break;
        end = nextEnd;
    }
    const QString taken = text.mid(from, end - from);
    // The taken span is blanked before trimming, so the trimmed closing words disappear from the
    // segment as well.
    blank(text, from, end);
    QStringView detail = trimSeparators(taken);
    // A chat's closing words glued to the address.
    static const QString marks = QStringLiteral("~～!！。?？");
    static const QStringList thanks = QStringLiteral("谢谢啦 谢谢 多谢 辛苦了 麻烦了").split(u' ');
    // Repeats while anything comes off: 18号谢谢啦～ loses ～, then 谢谢啦, leaving 18号.
    for (bool trimmed = true; trimmed && !detail.isEmpty();) {
        trimmed = false;
        if (marks.contains(detail.back())) {
            detail.chop(1);
            trimmed = true;
        }
        for (const QString& word : thanks) {
            if (detail.endsWith(word) && detail.size() > word.size()) {
                detail.chop(word.size());
                trimmed = true;
            }
        }
    }
    return trimSeparators(detail).toString();
}

void Parse::readRegion()
{
    // Tries a chain at every Han position of every segment and keeps the best-scoring one; the
    // others only add to the candidate lists.
    const RegionTable& table = RegionTable::instance();
    struct Found {
        int segment = -1;
        Chain chain;
        QList<RegionState> ties;
        int score = -1;
    };
    Found found;
    QList<RegionState> others;
    for (int index = 0; index < segments.size(); ++index) {
        const Segment& segment = segments[index];
        const QStringView text = segment.text;
        // Labelled zones weigh in: 40 for a region field, 30 for an address, 10 for a detail, 0
        // for free text.
        const int zoneScore = segment.zone == Zone::Region ? 40 : segment.zone == Zone::Address ? 30
                            : segment.zone == Zone::Detail ? 10 : 0;
        qsizetype coveredUntil = 0;
        // A chain needs at least two characters to start from.
        for (qsizetype at = 0; at + 1 < text.size(); ++at) {
            if (at < coveredUntil || !isHan(text[at]))
                continue;
            qsizetype start = at;
            // A leading 中国 and any blanks after it are skipped.
            if (text.mid(at).startsWith(u"中国")) {
                start = at + 2;
                while (start < text.size() && isWeakSeparator(text[start]))
                    ++start;
            }
            ChainSearch search = searchChain(text, start);
            if (search.best.steps == 0)
                continue;
            // The 乡 and 镇 of 台湾省 share their names with towns everywhere: alone they say nothing.
            const RegionState& only = search.best.state;
            if (search.best.steps == 1 && only.district >= 0
                && QStringView(u"乡镇").contains(table.region(only.district).name.back()))
                continue;
            // A position inside a chain just read never starts a new one.
            coveredUntil = search.best.end;
            const Chain& chain = search.best;
            const bool atTokenStart = at == 0 || isSeparator(text[at - 1]);
            const bool textFollows = chain.end < text.size() && !isSeparator(text[chain.end]);
            // A district's short form alone (江南苑, 西湖文化广场) is the weakest sign of a region.
            const bool above = chain.state.province >= 0 || chain.state.city >= 0;
            const bool loneShortForm = !above && chain.fullNames == 0;
            // For 广东省深圳市南山区 at the start of a free segment, with all three names read in full and
            // nothing glued after: 3 * 20 + 9 * 2 + 3 * 8 + 10 + 0 + 0 + 5 = 117.
            const int score = chain.steps * 20 + chain.characters * 2 + chain.fullNames * 8 + (atTokenStart ? 10 : 0)
                + zoneScore + (textFollows ? 5 : 0) + (above ? 5 : 0) - (loneShortForm ? 15 : 0);
            // The same place again further on, named no more fully, is part of the street
            // (冠县 冠县街道…); named more fully it is the address (赵秀英 … 海南省海口市秀英区).
            const bool repeated = found.segment == index && search.ties.first() == found.ties.first()
                && chain.steps <= found.chain.steps && chain.characters <= found.chain.characters;
            // Only a strictly higher score wins, so of two equal readings the earlier one stays; a
            // displaced one adds its ties to others.
            if (score > found.score && !repeated) {
                if (found.segment >= 0)
                    others << found.ties;
                found = {index, chain, search.ties, score};
                // begin is set to at, not to start, so a leading 中国 is blanked along with the
                // chain.
                found.chain.begin = at;
            } else {
                others << search.ties;
            }
        }
    }
    if (found.segment < 0) {
        // No region named: the labelled street address still is one.
        for (const Zone zone : {Zone::Detail, Zone::Address}) {
            for (Segment& segment : segments) {
                qsizetype from = 0;
                while (from < segment.text.size() && isSeparator(segment.text[from]))
                    ++from;
                if (segment.zone == zone && from < segment.text.size()) {
                    result.detail = readDetailFrom(segment, from);
                    return;
                }
            }
        }
        return;
    }

    // Only what every equally good reading agrees on is chosen; the rest is offered.
    // Two 朝阳区 are still 朝阳区, in whichever city.
    const auto name = [&](int id) { return id >= 0 ? table.region(id).name : QString(); };
    // Keeps only the fields every tie shares. Two 朝阳区 in different cities and provinces leave
    // province, city and district at -1, while districtName still holds 朝阳区.
    RegionState chosen = found.ties.first();
    QString districtName = name(chosen.district);
    for (const RegionState& tie : std::as_const(found.ties)) {
        if (tie.province != chosen.province)
            chosen.province = -1;
        if (tie.city != chosen.city)
            chosen.city = -1;
        if (tie.district != chosen.district)
            chosen.district = -1;
        if (name(tie.district) != districtName)
            districtName.clear();
    }

    Segment& segment = segments[found.segment];
    QString ownDetail;
    {
        qsizetype from = found.chain.end;
        // A detail glued to the region starts right there; otherwise the next token must read as
        // one.
        const bool glued = from < segment.text.size() && !isSeparator(segment.text[from]);
        if (!glued) {
            bool strong = false;
            while (from < segment.text.size() && isSeparator(segment.text[from]))
                strong = isStrongSeparator(segment.text[from++]) || strong;
            const QStringView next = QStringView(segment.text).mid(from, tokenEnd(segment.text, from) - from);
            // There is no detail when nothing follows, when the next token ends an address, or
            // when a strong separator precedes something that does not read as a detail.
            if (next.isEmpty() || endsAddress(next) || (strong && !readsAsDetail(next)))
                from = -1;
        }
        // The region is blanked before the detail is read.
        blank(segment.text, found.chain.begin, found.chain.end);
        if (from >= 0)
            ownDetail = readDetailFrom(segment, from);
    }

    // A detail field of its own wins; the region may be repeated at its start.
    QString detail = ownDetail;
    if (segment.zone != Zone::Detail) {
        for (Segment& other : segments) {
            if (&other == &segment || (other.zone != Zone::Detail && other.zone != Zone::Address))
                continue;
            qsizetype from = 0;
            while (from < other.text.size() && isSeparator(other.text[from]))
                ++from;
            if (from == other.text.size())
                continue;
            // A region repeated at the start of another detail or address field is searched from
            // the chosen state; a single reading narrows chosen.
            const ChainSearch repeated = searchChain(other.text, from, chosen);
            if (repeated.best.steps > 0) {
                if (repeated.ties.size() == 1)
                    chosen = repeated.ties.first();
                blank(other.text, from, repeated.best.end);
                while (from < other.text.size() && isSeparator(other.text[from]))
                    ++from;
            }
            if (endsAddress(QStringView(other.text).mid(from, tokenEnd(other.text, from) - from)))
                continue;
            const QString own = readDetailFrom(other, from);
            if (own.isEmpty())
                continue;
            // The other field's detail replaces the segment's own when that one is empty or is its
            // beginning; otherwise the two are joined.
            detail = ownDetail.isEmpty() || own.startsWith(ownDetail) ? own : ownDetail + own;
            break;
        }
    }

    result.province = name(chosen.province);
    result.city = name(chosen.city);
    // With the district id left open, the shared name of the tied districts is used.
    result.district = chosen.district >= 0 ? name(chosen.district) : districtName;
    result.detail = detail;
    // The chosen region's ties come before the other readings in the candidate lists.
    for (const QList<RegionState>* list : {&found.ties, &others}) {
        for (const RegionState& state : *list) {
            addCandidate(result.provinces, name(state.province));
            addCandidate(result.cities, name(state.city));
            addCandidate(result.districts, name(state.district));
        }
    }
}

void Parse::readNames()
{
    struct Candidate {
        QString name;
        int score;
        int order;
    };
    QList<Candidate> candidates;
    QStringList leftovers;
    for (const Segment& segment : std::as_const(segments)) {
        const QStringView text = segment.text;
        for (qsizetype at = 0; at < text.size();) {
            if (isSeparator(text[at])) {
                ++at;
                continue;
            }
            const qsizetype end = tokenEnd(text, at);
            QStringView token = text.mid(at, end - at);
            at = end;
            // A token before a colon is a label word, unless it ends in a phone word, as in 张三手机：.
            if (isNoise(token) || (labelFollows(text, end) && withoutPhoneWord(token) == token))
                continue;
            token = cleanToken(token);
            if (isNoise(token))
                continue;
            const NameReading reading = readName(token);
            if (reading.score >= 0)
                candidates.append({reading.name, reading.score, int(candidates.size())});
            else
                leftovers << token.toString();
        }
    }
    // A stable sort keeps tokens of equal score in the order they were found; labelled names still
    // come before all of them.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    QStringList names = labelledNames;
    for (const Candidate& candidate : std::as_const(candidates))
        addCandidate(names, candidate.name);

    // A name typed straight after the address: "…18号 禤健" or "…18号张三".
    if (names.isEmpty() && !result.detail.isEmpty()) {
        QString& detail = result.detail;
        // Only a blank after the first character counts, so space > 0 leaves a name to its left.
        const qsizetype space = std::max(detail.lastIndexOf(u' '), detail.lastIndexOf(u'\u3000'));
        const NameReading last = space > 0 ? readName(cleanToken(QStringView(detail).mid(space + 1))) : NameReading{};
        if (last.score >= 0) {
            names << last.name;
            detail = trimSeparators(QStringView(detail).left(space)).toString();
        } else {
            static const QString roomEnds = QStringLiteral("号室栋幢楼座层户)）");
            // Tries tails of two to four characters after a digit, an ASCII letter or a room mark:
            // for …18号张三, n = 2 finds 号 before 张三, which starts with a surname and reads whole as
            // a name, so 张三 becomes the name and …18号 the detail. n < detail.size() keeps the
            // character before the tail inside the text.
            for (qsizetype n = 2; n <= 4 && n < detail.size(); ++n) {
                const QChar before = detail[detail.size() - n - 1];
                if (!isAsciiDigit(before) && !(before.unicode() < 128 && before.isLetter()) && !roomEnds.contains(before))
                    continue;
                const QStringView tail = QStringView(detail).right(n);
                const NameReading reading = readName(tail);
                if (reading.score >= 0 && surnameLength(tail) > 0 && reading.name.size() == n) {
                    names << reading.name;
                    detail.chop(n);
                    break;
                }
            }
        }
    }
    result.names = names;
    result.name = names.value(0);

    for (const QString& leftover : std::as_const(leftovers)) {
        // The first leftover with Han text that reads as a detail fills an empty detail; every
        // leftover becomes a detail candidate.
        if (result.detail.isEmpty() && readsAsDetail(leftover) && std::any_of(leftover.begin(), leftover.end(), isHan))
            result.detail = leftover;
        addCandidate(result.details, leftover);
    }
}

void Parse::finish()
{
    result.remark = remark;
    result.country = country;
    // The chosen name is already first in names, so only duplicates are dropped here.
    result.names = distinct(result.names);
    result.details = chosenFirst(result.detail, distinct(result.details));
    // Labelled companies come before the ones found in the text.
    result.companies = distinct(labelledCompanies + result.companies);
    result.company = result.companies.value(0);
    result.mobiles = distinct(result.mobiles);
    result.phones = distinct(result.phones);
    result.mobile = result.mobiles.value(0);
    result.phone = result.phones.value(0);
    QStringList postcodes;
    // Labelled postcodes first, then bracketed, then bare ones.
    for (const QStringList* list : {&labelledPostcodes, &bracketedPostcodes, &barePostcodes}) {
        for (const QString& postcode : *list) {
            if (postcode != u"000000") // what web shops write when there is none
                addCandidate(postcodes, postcode);
        }
    }
    result.postcodes = distinct(postcodes);
    result.postcode = result.postcodes.value(0);
    result.provinces = chosenFirst(result.province, distinct(result.provinces));
    result.cities = chosenFirst(result.city, distinct(result.cities));
    result.districts = chosenFirst(result.district, distinct(result.districts));
}

// Some pages write numbers in full-width digits (１３８…); they are the same numbers.
void asciiDigits(QString& text)
{
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        // Full-width digits U+FF10..U+FF19, plus and minus sit 0xFEE0 above their ASCII forms: ０
        // (U+FF10) becomes 0 (U+0030).
        if ((u >= 0xFF10 && u <= 0xFF19) || u == 0xFF0B || u == 0xFF0D)
            c = QChar(char16_t(u - 0xFEE0));
    }
}

} // namespace

ParsedAddress parseAddress(const QString& text, const AddressParseOptions& options)
{
    QString working = text;
    // The pairs are replaced in the given order, before anything else reads the text; a pair with
    // an empty source is skipped.
    for (const auto& [from, to] : options.characterPairs) {
        if (!from.isEmpty())
            working.replace(from, to);
    }
    asciiDigits(working);
    // CRLF becomes a plain newline, so that labelled values and region chains end at line breaks.
    working.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

    Parse parse;
    parse.readLabels(working);
    for (Segment& segment : parse.segments)
        parse.readNumbers(segment);
    for (Segment& segment : parse.segments) {
        if (segment.zone == Zone::Free || segment.zone == Zone::Address)
            parse.readCompanies(segment);
    }
    parse.readRegion();
    parse.readNames();
    parse.finish();
    return parse.result;
}

} // namespace slipcraft
