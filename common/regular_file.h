#pragma once

#include <QByteArray>
#include <QString>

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
