#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>
#include <optional>

// The most a settings or form file of the program's may hold: a few hundred times what they
// do hold. Anything larger was not written for it, and reading it whole could take all the
// memory there is.
constexpr qint64 largest_file_bytes = 1024 * 1024;

// The contents of the regular file at `path`, following symbolic links. Nothing when there
// is nothing at `path` at all. Anything else there (a dangling or looping link, a directory,
// a named pipe, a device, a socket), a file that cannot be read or one of more than
// `largest_bytes` is a StartupError naming the path: such a file is refused at once, without
// blocking on it and without reading more than `largest_bytes` of it.
std::optional<QByteArray> read_regular_file(const QString &path,
                                            qint64 largest_bytes = largest_file_bytes);

// The same file opened for reading by the same rules, to be read a piece at a time; nothing
// when there is nothing at `path`.
std::unique_ptr<QFile> open_regular_file(const QString &path,
                                         qint64 largest_bytes = largest_file_bytes);

// The next line of `file` with its line end, when it holds at most `longest_bytes` before it;
// a longer line is passed over to its end, a piece at a time, and gives nothing.
std::optional<QByteArray> read_line_up_to(QFile &file, qint64 longest_bytes);
