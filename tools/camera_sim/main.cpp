// vexlo-camera-sim: a stand-in for the IP camera above the field. Serves the scripted
// match as Motion-JPEG over HTTP on a loopback address, and the camera faults the tests
// need (stalling, closing, never answering).

#include "common/termination_signals.h"
#include "tools/camera_sim/camera_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>

#include <cstdio>
#include <iostream>

using namespace camera_sim;

namespace {

[[noreturn]] void fail(const QString &message) {
    std::cerr << "vexlo-camera-sim: " << message.toStdString() << std::endl;
    std::exit(2);
}

long long whole_number(const QCommandLineParser &parser, const QString &name, long long lowest,
                       long long highest) {
    bool ok = false;
    const long long value = parser.value(name).toLongLong(&ok);
    if (!ok || value < lowest || value > highest) {
        fail(QStringLiteral("--%1 wants a whole number from %2 to %3")
                 .arg(name)
                 .arg(lowest)
                 .arg(highest));
    }
    return value;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulated field camera: Motion-JPEG at "
                       "http://HOST:PORT/videostream.cgi?loginuse=USER&loginpas=PASSWORD"));
    parser.addHelpOption();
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
    parser.addOption(QCommandLineOption(QStringLiteral("silent"),
                                        QStringLiteral("Accept connections and never answer.")));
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
    options.script = *script;
    options.fps = static_cast<int>(whole_number(parser, QStringLiteral("fps"), 1, 1000));
    if (parser.isSet(QStringLiteral("stall-after"))) {
        options.stall_after = whole_number(parser, QStringLiteral("stall-after"), 0, 1LL << 40);
    }
    if (parser.isSet(QStringLiteral("close-after"))) {
        options.close_after = whole_number(parser, QStringLiteral("close-after"), 0, 1LL << 40);
    }
    options.silent = parser.isSet(QStringLiteral("silent"));
    const auto port = static_cast<quint16>(whole_number(parser, QStringLiteral("port"), 1, 65535));

    // SIGTERM and SIGINT end the event loop as cleanly as a return from it.
    TerminationSignals termination_signals;
    QObject::connect(&termination_signals, &TerminationSignals::requested, &app,
                     &QCoreApplication::quit);
    CameraServer server(options);
    if (!server.listen(host, port)) {
        std::cerr << "vexlo-camera-sim: cannot listen on " << host.toString().toStdString() << ':'
                  << port << ": " << server.error_text().toStdString() << std::endl;
        return 1;
    }
    std::cout << "ready" << std::endl;
    return app.exec();
}
