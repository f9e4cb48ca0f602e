#pragma once

#include "platform/Gbk.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output.h>
#include <gsf/gsf-utils.h>

#include <cstring>

// Workbooks of Excel 5 to 2003 written record by record, the way a given program writes
// them, for the reader to meet the variations found in files that shops send.
namespace biff {

inline QByteArray u16(int value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian(quint16(value), bytes.data());
    return bytes;
}

inline QByteArray u32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

inline QByteArray f64(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    QByteArray bytes(8, '\0');
    qToLittleEndian(bits, bytes.data());
    return bytes;
}

// The characters of a BIFF8 string after its flags: one byte each when all fit.
inline QByteArray characters(const QString& text, bool twoBytes)
{
    if (!twoBytes)
        return text.toLatin1();
    QByteArray bytes;
    for (const QChar c : text)
        bytes += u16(c.unicode());
    return bytes;
}

inline bool needsTwoBytes(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return true;
    }
    return false;
}

// A BIFF8 string with a 16-bit or an 8-bit length.
inline QByteArray string8(const QString& text, bool longLength = true)
{
    const bool wide = needsTwoBytes(text);
    return (longLength ? u16(int(text.size())) : QByteArray(1, char(text.size()))) + QByteArray(1, char(wide ? 1 : 0))
           + characters(text, wide);
}

// A BIFF5 string: a length, then bytes in the code page (GBK here).
inline QByteArray string5(const QString& text, bool longLength = true)
{
    const QByteArray bytes = slipcraft::gbk::encode(text);
    return (longLength ? u16(int(bytes.size())) : QByteArray(1, char(bytes.size()))) + bytes;
}

inline QByteArray record(int type, const QByteArray& data)
{
    return u16(type) + u16(int(data.size())) + data;
}

inline QByteArray cell(int row, int column, int xf)
{
    return u16(row) + u16(column) + u16(xf);
}

// An RK number: an integer, perhaps × 100.
inline quint32 rkInteger(int value, bool hundredths)
{
    return quint32(value) << 2 | 2 | (hundredths ? 1 : 0);
}

// The stream in a compound file, under the given name.
inline QByteArray compoundFile(const QByteArray& stream, const char* name = "Workbook")
{
    gsf_init();
    GsfOutput* sink = gsf_output_memory_new();
    GsfOutfile* file = gsf_outfile_msole_new(sink);
    GsfOutput* child = gsf_outfile_new_child(file, name, FALSE);
    gsf_output_write(child, size_t(stream.size()), reinterpret_cast<const guint8*>(stream.constData()));
    gsf_output_close(child);
    g_object_unref(child);
    gsf_output_close(GSF_OUTPUT(file));
    g_object_unref(file);
    const QByteArray bytes(reinterpret_cast<const char*>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink))),
                           qsizetype(gsf_output_size(sink)));
    g_object_unref(sink);
    return bytes;
}

} // namespace biff
