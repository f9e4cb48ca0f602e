#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The readers under test take a file: each input is written to one of the given name in
// a folder of the run's own.
class FuzzFile {
public:
    explicit FuzzFile(const QString& name)
        : path_(dir_.filePath(name))
    {
        if (!dir_.isValid())
            std::abort();
    }

    const QString& write(const uint8_t* data, size_t size)
    {
        QFile file(path_);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            std::abort();
        return path_;
    }


private:
    QTemporaryDir dir_;
    QString path_;
};

// Qt wants its application object for plugins and codecs; one for the whole run, never
// destroyed: at exit it would outlive Qt's own registries (of database connections).
inline void startCoreApplication(int* argc, char*** argv)
{
    new QCoreApplication(*argc, *argv);
}
