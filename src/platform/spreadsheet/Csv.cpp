#include "platform/spreadsheet/Csv.h"

#include "platform/Gbk.h"

namespace slipcraft::csv {

Reader::Reader(int keep)
    : keep_(keep)
{
}

void Reader::endField()
{
    if (records_ < keep_)
        record_ << field_;
    field_.clear();
    fieldStarted_ = false;
}

void Reader::endRecord()
{
    endField();
    ++records_;
    if (records_ <= keep_)
        parsed_.records << record_;
    if (recordHasText_)
        parsed_.usedRecords = records_;
    record_.clear();
    recordStarted_ = false;
    recordHasText_ = false;
}

void Reader::read(QStringView text)
{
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
                if (c == u'\n' || (c == u'\r' && !(at + 1 < size && text[at + 1] == u'\n')))
                    ++line_;
            } else if (at + 1 < size && text[at + 1] == u'"') {
                add(c);
                ++at;
            } else {
                inQuotes_ = false;
            }
        } else if (c == u'"' && !fieldStarted_) {
            inQuotes_ = true;
            fieldStarted_ = true;
            recordStarted_ = true;
            quoteLine_ = line_;
        } else if (c == u',') {
            endField();
            recordStarted_ = true;
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && at + 1 < size && text[at + 1] == u'\n')
                ++at;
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

Encoding encodingOf(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return {true, 3};
    return {bytes.isValidUtf8(), 0};
}

QString decodePiece(QByteArrayView piece, const Encoding& encoding)
{
    return encoding.utf8 ? QString::fromUtf8(piece) : gbk::decode(piece);
}

QString decode(QByteArrayView bytes)
{
    const Encoding encoding = encodingOf(bytes);
    return decodePiece(bytes.sliced(encoding.textStart), encoding);
}

} // namespace slipcraft::csv
