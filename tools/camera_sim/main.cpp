// vexlo-camera-sim: a stand-in for the IP camera above the field. Serves the scripted
// match as Motion-JPEG over HTTP on a loopback address, with robots, a yellow-ish sticker,
// noise, blur and uneven light as a real camera films them, and the camera faults the tests
// need (starting late, answering late, stalling, holding back, closing, rebooting, never
// answering, serving a web page, damaged and repeated frames).

#include "common/termination_signals.h"
#include "tools/camera_sim/camera_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>

#include <cstdio>
#include <iostream>

using namespace camera_sim;

namespace {

// Ends the process with status 2, which sets a rejected option value apart from the status 1 of an
// address that cannot be bound. As it never returns, callers go on after a failed check without an
// else branch. std::exit does not unwind the stack, so main's locals are not destroyed on this
// path.
[[noreturn]] void fail(const QString &message) {
    std::cerr << "vexlo-camera-sim: " << message.toStdString() << std::endl;
    std::exit(2);
}

// Reads an option as an integer within inclusive bounds and ends the program on anything else. An
// option declared with an empty fallback has no number to parse when it is not given, so callers
// test isSet() before asking for it. The bounds also make the callers' narrowing casts lossless.
long long whole_number(const QCommandLineParser &parser, const QString &name, long long lowest,
                       long long highest) {
    bool ok = false;
    const long long value = parser.value(name).toLongLong(&ok);
    // A failed conversion yields 0, which several ranges allow, so `ok` has to be tested as well
    // as the bounds. It is false for empty text, stray characters and numbers too big for long
    // long.
    if (!ok || value < lowest || value > highest) {
        fail(QStringLiteral("--%1 wants a whole number from %2 to %3")
                 .arg(name)
                 .arg(lowest)
                 .arg(highest));
    }
    return value;
}

} // namespace

