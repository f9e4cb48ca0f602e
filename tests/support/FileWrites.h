#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <sys/inotify.h>
#include <unistd.h>

#include <climits>

// Counts how often a file is written whole, as the program's settings files are: each
// save puts a finished file in place under the name (a rename or a link), which the
// kernel reports on the folder. Watches from its creation on.
class FileWrites {
public:
    explicit FileWrites(const QString& path)
        : name_(QFileInfo(path).fileName().toLocal8Bit())
        , fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (fd_ >= 0)
            inotify_add_watch(fd_, QFileInfo(path).absolutePath().toLocal8Bit().constData(), IN_MOVED_TO | IN_CREATE);
    }
    ~FileWrites()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    FileWrites(const FileWrites&) = delete;
    FileWrites& operator=(const FileWrites&) = delete;

    // Writes since the last call; -1 when the folder cannot be watched.
    int count()
    {
        if (fd_ < 0)
            return -1;
        int writes = 0;
        alignas(inotify_event) char buffer[64 * (sizeof(inotify_event) + NAME_MAX + 1)];
        for (ssize_t length; (length = read(fd_, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && name_ == event->name)
                    ++writes;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return writes;
    }

private:
    QByteArray name_;
    int fd_;
};
