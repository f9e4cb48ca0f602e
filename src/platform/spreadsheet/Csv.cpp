/*
 * Reads and writes comma-separated text and picks the encoding of its bytes. Reader is a state
 * machine that is fed decoded pieces. read() walks the characters, tracks whether it is inside
 * quotes, and calls endField at commas and endRecord at line ends. finish() flushes a record left
 * open and reports a quote that never closed. keep and maxFields limit only what is stored, while
 * usedRecords and damagedRecords count every record. encodingOf looks at the whole byte array
 * once, so that decodePiece and isDamaged can then handle line-ended pieces one at a time.
 */
#include "platform/spreadsheet/Csv.h"

#include "platform/Gbk.h"

namespace slipcraft::csv {

Reader::Reader(int keep, qsizetype maxFields)
    : keep_(keep)
    , maxFields_(maxFields)
{
}

// A field of a record past keep is dropped. Past maxFields the field is not stored but flagged,
// and either way the field is cleared.
void Reader::endField()
{
    if (records_ < keep_) {
        if (fields_ < maxFields_) {
            record_ << field_;
            ++fields_;
        } else {
            parsed_.fieldLimitReached = true;
        }
    }
    field_.clear();
    fieldStarted_ = false;
}

// records_ counts every record. It has already been incremented when the record is numbered, so
// the third record enters damagedRecords as 3.
void Reader::endRecord()
{
    endField();
    ++records_;
    if (records_ <= keep_)
        parsed_.records << record_;
    if (recordHasText_)
        parsed_.usedRecords = records_;
    if (recordDamaged_)
        parsed_.damagedRecords << records_;
    record_.clear();
    recordStarted_ = false;
    recordHasText_ = false;
    // A record that starts inside a damaged piece begins marked.
    recordDamaged_ = inDamagedPiece_;
}

void Reader::read(QStringView text, bool damaged)
{
    inDamagedPiece_ = damaged;
    // A record that a damaged piece ended stays marked only while it goes on.
    recordDamaged_ = damaged || (recordDamaged_ && recordStarted_);
    const qsizetype size = text.size();
    for (qsizetype at = 0; at < size; ++at) {
        const QChar c = text[at];
        // Past the records kept, only whether a record holds text counts.
        const auto add = [&](QChar added) {
            if (records_ < keep_)
                field_ += added;
            recordHasText_ = true;
        };
        if (inQuotes_) {
            if (c != u'"') {
                add(c);
                // CR LF counts one line, on its LF, and a lone CR counts one.
                if (c == u'\n' || (c == u'\r' && !(at + 1 < size && text[at + 1] == u'\n')))
                    ++line_;
            } else if (at + 1 < size && text[at + 1] == u'"') {
                add(c);
                ++at;
            } else {
                // fieldStarted_ stays true, so text after the closing quote joins the same field.
                inQuotes_ = false;
            }
        } else if (c == u'"' && !fieldStarted_) {
            inQuotes_ = true;
            fieldStarted_ = true;
            recordStarted_ = true;
            quoteLine_ = line_;
        } else if (c == u',') {
            endField();
            // Even a line of a single comma starts a record: finish() then ends it as two empty
            // fields.
            recordStarted_ = true;
        } else if (c == u'\n' || c == u'\r') {
            // The pair is taken as one line end; this relies on pieces ending with LF, so that no
            // CR LF is split.
            if (c == u'\r' && at + 1 < size && text[at + 1] == u'\n')
                ++at;
            // An empty line reaches here with nothing started and yields a record of one empty
            // field.
            endRecord();
            ++line_;
        } else {
            add(c);
            fieldStarted_ = true;
            recordStarted_ = true;
        }
    }
}

Parsed Reader::finish()
{
    if (inQuotes_)
        parsed_.unclosedQuoteLine = quoteLine_;
    inDamagedPiece_ = false;
    // After a final line end nothing is started, so no extra record is added.
    if (recordStarted_)
        endRecord();
    return std::move(parsed_);
}

Parsed parse(QStringView text)
{
    Reader reader;
    reader.read(text);
    return reader.finish();
}

namespace {

// The sequences of bytes beyond ASCII that are UTF-8 characters, and the bytes that
// start none.
struct Utf8Count {
    qsizetype characters = 0;
    qsizetype strayBytes = 0;
};

Utf8Count countUtf8(QByteArrayView bytes)
{
    Utf8Count count;
    for (qsizetype at = 0; at < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        if (lead < 0x80) {
            ++at;
            continue;
        }
        // C2–DF lead two bytes, E0–EF three and F0–F4 four. Any other byte from 80 up gets length
        // 0 and counts as stray.
        const int length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
        bool valid = length > 0 && at + length <= bytes.size();
        for (int i = 1; valid && i < length; ++i)
            valid = (static_cast<unsigned char>(bytes[at + i]) & 0xC0) == 0x80;
        if (valid) {
            ++count.characters;
            at += length;
        } else {
            ++count.strayBytes;
            ++at;
        }
    }
    return count;
}

} // namespace

Encoding encodingOf(QByteArrayView bytes)
{
    const qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    // Wholly valid UTF-8 is undamaged, and the byte-order mark is still skipped.
    if (bytes.isValidUtf8())
        return {true, start, false};
    // Read as UTF-8, GBK text gives a stray byte or more for every character that
    // happens to be valid; UTF-8 with a few damaged bytes gives many characters to one.
    const Utf8Count count = countUtf8(bytes.sliced(start));
    // A byte-order mark forces UTF-8. Otherwise, 16 characters against 2 stray bytes pass (16 ≥
    // 16) and the bytes read as damaged UTF-8, while against 3 stray bytes they read as GBK.
    return {start > 0 || count.characters >= 8 * count.strayBytes, start, true};
}

QString decodePiece(QByteArrayView piece, const Encoding& encoding)
{
    return encoding.utf8 ? QString::fromUtf8(piece) : gbk::decode(piece);
}

bool isDamaged(QByteArrayView piece, const Encoding& encoding)
{
    // For UTF-8 that was wholly valid, no piece needs checking.
    if (encoding.utf8)
        return encoding.damaged && !piece.isValidUtf8();
    // GBK has no character that decodes to the replacement character.
    return gbk::decode(piece).contains(QChar::ReplacementCharacter);
}

QString record(const QStringList& fields)
{
    QStringList written;
    written.reserve(fields.size());
    for (const QString& field : fields) {
        const bool quoted = field.contains(u',') || field.contains(u'"') || field.contains(u'\n') || field.contains(u'\r');
        // The field a"b is written as "a""b", and a,b as "a,b".
        written << (quoted ? u'"' + QString(field).replace(u'"', QStringLiteral("\"\"")) + u'"' : field);
    }
    return written.join(u',');
}

QString decode(QByteArrayView bytes)
{
    const Encoding encoding = encodingOf(bytes);
    return decodePiece(bytes.sliced(encoding.textStart), encoding);
}

} // namespace slipcraft::csv