// Checks every option before the server is built, so a bad value never leaves a port open. Returns
// 1 when the immediate bind fails, otherwise what the event loop returns.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulated field camera: Motion-JPEG at "
                       "http://HOST:PORT/videostream.cgi?loginuse=USER&loginpas=PASSWORD"));
    parser.addHelpOption();
    // The fallback is what value() returns when the option is missing. An empty one marks a
    // feature that stays off unless its option is given.
    const auto option = [&parser](const char *name, const char *help, const char *value_name,
                                  const char *fallback) {
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(help),
                                            QString::fromLatin1(value_name),
                                            QString::fromLatin1(fallback)));
    };
    option("host", "Loopback address to listen on.", "address", "127.0.0.1");
    option("port", "Port to listen on.", "port", "9527");
    option("fps", "Frames per second.", "n", "25");
    option("user", "User ID the camera accepts.", "user", "plork");
    option("password", "Password the camera accepts.", "password", "plork");
    option("stall-after", "After N frames keep the connection open and send nothing.", "n", "");
    option("close-after", "Close the connection after N frames.", "n", "");
    option("script", "What the camera films: match, centre or empty.", "name", "match");
    option("frame-size", "Size of the pictures sent, WIDTHxHEIGHT.", "size", "640x480");
    option("listen-after", "Start listening only after MS milliseconds (ready is printed at once).",
           "ms", "0");
    option("answer-after", "Answer each request MS milliseconds after it came in.", "ms", "0");
    option("hold-after", "After N frames send nothing for --hold-for, then go on.", "n", "");
    option("hold-for", "Milliseconds --hold-after holds the stream back.", "ms", "5000");
    option("drop-after",
           "After N frames close every connection and stop listening for --away-for, once.", "n",
           "");
    option("away-for", "Milliseconds --drop-after stays away.", "ms", "5000");
    option("robots",
           "Robots on the field: one pushes the ball, one hides it on the goal line, "
           "the rest drive along the touch lines.",
           "n", "0");
    option("distractor",
           "A yellow-ish sticker of PX pixels on a robot that drives along a touch line (on the "
           "pusher with fewer than three robots).",
           "px", "0");
    option("lighting",
           "Light on the field: even, or gradient (brighter to the right, a shadow "
           "band, the ball shaded with a highlight).",
           "kind", "even");
    option("damaged-every",
           "Every Nth frame arrives damaged: cut off, corrupt or no picture, in turn.", "n", "");
    option("repeat-every", "Every Nth frame is the frame before it again.", "n", "");
    // Switches without a value bypass the helper, which gives each option a value name and so
    // makes it expect a value.
    parser.addOption(QCommandLineOption(QStringLiteral("noise"),
                                        QStringLiteral("Sensor noise in every frame.")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("blur"), QStringLiteral("The ball smeared over the exposure as it moves.")));
    parser.addOption(QCommandLineOption(QStringLiteral("silent"),
                                        QStringLiteral("Accept connections and never answer.")));
    parser.addOption(QCommandLineOption(QStringLiteral("web-page"),
                                        QStringLiteral("Answer every request with a web page.")));
    // Handles --help and unknown options by itself, printing and exiting without coming back here.
    parser.process(app);
    if (!parser.positionalArguments().isEmpty()) {
        fail(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));
    }

    QHostAddress host;
    if (!host.setAddress(parser.value(QStringLiteral("host"))) || !host.isLoopback()) {
        fail(QStringLiteral("--host must be a loopback address such as 127.0.0.1"));
    }

    StreamOptions options;
    options.credentials = {parser.value(QStringLiteral("user")),
                           parser.value(QStringLiteral("password"))};
    const std::optional<Script> script =
        script_from_name(parser.value(QStringLiteral("script")).toStdString());
    if (!script) {
        fail(QStringLiteral("--script must be match, centre or empty"));
    }
    // Dereferencing is valid only because fail() does not return for an unknown name.
    options.script = *script;
    options.fps = static_cast<int>(whole_number(parser, QStringLiteral("fps"), 1, 1000));
    // The field keeps its default unless the option is given, so a given 0 is still told apart
    // from no option. The bound is written 1LL because shifting a plain int by 40 would be
    // undefined.
    if (parser.isSet(QStringLiteral("stall-after"))) {
        options.stall_after = whole_number(parser, QStringLiteral("stall-after"), 0, 1LL << 40);
    }
    if (parser.isSet(QStringLiteral("close-after"))) {
        options.close_after = whole_number(parser, QStringLiteral("close-after"), 0, 1LL << 40);
    }
    options.silent = parser.isSet(QStringLiteral("silent"));
    options.web_page = parser.isSet(QStringLiteral("web-page"));
    const QStringList frame_size =
        parser.value(QStringLiteral("frame-size")).split(QLatin1Char('x'));
    bool width_ok = false;
    bool height_ok = false;
    // Anything but two parts leaves both flags false and is refused below: "640" splits into one,
    // "640x480x3" into three.
    if (frame_size.size() == 2) {
        options.width = frame_size[0].toInt(&width_ok);
        options.height = frame_size[1].toInt(&height_ok);
    }
    if (!width_ok || !height_ok || options.width < 16 || options.height < 16 ||
        options.width > 4096 || options.height > 4096) {
        fail(QStringLiteral("--frame-size wants WIDTHxHEIGHT, each from 16 to 4096"));
    }
    // Ten minutes, 600000 ms, which fits the int fields the delays are cast to.
    constexpr long long longest_ms = 10 * 60 * 1000;
    options.answer_after_ms =
        static_cast<int>(whole_number(parser, QStringLiteral("answer-after"), 0, longest_ms));
    if (parser.isSet(QStringLiteral("hold-after"))) {
        options.hold_after = whole_number(parser, QStringLiteral("hold-after"), 0, 1LL << 40);
    }
    // Read even without --hold-after, since it has a fallback; a malformed value is therefore
    // refused either way. The same goes for --away-for.
    options.hold_ms =
        static_cast<int>(whole_number(parser, QStringLiteral("hold-for"), 0, longest_ms));
    if (parser.isSet(QStringLiteral("drop-after"))) {
        options.drop_after = whole_number(parser, QStringLiteral("drop-after"), 0, 1LL << 40);
    }
    options.away_ms =
        static_cast<int>(whole_number(parser, QStringLiteral("away-for"), 0, longest_ms));
    options.filming.robots = static_cast<int>(whole_number(parser, QStringLiteral("robots"), 0, 8));
    options.filming.look.sticker_side =
        static_cast<int>(whole_number(parser, QStringLiteral("distractor"), 0, 40));
    // The sticker is drawn as part of a robot, so with none on the field the option would have no
    // effect.
    if (options.filming.look.sticker_side > 0 && options.filming.robots == 0) {
        fail(QStringLiteral("--distractor needs a robot to carry it: give --robots"));
    }
    options.filming.look.noise = parser.isSet(QStringLiteral("noise"));
    options.filming.look.blur = parser.isSet(QStringLiteral("blur"));
    const QString lighting = parser.value(QStringLiteral("lighting"));
    // Checked before the assignment below, so that false there can only mean "even".
    if (lighting != QLatin1String("even") && lighting != QLatin1String("gradient")) {
        fail(QStringLiteral("--lighting must be even or gradient"));
    }
    options.filming.look.lighting_gradient = lighting == QLatin1String("gradient");
    if (parser.isSet(QStringLiteral("damaged-every"))) {
        options.damaged_every = whole_number(parser, QStringLiteral("damaged-every"), 1, 1LL << 40);
    }
    // Starts at 2: if every frame repeated the one before it, no new picture would ever follow.
    if (parser.isSet(QStringLiteral("repeat-every"))) {
        options.repeat_every = whole_number(parser, QStringLiteral("repeat-every"), 2, 1LL << 40);
    }
    const int listen_after_ms =
        static_cast<int>(whole_number(parser, QStringLiteral("listen-after"), 0, longest_ms));
    // Port 0, which would let the system pick a port, is refused; the upper bound is the largest
    // quint16.
    const auto port = static_cast<quint16>(whole_number(parser, QStringLiteral("port"), 1, 65535));

    // SIGTERM and SIGINT end the event loop as cleanly as a return from it.
    TerminationSignals termination_signals;
    QObject::connect(&termination_signals, &TerminationSignals::requested, &app,
                     &QCoreApplication::quit);
    // The options are passed by value, so they must be complete by now. Declared after the
    // application object, the server is destroyed before it.
    CameraServer server(options);
    // With a delay the bind happens later, from the event loop, so its failure cannot be reported
    // through this return value. A delay of 0 takes the immediate branch.
    if (listen_after_ms > 0) {
        server.listen_later(host, port, listen_after_ms);
    } else if (!server.listen(host, port)) {
        std::cerr << "vexlo-camera-sim: cannot listen on " << host.toString().toStdString() << ':'
                  << port << ": " << server.error_text().toStdString() << std::endl;
        return 1;
    }
    // std::endl flushes, so a process waiting on a pipe sees the line at once. Without a delay the
    // port is already bound here, and clients that connect before exec() runs wait in the
    // listening socket's queue.
    std::cout << "ready" << std::endl;
    return app.exec();
}
