#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The contents of the regular file at `path`, following symbolic links. Nothing when there
// is nothing at `path` at all. Anything else there (a dangling or looping link, a directory,
// a named pipe, a device, a socket) or a file that cannot be read is a StartupError naming
// the path: such a file is refused at once, without blocking on it.
std::optional<QByteArray> read_regular_file(const QString &path);
