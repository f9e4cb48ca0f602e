/*
 * Keeps one INI file in memory through SimpleIni's CSimpleIniA, reading it when constructed and on
 * reload and writing the whole file back after changes. Text is handled as UTF-8: a leading BOM is
 * dropped, and a file that does not decode as UTF-8 is read as GBK and converted. Each write
 * method saves at once unless beginBatch calls are open. In that case the change is only marked
 * unsaved, and the outermost endBatch saves it once. Saves go through QSaveFile, so the old file
 * stays until the new one is complete.
 */
#include "platform/IniFile.h"

#include "platform/Gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <list>
#include <string>

#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

namespace slipcraft {

struct IniFile::Store {
    // One value per key, so SetValue replaces an existing value, and no multi-line values.
    CSimpleIniA ini{/*utf8*/ true, /*multiKey*/ false, /*multiLine*/ false};
};

namespace {

QByteArray fileTextAsUtf8(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoded text is used only to detect errors. Valid UTF-8 bytes are returned unchanged,
    // and an unreadable file gives empty bytes.
    const QString decoded = utf8.decode(bytes);
    if (!utf8.hasError())
        return bytes;
    return gbk::decode(bytes).toUtf8();
}

std::string utf8(const QString& text)
{
    return text.toStdString();
}

} // namespace

IniFile::IniFile(const QString& path)
    : path_(path)
    , store_(std::make_unique<Store>())
{
    // Keys are written as key=value, with no spaces around the equals sign.
    store_->ini.SetSpaces(false);
    reload();
}

IniFile::~IniFile() = default;

void IniFile::reload()
{
    // Any edits still pending in a batch are discarded along with the old contents.
    store_->ini.Reset();
    unsaved_ = false;
    const QByteArray text = fileTextAsUtf8(path_);
    if (!text.isEmpty())
        store_->ini.LoadData(text.constData(), size_t(text.size()));
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const char* value = store_->ini.GetValue(utf8(section).c_str(), utf8(key).c_str(), nullptr);
    // A null default tells a missing key from an empty value: a missing key returns defaultValue,
    // while a present empty one returns "".
    return value ? QString::fromUtf8(value) : defaultValue;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    bool ok = false;
    // Surrounding spaces are ignored, so "12 " reads as 12. A missing or non-numeric value returns
    // defaultValue.
    const int value = readString(section, key).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

bool IniFile::sectionExists(const QString& section) const
{
    return store_->ini.GetSection(utf8(section).c_str()) != nullptr;
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    return store_->ini.GetValue(utf8(section).c_str(), utf8(key).c_str(), nullptr) != nullptr;
}

QStringList IniFile::sections() const
{
    CSimpleIniA::TNamesDepend names;
    store_->ini.GetAllSections(names);
    // Sorting by load order keeps names in file order, not in SimpleIni's own order.
    names.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList result;
    for (const auto& entry : names)
        result.append(QString::fromUtf8(entry.pItem));
    return result;
}

QStringList IniFile::keys(const QString& section) const
{
    CSimpleIniA::TNamesDepend names;
    store_->ini.GetAllKeys(utf8(section).c_str(), names);
    names.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList result;
    for (const auto& entry : names)
        result.append(QString::fromUtf8(entry.pItem));
    return result;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    // Line breaks would split the value into lines that read back as something else.
    QString oneLine = value;
    // For example, "a\r\nb" is stored as "a  b".
    oneLine.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    store_->ini.SetValue(utf8(section).c_str(), utf8(key).c_str(), utf8(oneLine).c_str());
    return save();
}

bool IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::deleteKey(const QString& section, const QString& key)
{
    // The true argument also removes the section once its last key is gone.
    store_->ini.Delete(utf8(section).c_str(), utf8(key).c_str(), true);
    return save();
}

bool IniFile::eraseSection(const QString& section)
{
    // A null key removes the whole section with all its keys.
    store_->ini.Delete(utf8(section).c_str(), nullptr);
    return save();
}

void IniFile::beginBatch()
{
    ++batchDepth_;
}

bool IniFile::endBatch()
{
    // Only the outermost endBatch saves, and only if something changed. For example, begin, begin,
    // write, end returns true without saving, and the next end writes the file.
    if (batchDepth_ > 0 && --batchDepth_ > 0)
        return true;
    return !unsaved_ || save();
}

bool IniFile::save()
{
    // Inside a batch the change is only marked, and success is reported.
    if (batchDepth_ > 0) {
        unsaved_ = true;
        return true;
    }
    unsaved_ = false;
    std::string text;
    if (store_->ini.Save(text) < 0)
        return false;
    // Creates the parent folder so a settings file in a new directory can be written.
    QDir().mkpath(QFileInfo(path_).absolutePath());
    // Written whole or not at all, so a crash never leaves half a settings file.
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.data(), qint64(text.size()));
    return file.commit();
}

} // namespace slipcraft
