#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <limits>
#include <optional>

// Comma-separated text as RFC 4180 writes it, read as leniently as spreadsheet programs do.
namespace slipcraft::csv {

// The records of text. A field that starts with a quote may hold commas, line ends and
// doubled quotes; a quote elsewhere is an ordinary character, and text after a closing
// quote joins the field. A record ends at CR LF, LF or CR; an empty line is a record of
// one empty field; a line end at the very end adds no record.
struct Parsed {
    QList<QStringList> records;
    // Line (from 1) where a quoted field opens that the text never closes.
    std::optional<int> unclosedQuoteLine;
    // The records up to the last that holds some text, kept or not.
    int usedRecords = 0;
    // Records (from 1, ascending) with text of a damaged piece, kept or not.
    QList<int> damagedRecords;
    // The fields kept reached the reader's limit: records after it lack fields.
    bool fieldLimitReached = false;
};
Parsed parse(QStringView text);

// One record as RFC 4180 writes it, without its line end: a field holding a comma, a
// quote or a line end is quoted, its quotes doubled.
QString record(const QStringList& fields);

// The same for a text given piece by piece, keeping only its first records and counting
// the rest, so that a long file need not be held as text or records whole.
class Reader {
public:
    // Keeps the fields of at most keep records, and at most maxFields fields in all.
    explicit Reader(int keep = std::numeric_limits<int>::max(),
                    qsizetype maxFields = std::numeric_limits<qsizetype>::max());
    // The next piece. Every piece but the last ends with a line feed, so that no doubled
    // quote or CR LF is split between two. A damaged piece (text that did not decode
    // cleanly) marks the records it touches.
    void read(QStringView piece, bool damaged = false);
    // What the pieces held; call once, after the last.
    Parsed finish();

private:
    void endField();
    void endRecord();

    int keep_;
    qsizetype maxFields_;
    qsizetype fields_ = 0;
    Parsed parsed_;
    QStringList record_;
    QString field_;
    bool inQuotes_ = false;
    bool fieldStarted_ = false; // a quote opens a quoted field only as its first character
    bool recordStarted_ = false;
    bool recordHasText_ = false;
    bool recordDamaged_ = false;
    bool inDamagedPiece_ = false;
    int records_ = 0;
    int line_ = 1;
    int quoteLine_ = 0;
};

// The text of a file's bytes: UTF-8 after a byte-order mark, or when the bytes are
// UTF-8 but for a few damaged lines; otherwise GBK.
QString decode(QByteArrayView bytes);

// How decode() reads bytes: whether as UTF-8, where the text starts (after a byte-order
// mark), and whether some bytes do not decode (known of UTF-8 only). A piece of the
// bytes that ends with a line feed decodes by itself.
struct Encoding {
    bool utf8 = true;
    qsizetype textStart = 0;
    bool damaged = false;
};
Encoding encodingOf(QByteArrayView bytes);
QString decodePiece(QByteArrayView piece, const Encoding& encoding);
// Whether the piece holds bytes that its encoding cannot give as characters.
bool isDamaged(QByteArrayView piece, const Encoding& encoding);

} // namespace slipcraft::csv
