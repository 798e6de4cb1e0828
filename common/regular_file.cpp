/*
 * Reads files under a size limit and reports a refused file as a StartupError that begins with its
 * path. Opening looks first at the path's own entry, then at what its links lead to, then at the
 * open descriptor, since the file can change between these looks. read_regular_file passes the
 * opened file on to read_all, while read_line_up_to works on a file the caller already has open.
 */
#include "common/regular_file.h"

#include "common/startup_error.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void refuse(const QString &path, const QString &what) {
    throw StartupError(QStringLiteral("%1: %2").arg(path, what).toStdString());
}

[[noreturn]] void refuse_errno(const QString &path, int error) {
    refuse(path, QStringLiteral("cannot read it: %1").arg(qt_error_string(error)));
}

QString kind_of(mode_t mode) {
    if (S_ISDIR(mode)) {
        return QStringLiteral("a directory");
    }
    if (S_ISFIFO(mode)) {
        return QStringLiteral("a named pipe");
    }
    if (S_ISSOCK(mode)) {
        return QStringLiteral("a socket");
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return QStringLiteral("a device");
    }
    return QStringLiteral("not a plain file");
}

void require_regular(const QString &path, mode_t mode) {
    if (!S_ISREG(mode)) {
        refuse(path, QStringLiteral("is %1, not a regular file").arg(kind_of(mode)));
    }
}

// Where a symbolic link points, as written in the link.
QString link_target(const QByteArray &native_path) {
    char target[4096];
    const ssize_t length = ::readlink(native_path.constData(), target, sizeof target);
    // readlink writes no terminating zero, so the length it returns marks the end; a target longer
    // than the buffer is cut off.
    return length < 0 ? QString() : QFile::decodeName(QByteArray(target, int(length)));
}

[[noreturn]] void refuse_size(const QString &path, qint64 largest_bytes) {
    constexpr qint64 megabyte = 1024 * 1024;
    // A limit of 1048576 reads as 1 MB and one of 1500 as 1500 bytes, so the message does not
    // round.
    const QString limit = largest_bytes % megabyte == 0
                              ? QStringLiteral("%1 MB").arg(largest_bytes / megabyte)
                              : QStringLiteral("%1 bytes").arg(largest_bytes);
    refuse(
        path,
        QStringLiteral("is larger than %1, far more than such a file holds; not read").arg(limit));
}

QByteArray read_all(const QString &path, QFile &file, qint64 largest_bytes) {
    QByteArray contents;
    char chunk[65536];
    for (;;) {
        // One byte past the limit tells a file that grew while it was read.
        const qint64 room = largest_bytes + 1 - contents.size();
        // With a limit of 10 and 10 bytes held, room is 1: getting 0 bytes ends the file within
        // the limit, getting 1 makes 11 and is refused. Room never falls below 1, because contents
        // past the limit have already thrown.
        const qint64 got = file.read(chunk, std::min<qint64>(room, sizeof chunk));
        if (got < 0) {
            refuse(path, QStringLiteral("cannot read it: %1").arg(file.errorString()));
        }
        if (got == 0) {
            return contents;
        }
        contents.append(chunk, int(got));
        if (contents.size() > largest_bytes) {
            refuse_size(path, largest_bytes);
        }
    }
}

} // namespace

std::unique_ptr<QFile> open_regular_file(const QString &path, qint64 largest_bytes) {
    const QByteArray native_path = QFile::encodeName(path);
    struct stat entry {};
    // lstat looks at the entry itself, so a dangling link still counts as something there and goes
    // on to the checks below. ENOENT here is the one case that gives nullptr; other errors throw.
    if (::lstat(native_path.constData(), &entry) != 0) {
        if (errno == ENOENT) {
            return nullptr;
        }
        refuse_errno(path, errno);
    }
    // Looked at before opening: opening a named pipe for reading waits for a writer, and
    // opening a device may do something to it.
    struct stat target {};
    if (::stat(native_path.constData(), &target) != 0) {
        // lstat has just found the link, so ENOENT now points to its target.
        if (S_ISLNK(entry.st_mode) && errno == ENOENT) {
            refuse(path, QStringLiteral("is a symbolic link to '%1', which does not exist")
                             .arg(link_target(native_path)));
        }
        if (errno == ELOOP) {
            refuse(path, QStringLiteral("is a symbolic link that never reaches a file"));
        }
        refuse_errno(path, errno);
    }
    require_regular(path, target.st_mode);
    // Non-blocking and checked again once open, in case the file was swapped meanwhile.
    const int fd = ::open(native_path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        refuse_errno(path, errno);
    }
    // Closed however the reading ends.
    auto file = std::make_unique<QFile>();
    // On success the QFile owns the descriptor, and destroying it closes the descriptor even when
    // a check below throws. On failure ownership has not passed, so the descriptor is closed by
    // hand.
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        refuse(path, QStringLiteral("cannot read it: %1").arg(file->errorString()));
    }
    struct stat opened {};
    // fstat asks about the open descriptor and not the path, so the answer concerns the very file
    // that will be read.
    if (::fstat(fd, &opened) != 0) {
        refuse_errno(path, errno);
    }
    require_regular(path, opened.st_mode);
    // Refuses a large file before reading any of it; the file can still grow afterwards, so
    // read_all counts again.
    if (opened.st_size > largest_bytes) {
        refuse_size(path, largest_bytes);
    }
    return file;
}

std::optional<QByteArray> read_regular_file(const QString &path, qint64 largest_bytes) {
    const std::unique_ptr<QFile> file = open_regular_file(path, largest_bytes);
    if (!file) {
        return std::nullopt;
    }
    return read_all(path, *file, largest_bytes);
}

std::optional<QByteArray> read_line_up_to(QFile &file, qint64 longest_bytes) {
    // A line end and the terminating zero beyond the longest line.
    const QByteArray text = file.readLine(longest_bytes + 2);
    // A line of exactly the longest length is one byte over with its line end and passes by the
    // second test. At the end of the file the text is empty and is returned as such, not as
    // nothing.
    if (text.size() <= longest_bytes || text.endsWith('\n')) {
        return text;
    }
    // Drops the rest of the long line, so that the next call starts on the line after it; atEnd
    // stops the loop when the last line has no line end.
    while (!file.atEnd() && !file.readLine(longest_bytes + 2).endsWith('\n')) {
    }
    return std::nullopt;
}
