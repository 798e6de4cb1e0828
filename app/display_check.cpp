/*
 * Tries the X display by opening and at once closing a connection of its own, before Qt makes one.
 * The platform is settled first, and a choice other than xcb skips the trial; for platform and
 * display alike, the command line wins over the environment.
 */
#include "app/display_check.h"

#include "common/startup_error.h"

#include <QByteArray>

#include <optional>
#include <xcb/xcb.h>

namespace {

// The value of Qt's command-line option `-name` (or `--name`), as the application object
// will read it.
std::optional<QByteArray> qt_option(int argc, char **argv, const char *name) {
    const QByteArray wanted = QByteArray("-") + name;
    // Stops one short of the end, so an option given last, without a value, counts as absent.
    for (int i = 1; i + 1 < argc; ++i) {
        QByteArray argument(argv[i]);
        if (argument.startsWith("--")) {
            argument.remove(0, 1);
        }
        if (argument == wanted) {
            return QByteArray(argv[i + 1]);
        }
    }
    return std::nullopt;
}

bool runs_on_x11(int argc, char **argv) {
    QByteArray platform = qt_option(argc, argv, "platform").value_or(qgetenv("QT_QPA_PLATFORM"));
    // "xcb:option=value" chooses xcb too.
    const int colon = platform.indexOf(':');
    if (colon >= 0) {
        platform.truncate(colon);
    }
    // No choice at all counts as X11.
    return platform.isEmpty() || platform == "xcb";
}

} // namespace

void require_display(int argc, char **argv) {
    if (!runs_on_x11(argc, argv)) {
        return;
    }
    const std::optional<QByteArray> option = qt_option(argc, argv, "display");
    const QByteArray display = option.value_or(qgetenv("DISPLAY"));
    int screen = 0;
    // xcb_connect returns an object even on failure, never null: the error is asked of it, and it
    // must be disconnected either way.
    xcb_connection_t *connection =
        xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screen);
    const bool opened = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (opened) {
        return;
    }
    if (option) {
        throw StartupError("no display could be opened at -display " + display.toStdString());
    }
    if (display.isEmpty()) {
        throw StartupError("no display could be opened: DISPLAY is not set");
    }
    throw StartupError("no display could be opened at DISPLAY=" + display.toStdString());
}
