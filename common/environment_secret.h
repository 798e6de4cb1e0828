#pragma once

#include <QByteArray>

#include <optional>

// The value of the environment variable `name`, taken out of this process's environment
// for good: the variable is removed, so that no child process started later by any library
// inherits it, and its bytes are overwritten where the process started with them, which is
// what other processes read in /proc/<pid>/environ. Nothing when it is not set.
std::optional<QByteArray> take_environment_secret(const char *name);
