/*
 * Builds a single read-only table of Chinese administrative regions from a CSV resource and
 * indexes every name by which each region may be written. The regions form a tree in m_regions,
 * each entry holding its parent and its province id. The constructor creates all regions first,
 * then adds every name, then sorts the lookup buckets. Each distinct name text has one entry with
 * a list of meanings, each a region id and whether the text is that region's full name, so a short
 * form shared by several regions keeps them all. Names are also bucketed by their first two
 * characters, with longer names first in each bucket.
 */
#include "address/RegionTable.h"

#include "platform/spreadsheet/Csv.h"

#include <QFile>

#include <algorithm>

namespace slipcraft {

namespace {

// The peoples named in autonomous units, longest first so that 蒙古 goes before 古.
const QStringList& ethnicGroups()
{
    static const QStringList groups = [] {
        QStringList list{
            QStringLiteral("蒙古"),     QStringLiteral("回"),       QStringLiteral("藏"),     QStringLiteral("维吾尔"),
            QStringLiteral("苗"),       QStringLiteral("彝"),       QStringLiteral("壮"),     QStringLiteral("布依"),
            QStringLiteral("朝鲜"),     QStringLiteral("满"),       QStringLiteral("侗"),     QStringLiteral("瑶"),
            QStringLiteral("白"),       QStringLiteral("土家"),     QStringLiteral("哈尼"),   QStringLiteral("哈萨克"),
            QStringLiteral("傣"),       QStringLiteral("黎"),       QStringLiteral("傈僳"),   QStringLiteral("佤"),
            QStringLiteral("畲"),       QStringLiteral("高山"),     QStringLiteral("拉祜"),   QStringLiteral("水"),
            QStringLiteral("东乡"),     QStringLiteral("纳西"),     QStringLiteral("景颇"),   QStringLiteral("柯尔克孜"),
            QStringLiteral("土"),       QStringLiteral("达斡尔"),   QStringLiteral("仫佬"),   QStringLiteral("羌"),
            QStringLiteral("布朗"),     QStringLiteral("撒拉"),     QStringLiteral("毛南"),   QStringLiteral("仡佬"),
            QStringLiteral("锡伯"),     QStringLiteral("阿昌"),     QStringLiteral("普米"),   QStringLiteral("塔吉克"),
            QStringLiteral("怒"),       QStringLiteral("乌孜别克"), QStringLiteral("俄罗斯"), QStringLiteral("鄂温克"),
            QStringLiteral("德昂"),     QStringLiteral("保安"),     QStringLiteral("裕固"),   QStringLiteral("京"),
            QStringLiteral("塔塔尔"),   QStringLiteral("独龙"),     QStringLiteral("鄂伦春"), QStringLiteral("赫哲"),
            QStringLiteral("门巴"),     QStringLiteral("珞巴"),     QStringLiteral("基诺")};
        // stable_sort keeps the listed order among names of equal length.
        std::stable_sort(list.begin(), list.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
        return list;
    }();
    return groups;
}

// Removes the peoples' names from the end of an autonomous unit's stem (阿坝藏族羌族 → 阿坝)
// while at least two characters stay. A single-character people counts only with 族,
// so that a place whose name ends in 白 or 水 keeps it.
QString withoutEthnicGroups(QString stem)
{
    // Repeats until a pass strips nothing, so stacked peoples come off one at a time: 阿坝藏族羌族 loses
    // 羌族 (rest 4), then 藏族 (rest 2), leaving 阿坝. A match that would leave a single character is
    // passed over and the next people is tried.
    for (bool stripped = true; stripped;) {
        stripped = false;
        for (const QString& group : ethnicGroups()) {
            const bool withClan = stem.endsWith(group + u'族');
            if (!withClan && (group.size() < 2 || !stem.endsWith(group)))
                continue;
            const qsizetype rest = stem.size() - group.size() - (withClan ? 1 : 0);
            if (rest >= 2) {
                stem.truncate(rest);
                stripped = true;
                break;
            }
            if (withClan && rest == 0) { // 鄂温克族自治旗: the people is the name
                stem.chop(1);
                return stem;
            }
        }
    }
    return stem;
}

// The short forms of one name; the full name is not among them.
QStringList shortForms(const QString& name)
{
    struct Suffix {
        const char16_t* text;
        const char16_t* kept; // the unit word people keep after an autonomous stem (阿坝州)
        bool autonomous;
    };
    // Searched in order, and only the first suffix the name ends with is used, so a longer suffix
    // must stay ahead of any suffix it ends in, such as 自治县 before 县 and 新区 before 区.
    static const Suffix suffixes[] = {
        {u"特别行政区", nullptr, false}, {u"行政委员会", nullptr, false}, {u"管理区管委会", nullptr, false},
        {u"自治区", nullptr, true},     {u"自治州", u"州", true},
        {u"自治县", u"县", true},       {u"自治旗", u"旗", true},    {u"地区", nullptr, false},
        {u"林区", nullptr, false},      {u"新区", nullptr, false},   {u"特区", nullptr, false},
        {u"省", nullptr, false},        {u"市", nullptr, false},     {u"盟", nullptr, false},
        {u"县", nullptr, false},        {u"区", nullptr, false},     {u"旗", nullptr, false},
    };
    QStringList forms;
    for (const Suffix& suffix : suffixes) {
        const QString text = QString::fromUtf16(suffix.text);
        if (!name.endsWith(text))
            continue;
        QString stem = name.left(name.size() - text.size());
        if (suffix.autonomous)
            stem = withoutEthnicGroups(stem);
        // A stem under two characters yields no short form, but the search still stops at this
        // suffix.
        if (stem.size() >= 2) {
            forms << stem;
            if (suffix.kept)
                forms << stem + QString::fromUtf16(suffix.kept);
        }
        break;
    }
    return forms;
}

// A missing or unreadable resource gives empty text and therefore an empty table.
QString resourceText(const QString& name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return csv::decode(file.readAll());
}

} // namespace

const RegionTable& RegionTable::instance()
{
    // Built once, on first use; C++ initialises a function-local static only once, even with
    // concurrent callers.
    static const RegionTable table;
    return table;
}

RegionTable::RegionTable()
{
    const csv::Parsed parsed = csv::parse(resourceText(QStringLiteral(":/data/china-regions.csv")));
    QHash<QString, int> provinces;
    QHash<QPair<int, QString>, int> children;
    // Returns the existing child of parent with this name, or appends a new one that inherits the
    // parent's province, so repeated CSV rows add no duplicates.
    const auto child = [&](int parent, const QString& name, Level level) {
        const auto key = qMakePair(parent, name);
        if (const auto found = children.constFind(key); found != children.constEnd())
            return *found;
        const int id = int(m_regions.size());
        m_regions.push_back({name, level, parent, m_regions[size_t(parent)].province});
        children.insert(key, id);
        return id;
    };
    for (qsizetype row = 1; row < parsed.records.size(); ++row) { // after the heading
        const QStringList& record = parsed.records[row];
        // Rows with fewer than four fields, or with no province or city, are skipped.
        if (record.size() < 4 || record[1].isEmpty() || record[2].isEmpty())
            continue;
        int province = provinces.value(record[1], -1);
        if (province < 0) {
            province = int(m_regions.size());
            m_regions.push_back({record[1], Level::Province, -1, province});
            provinces.insert(record[1], province);
        }
        if (isMunicipality(province)) {
            // Its city column holds the districts, and "县" heads the counties of 重庆市.
            const int city = child(province, record[1], Level::City);
            // A municipality gets one city node named like the province itself. Each row's
            // district goes under it, taken from the second column when the third is empty.
            child(city, record[3].isEmpty() ? record[2] : record[3], Level::District);
        } else {
            const int city = child(province, record[2], Level::City);
            if (!record[3].isEmpty())
                child(city, record[3], Level::District);
        }
    }
    // Names are added only once every region exists. Each bucket is then sorted by descending name
    // length, stably, so names of equal length keep their insertion order.
    for (int id = 0; id < int(m_regions.size()); ++id)
        addRegionNames(id);
    for (auto bucket = m_byFirstTwo.begin(); bucket != m_byFirstTwo.end(); ++bucket) {
        std::stable_sort(bucket->begin(), bucket->end(),
                         [this](int a, int b) { return m_names[size_t(a)].text.size() > m_names[size_t(b)].text.size(); });
    }
}

void RegionTable::addRegionNames(int id)
{
    const QString& name = m_regions[size_t(id)].name;
    addName(name, id, true);
    // 嘉模堂区（氹仔）: either part alone names it as well.
    const qsizetype open = name.indexOf(u'（');
    // A bracket counts only when it follows the first character and closes the name. The bracketed
    // text becomes a short name without its brackets, and the short forms come from the part
    // before the bracket.
    if (open > 0 && name.endsWith(u'）')) {
        const QString base = name.left(open);
        addName(base, id, true);
        addName(name.mid(open + 1, name.size() - open - 2), id, false);
        for (const QString& form : shortForms(base))
            addName(form, id, false);
        return;
    }
    for (const QString& form : shortForms(name))
        addName(form, id, false);
}

void RegionTable::addName(const QString& text, int region, bool fullName)
{
    // Texts under two characters are never indexed, which also guarantees the two characters the
    // bucket key reads.
    if (text.size() < 2)
        return;
    int index = m_nameIndex.value(text, -1);
    if (index < 0) {
        index = int(m_names.size());
        m_names.push_back({text, {}});
        m_nameIndex.insert(text, index);
        m_byFirstTwo[key(text[0], text[1])].append(index);
    }
    QList<Meaning>& meanings = m_names[size_t(index)].meanings;
    // A region is listed only once per text, so its first addition decides fullName;
    // addRegionNames adds the full name before any other form.
    for (const Meaning& meaning : std::as_const(meanings)) {
        if (meaning.region == region)
            return;
    }
    meanings.append({region, fullName});
}

} // namespace slipcraft
