/*
 * Checks the CSV parser, the piecewise Reader, the record writer and the byte decoder against how
 * spreadsheet programs treat CSV. The piece-by-piece test compares Reader's output with a whole
 * parse of the same text, so the two must agree on records, on usedRecords and on reporting a
 * quote that never closes by its line.
 */
#include "platform/spreadsheet/Csv.h"

#include "platform/Gbk.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace slipcraft;

TEST(CsvTest, ParsesRecordsAsSpreadsheetProgramsDo)
{
    struct Case {
        const char* name;
        QString text;
        QList<QStringList> records;
    };
    // The cases cover lone CR and LF ending records, doubled quotes inside quoted fields, quotes
    // that are plain text in unquoted fields, and empty input, which gives no records rather than
    // one empty record.
    const QList<Case> cases{
        {"plain fields, CR LF", QStringLiteral("a,b\r\nc,d\r\n"), {{"a", "b"}, {"c", "d"}}},
        {"LF and lone CR end records", QStringLiteral("a\nb\rc"), {{"a"}, {"b"}, {"c"}}},
        {"quoted comma, quote and line ends", QStringLiteral("\"x,y\",\"say \"\"hi\"\"\",\"1\r\n2\"\n"),
         {{"x,y", "say \"hi\"", "1\r\n2"}}},
        {"empty fields kept", QStringLiteral(",a,,\n"), {{"", "a", "", ""}}},
        {"blank line is a record of one empty field", QStringLiteral("a\n\nb\n"), {{"a"}, {""}, {"b"}}},
        {"empty quoted field", QStringLiteral("\"\"\n"), {{""}}},
        {"quote inside an unquoted field is text", QStringLiteral("5\"3,ab\"c\n"), {{"5\"3", "ab\"c"}}},
        {"text after a closing quote joins the field", QStringLiteral("\"ab\"c,d\n"), {{"abc", "d"}}},
        {"no line end at the end", QStringLiteral("a,b"), {{"a", "b"}}},
        {"nothing", QString(), {}},
    };
    for (const Case& c : cases) {
        const csv::Parsed parsed = csv::parse(c.text);
        EXPECT_EQ(parsed.records, c.records) << c.name;
        EXPECT_FALSE(parsed.unclosedQuoteLine.has_value()) << c.name;
    }
}

// Read a line at a time, keeping only the first records, the text gives the same records
// as read whole, and counts the rest up to the last that holds text.
TEST(CsvTest, ReadsPieceByPieceKeepingTheFirstRecords)
{
    // The nine records are: a,b; the quoted "x,CRLF y" and say "hi"; a blank line; a lone comma;
    // an empty quoted field; c ended by a lone CR; d,""; a comma; a blank line. The last holding
    // text is the seventh, so usedRecords is 7.
    const QString text = QStringLiteral("a,b\r\n\"x,\r\ny\",\"say \"\"hi\"\"\"\n\n,\n\"\"\nc\rd,\"\"\n,\n\n");
    const csv::Parsed whole = csv::parse(text);
    EXPECT_EQ(whole.records.size(), 9);
    EXPECT_EQ(whole.usedRecords, 7);
    for (int keep = 0; keep <= 10; ++keep) {
        csv::Reader reader(keep);
        // Pieces end after each LF, so the quoted field spanning CR LF arrives split across calls
        // and the reader must carry its state between them.
        for (qsizetype start = 0; start < text.size();) {
            const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), start);
            const qsizetype end = lineEnd < 0 ? text.size() : lineEnd + 1;
            reader.read(QStringView(text).sliced(start, end - start));
            start = end;
        }
        const csv::Parsed parsed = reader.finish();
        // For keep above nine, first() is clamped to the nine records the text holds.
        EXPECT_EQ(parsed.records, whole.records.first(std::min<qsizetype>(keep, whole.records.size()))) << keep;
        EXPECT_EQ(parsed.usedRecords, whole.usedRecords) << keep;
        EXPECT_FALSE(parsed.unclosedQuoteLine.has_value()) << keep;
    }
    // A quote that never closes is found past the records kept too.
    csv::Reader reader(1);
    reader.read(QStringLiteral("a\nb\n\"c\n"));
    EXPECT_EQ(reader.finish().unclosedQuoteLine, 3);
}

// Written records read back as they were; only fields that need quotes get them.
TEST(CsvTest, WritesRecordsThatReadBackWhole)
{
    const QStringList fields{"plain", "", "x,y", "say \"hi\"", "1\r\n2", "a\rb", "深圳市甲公司", " 5 "};
    // Only fields with a comma, quote, CR or LF are quoted; the empty field, the Chinese text and
    // the spaces around 5 stay bare.
    EXPECT_EQ(csv::record(fields),
              QStringLiteral("plain,,\"x,y\",\"say \"\"hi\"\"\",\"1\r\n2\",\"a\rb\",深圳市甲公司, 5 "));
    EXPECT_EQ(csv::parse(csv::record(fields) + QStringLiteral("\r\n") + csv::record({"b"})).records,
              (QList<QStringList>{fields, {"b"}}));
}

TEST(CsvTest, ReportsTheLineOfAQuoteThatNeverCloses)
{
    const csv::Parsed parsed = csv::parse(QStringLiteral("a,b\n\"c,d\ne,f\n"));
    ASSERT_TRUE(parsed.unclosedQuoteLine.has_value());
    EXPECT_EQ(*parsed.unclosedQuoteLine, 2);
}

TEST(CsvTest, DecodesUtf8WithOrWithoutByteOrderMarkElseGbk)
{
    const QString text = QStringLiteral("户名,金额\n张三,1.5\n");
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const QList<Case> cases{
        {"UTF-8", text.toUtf8()},
        {"UTF-8 with byte-order mark", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
        {"GBK", gbk::encode(text)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(csv::decode(c.bytes), text) << c.name;
}
