/*
 * Copies a variable's value out of the environment block, then wipes and removes the original.
 */
#include "common/environment_secret.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

std::optional<QByteArray> take_environment_secret(const char *name) {
    const std::size_t name_length = std::strlen(name);
    std::optional<QByteArray> value;
    for (char **entry = environ; entry && *entry; ++entry) {
        char *text = *entry;
        // Without the '=' test, a search for KEY would also match KEYS=1.
        if (std::strncmp(text, name, name_length) != 0 || text[name_length] != '=') {
            continue;
        }
        char *bytes = text + name_length + 1;
        const std::size_t length = std::strlen(bytes);
        // The first one is what getenv() gives; any later copy is wiped all the same.
        if (!value) {
            value = QByteArray(bytes, static_cast<int>(length));
        }
        std::memset(bytes, 0, length);
    }
    // Removed only after the loop, since unsetenv() may shift the entries being walked.
    if (value) {
        ::unsetenv(name);
    }
    return value;
}
