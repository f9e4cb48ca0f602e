// Workbooks of Excel 5 to 2003: BIFF5 and BIFF8 records in the workbook stream of a
// compound file. The compound file is opened by libgsf; the records are read here,
// every length checked against the bytes that are there, so that a damaged or crafted
// file is refused and never read past its end.

#include "platform/spreadsheet/CellText.h"
#include "platform/spreadsheet/Readers.h"

#include "platform/Gbk.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-utils.h>

#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace slipcraft::readers {

namespace {

// Thrown where the records do not hold what they say; the reader turns it into the
// message for a damaged file.
struct Damage {};

// Record types.
enum : quint16 {
    kFormula = 0x0006,
    kEof = 0x000A,
    kDateMode = 0x0022,
    kFilePass = 0x002F,
    kContinue = 0x003C,
    kWindow1 = 0x003D,
    kCodePage = 0x0042,
    kBoundSheet = 0x0085,
    kMulRk = 0x00BD,
    kRString = 0x00D6,
    kXf = 0x00E0,
    kMergedCells = 0x00E5,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kString = 0x0207,
    kRk = 0x027E,
    kFormat = 0x041E,
    kBof = 0x0809,
};

constexpr quint16 kBiff8 = 0x0600;
constexpr quint16 kGlobals = 0x0005;
constexpr quint16 kWorksheet = 0x0010;

quint16 u16(QByteArrayView data, qsizetype at)
{
    if (at < 0 || at + 2 > data.size())
        throw Damage();
    return quint16(quint8(data[at]) | quint8(data[at + 1]) << 8);
}

quint32 u32(QByteArrayView data, qsizetype at)
{
    return u16(data, at) | quint32(u16(data, at + 2)) << 16;
}

double f64(QByteArrayView data, qsizetype at)
{
    const quint64 bits = u32(data, at) | quint64(u32(data, at + 4)) << 32;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A number stored in 30 bits: an integer or the top of a double, either perhaps × 100.
double rkValue(quint32 rk)
{
    double value;
    if (rk & 2) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return rk & 1 ? value / 100 : value;
}

struct Record {
    quint16 type = 0;
    QByteArrayView data;
    qsizetype offset = 0;
};

// The records of the stream from an offset on.
class Records {
public:
    Records(QByteArrayView stream, qsizetype from)
        : stream_(stream)
        , at_(from)
    {
    }
    // The next record; false at the end of the stream. A record cut short is damage.
    bool next(Record& record)
    {
        if (at_ + 4 > stream_.size())
            return false;
        const quint16 type = u16(stream_, at_);
        const quint16 length = u16(stream_, at_ + 2);
        if (at_ + 4 + length > stream_.size())
            throw Damage();
        record = {type, stream_.sliced(at_ + 4, length), at_};
        at_ += 4 + length;
        return true;
    }
    // The CONTINUE records that follow, if any.
    QList<QByteArrayView> continues()
    {
        QList<QByteArrayView> found;
        Record record;
        for (qsizetype before = at_; next(record); before = at_) {
            if (record.type != kContinue) {
                at_ = before;
                break;
            }
            found << record.data;
        }
        return found;
    }

private:
    QByteArrayView stream_;
    qsizetype at_;
};

// Text in bytes of a code page, as BIFF5 stores it.
class CodePage {
public:
    void set(quint16 codePage) { codePage_ = codePage; }
    QString decode(QByteArrayView bytes) const
    {
        if (codePage_ == 936)
            return gbk::decode(bytes);
        const char* name = nullptr;
        switch (codePage_) {
        case 932: name = "Shift_JIS"; break;
        case 949: name = "windows-949"; break;
        case 950: name = "Big5"; break;
        case 10000: case 0x8000: name = "macintosh"; break;
        case 1250: case 1251: case 1253: case 1254: case 1255: case 1256: case 1257: case 1258:
            return named(QByteArray("windows-") + QByteArray::number(codePage_), bytes);
        default: name = "windows-1252"; break;
        }
        return named(name, bytes);
    }

private:
    static QString named(const QByteArray& name, QByteArrayView bytes)
    {
        QStringDecoder decoder(name.constData());
        return decoder.isValid() ? QString(decoder(bytes)) : QString::fromLatin1(bytes);
    }

    quint16 codePage_ = 1252;
};

// The data of a record and of the CONTINUE records after it, read across their bounds.
// Characters of a string that go on in the next record are preceded there by a byte
// that says again whether they take one byte or two.
class Continued {
public:
    explicit Continued(QList<QByteArrayView> pieces)
        : pieces_(std::move(pieces))
    {
    }
    bool atEnd()
    {
        skipEmpty();
        return piece_ >= pieces_.size();
    }
    quint8 u8()
    {
        skipEmpty();
        if (piece_ >= pieces_.size())
            throw Damage();
        return quint8(pieces_[piece_][at_++]);
    }
    quint16 u16() { return quint16(u8() | u8() << 8); }
    quint32 u32() { return u16() | quint32(u16()) << 16; }
    void skip(quint32 bytes)
    {
        while (bytes > 0) {
            skipEmpty();
            if (piece_ >= pieces_.size())
                throw Damage();
            const qsizetype step = std::min<qsizetype>(bytes, pieces_[piece_].size() - at_);
            at_ += step;
            bytes -= quint32(step);
        }
    }
    // count characters, one byte each (the low byte) or two (UTF-16).
    QString characters(int count, bool twoBytes)
    {
        QString text;
        text.reserve(count);
        while (count > 0) {
            if (piece_ >= pieces_.size())
                throw Damage();
            const QByteArrayView piece = pieces_[piece_];
            if (at_ == piece.size()) {
                ++piece_;
                at_ = 0;
                twoBytes = u8() & 1;
                continue;
            }
            const qsizetype available = (piece.size() - at_) / (twoBytes ? 2 : 1);
            if (available == 0)
                throw Damage();
            const int taken = int(std::min<qsizetype>(count, available));
            const QByteArrayView bytes = piece.sliced(at_, qsizetype(taken) * (twoBytes ? 2 : 1));
            if (twoBytes) {
                for (int i = 0; i < taken; ++i)
                    text += QChar(char16_t(quint8(bytes[2 * i]) | quint8(bytes[2 * i + 1]) << 8));
            } else {
                text += QString::fromLatin1(bytes);
            }
            at_ += bytes.size();
            count -= taken;
        }
        return text;
    }
    // A string as BIFF8 stores it: a length of 8 or 16 bits, flags, the formatting runs
    // and phonetic data left out.
    QString string(bool longLength)
    {
        const int count = longLength ? u16() : u8();
        const quint8 flags = u8();
        const quint16 runs = flags & 0x08 ? u16() : 0;
        const quint32 phonetic = flags & 0x04 ? u32() : 0;
        QString text = characters(count, flags & 0x01);
        skip(quint32(runs) * 4);
        skip(phonetic);
        return text;
    }

private:
    void skipEmpty()
    {
        while (piece_ < pieces_.size() && at_ == pieces_[piece_].size()) {
            ++piece_;
            at_ = 0;
        }
    }

    QList<QByteArrayView> pieces_;
    qsizetype piece_ = 0;
    qsizetype at_ = 0;
};

struct Globals {
    bool biff8 = true;
    bool date1904 = false;
    CodePage codePage;
    QHash<int, QString> formatCodes;
    QList<int> formatIds; // of each XF
    QList<celltext::NumberStyle> styles;
    QStringList strings; // the shared-string table
    struct Sheet {
        quint32 offset;
        quint8 kind;
        QString name;
    };
    QList<Sheet> sheets;
    int activeTab = 0;
    qsizetype end = 0; // the offset after the globals' EOF
};

// A string of one record and its continuations: BIFF8's, or BIFF5's bytes in the code page.
QString recordString(const Globals& globals, Continued& data, bool longLength)
{
    if (globals.biff8)
        return data.string(longLength);
    const int count = longLength ? data.u16() : data.u8();
    QByteArray bytes;
    bytes.reserve(count);
    for (int i = 0; i < count; ++i)
        bytes += char(data.u8());
    return globals.codePage.decode(bytes);
}

QStringList sharedStrings(Continued data, const QString& shownPath)
{
    data.u32(); // references in all
    const quint32 unique = data.u32();
    QStringList strings;
    // Writers do not all count right: the table ends with its data.
    while (quint32(strings.size()) < unique && !data.atEnd()) {
        if (strings.size() >= sheetlimits::kMaxCells)
            tooLarge(shownPath, QString::fromUtf8("一个文件最多 %1 个不同的文本").arg(sheetlimits::kMaxCells));
        strings << data.string(true);
    }
    return strings;
}

Globals readGlobals(QByteArrayView stream, const QString& shownPath)
{
    Globals globals;
    Records records(stream, 0);
    Record record;
    if (!records.next(record) || record.type != kBof || u16(record.data, 2) != kGlobals)
        throw Damage();
    globals.biff8 = u16(record.data, 0) == kBiff8;
    while (true) {
        if (!records.next(record))
            throw Damage();
        const QByteArrayView data = record.data;
        switch (record.type) {
        case kEof:
            globals.end = record.offset + 4;
            for (const int id : std::as_const(globals.formatIds))
                globals.styles << celltext::styleOfFormat(id, globals.formatCodes.value(id));
            return globals;
        case kFilePass:
            passwordProtected(shownPath);
        case kCodePage:
            globals.codePage.set(u16(data, 0));
            break;
        case kDateMode:
            globals.date1904 = u16(data, 0) == 1;
            break;
        case kFormat: {
            Continued text({data.sliced(std::min<qsizetype>(2, data.size()))});
            globals.formatCodes.insert(u16(data, 0), recordString(globals, text, globals.biff8));
            break;
        }
        case kXf:
            // Excel itself keeps at most 4,050 formats in a workbook of these versions.
            if (globals.formatIds.size() < 65536)
                globals.formatIds << u16(data, 2);
            break;
        case kBoundSheet: {
            Continued name({data.sliced(std::min<qsizetype>(6, data.size()))});
            globals.sheets << Globals::Sheet{u32(data, 0), quint8(u16(data, 4) >> 8), recordString(globals, name, false)};
            break;
        }
        case kWindow1:
            globals.activeTab = u16(data, 10);
            break;
        case kSst:
            globals.strings = sharedStrings(Continued(QList<QByteArrayView>{data} + records.continues()), shownPath);
            break;
        default:
            break;
        }
    }
}

// Where each sheet's records start: at the offset its BOUNDSHEET gives when a sheet
// starts there, else, as some writers leave that offset wrong, at the sheet that comes
// in its place in the stream.
QList<qsizetype> sheetStarts(QByteArrayView stream, const Globals& globals)
{
    QList<qsizetype> found;
    Records records(stream, globals.end);
    Record record;
    int depth = 0;
    try {
        while (records.next(record)) {
            if (record.type == kBof) {
                if (depth == 0)
                    found << record.offset;
                ++depth;
            } else if (record.type == kEof && depth > 0) {
                --depth;
            }
        }
    } catch (const Damage&) {
        // Some writers leave bytes after the last sheet: the sheets found stand.
    }
    QList<qsizetype> starts;
    for (qsizetype index = 0; index < globals.sheets.size(); ++index) {
        const qsizetype offset = globals.sheets[index].offset;
        starts << (found.contains(offset) ? offset : index < found.size() ? found[index] : -1);
    }
    return starts;
}

QString errorText(quint8 code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    default: return QStringLiteral("#N/A");
    }
}

Worksheet readSheet(QByteArrayView stream, qsizetype start, const Globals& globals, const QString& name,
                    CellBudget& budget, const QString& shownPath, std::optional<int> rowLimit)
{
    SheetBuilder sheet(budget, shownPath, rowLimit);
    bool headingMerged = false;
    const auto numberText = [&](int xf, double value) {
        const celltext::NumberStyle style = xf < globals.styles.size() ? globals.styles[xf] : celltext::NumberStyle{};
        return celltext::numberText(value, style, globals.date1904);
    };
    const auto number = [&](QByteArrayView data, double value) {
        sheet.set(u16(data, 0) + 1, u16(data, 2) + 1, numberText(u16(data, 4), value));
    };
    // The cell of a formula whose text comes in the STRING record after it.
    struct {
        int row = 0; // 0: none
        int column = 0;
    } stringResult;

    Records records(stream, start);
    Record record;
    if (!records.next(record) || record.type != kBof)
        throw Damage();
    int depth = 1;
    while (depth > 0) {
        if (!records.next(record))
            throw Damage();
        const QByteArrayView data = record.data;
        // A chart inside the sheet has records of its own.
        if (record.type == kBof) {
            ++depth;
            continue;
        }
        if (record.type == kEof) {
            --depth;
            continue;
        }
        if (depth > 1)
            continue;
        switch (record.type) {
        case kNumber:
            number(data, f64(data, 6));
            break;
        case kRk:
            number(data, rkValue(u32(data, 6)));
            break;
        case kMulRk: {
            const int row = u16(data, 0);
            const int first = u16(data, 2);
            const qsizetype count = (data.size() - 6) / 6;
            for (qsizetype i = 0; i < count; ++i) {
                const QByteArrayView cell = data.sliced(4 + 6 * i, 6);
                sheet.set(row + 1, first + int(i) + 1, numberText(u16(cell, 0), rkValue(u32(cell, 2))));
            }
            break;
        }
        case kLabelSst: {
            const quint32 index = u32(data, 6);
            if (index >= quint32(globals.strings.size()))
                throw Damage();
            sheet.set(u16(data, 0) + 1, u16(data, 2) + 1, globals.strings[index]);
            break;
        }
        case kLabel:
        case kRString: {
            Continued text(QList<QByteArrayView>{data.sliced(std::min<qsizetype>(6, data.size()))} + records.continues());
            sheet.set(u16(data, 0) + 1, u16(data, 2) + 1, recordString(globals, text, true));
            break;
        }
        case kBoolErr: {
            if (data.size() < 8)
                throw Damage();
            const auto value = quint8(data[6]);
            const bool error = data[7] != 0;
            sheet.set(u16(data, 0) + 1, u16(data, 2) + 1,
                      error ? errorText(value) : value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
            break;
        }
        case kFormula: {
            stringResult.row = 0;
            if (u16(data, 12) != 0xFFFF) {
                number(data, f64(data, 6));
                break;
            }
            const int row = u16(data, 0) + 1;
            const int column = u16(data, 2) + 1;
            // The result's type, then its value, both within the 14 bytes read above.
            switch (quint8(data[6])) {
            case 0:
                stringResult = {row, column};
                break;
            case 1:
                sheet.set(row, column, data[8] ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
                break;
            case 2:
                sheet.set(row, column, errorText(quint8(data[8])));
                break;
            default:
                break;
            }
            break;
        }
        case kString:
            if (stringResult.row > 0) {
                Continued text(QList<QByteArrayView>{data} + records.continues());
                sheet.set(stringResult.row, stringResult.column, recordString(globals, text, true));
                stringResult.row = 0;
            }
            break;
        case kMergedCells: {
            const int count = u16(data, 0);
            for (int i = 0; i < count; ++i) {
                if (u16(data, 2 + 8 * i) == 0)
                    headingMerged = true;
            }
            break;
        }
        default:
            break;
        }
    }
    return sheet.build(name, headingMerged);
}

struct GObjectUnref {
    void operator()(void* object) const { g_object_unref(object); }
};
template <class T>
using GsfPointer = std::unique_ptr<T, GObjectUnref>;

// The compound file in bytes, opened; null when it is none.
GsfPointer<GsfInfile> openCompound(const QByteArray& bytes, GsfPointer<GsfInput>& input)
{
    static const bool initialised = [] {
        gsf_init();
        // A damaged file makes the library complain on standard error; the reader
        // reports it in its own words.
        for (const char* domain : {"libgsf", "libgsf:msole"})
            g_log_set_handler(domain, GLogLevelFlags(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
                              [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
        return true;
    }();
    Q_UNUSED(initialised);
    input.reset(gsf_input_memory_new(reinterpret_cast<const guint8*>(bytes.constData()), bytes.size(), FALSE));
    if (!input)
        return nullptr;
    return GsfPointer<GsfInfile>(gsf_infile_msole_new(input.get(), nullptr));
}

// The index of the child named like one of names, whatever the letter case; -1 for none.
int childNamed(GsfInfile* file, std::initializer_list<const char*> names)
{
    for (int index = 0; index < gsf_infile_num_children(file); ++index) {
        const char* name = gsf_infile_name_by_index(file, index);
        for (const char* wanted : names) {
            if (name && qstricmp(name, wanted) == 0)
                return index;
        }
    }
    return -1;
}

} // namespace

bool hasWorkbookStream(const QByteArray& bytes)
{
    GsfPointer<GsfInput> input;
    const GsfPointer<GsfInfile> file = openCompound(bytes, input);
    return file && childNamed(file.get(), {"Workbook", "Book"}) >= 0;
}

Workbook readXls(const QByteArray& bytes, const QString& shownPath, std::optional<int> rowLimit)
{
    // A workbook of a newer Excel saved with a password is a compound file holding an
    // encrypted package; its name tells even when the compound file does not open.
    static const QByteArray encryptedPackage = QByteArray::fromRawData(
        reinterpret_cast<const char*>(u"EncryptedPackage"), sizeof u"EncryptedPackage" - 2);
    GsfPointer<GsfInput> input;
    const GsfPointer<GsfInfile> file = openCompound(bytes, input);
    if (file ? childNamed(file.get(), {"EncryptedPackage"}) >= 0 : bytes.contains(encryptedPackage))
        passwordProtected(shownPath);
    if (!file)
        damaged(shownPath);
    const int child = childNamed(file.get(), {"Workbook", "Book"});
    if (child < 0)
        damaged(shownPath);
    const GsfPointer<GsfInput> streamInput(gsf_infile_child_by_index(file.get(), child));
    // The stream lies in the file: it cannot be longer.
    const gsf_off_t size = streamInput ? gsf_input_size(streamInput.get()) : -1;
    if (size < 0 || size > bytes.size())
        damaged(shownPath);
    QByteArray stream(qsizetype(size), Qt::Uninitialized);
    if (size > 0 && !gsf_input_read(streamInput.get(), size_t(size), reinterpret_cast<guint8*>(stream.data())))
        damaged(shownPath);

    try {
        const Globals globals = readGlobals(stream, shownPath);
        const QList<qsizetype> starts = sheetStarts(stream, globals);
        CellBudget budget(shownPath);
        QList<Worksheet> sheets;
        int active = 0;
        for (qsizetype index = 0; index < globals.sheets.size(); ++index) {
            // Chart sheets, macro sheets and modules hold no cells.
            if (globals.sheets[index].kind != 0)
                continue;
            if (starts[index] < 0)
                throw Damage();
            if (index == globals.activeTab)
                active = int(sheets.size());
            sheets << readSheet(stream, starts[index], globals, globals.sheets[index].name, budget, shownPath, rowLimit);
        }
        return Workbook(shownPath, std::move(sheets), active);
    } catch (const Damage&) {
        damaged(shownPath);
    }
}

} // namespace slipcraft::readers
