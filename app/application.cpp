#include "app/application.h"

#include "app/close_request_filter.h"
#include "app/csv_export.h"
#include "app/display_check.h"
#include "app/main_stack.h"
#include "app/single_copy.h"
#include "camera/library_logging.h"
#include "camera/sub_window.h"
#include "common/environment_secret.h"
#include "common/termination_signals.h"
#include "console/audience_controls.h"
#include "console/board_server.h"
#include "console/settings_store.h"
#include "console/window_class.h"
#include "resources/artwork.h"
#include "tournament/central_results.h"
#include "tournament/field_publisher.h"
#include "tournament/results_window.h"
#include "tournament/tournament_settings.h"
#include "tournament/tournament_status_view.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <opencv2/core/utility.hpp>

#include <cstring>
#include <iostream>

namespace {

// Where an installed program keeps its forms: VEXLO_FORMS_FROM_PROGRAM, relative to the
// program's own folder. Read from the kernel, since no application object exists yet.
QString installed_forms_folder() {
    const QFileInfo program(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
    return program.absoluteDir().filePath(QStringLiteral(VEXLO_FORMS_FROM_PROGRAM));
}

// Before the application object.
void choose_platform_parts() {
    // The window is drawn by the processor alone. Left to itself, Qt's X platform opens
    // OpenGL at start-up, which maps a software renderer and its shader compiler into the
    // process, some 50 MB never used.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION")) {
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    }
    // Qt's own event loop rather than GLib's, which nothing in the program needs: GLib's
    // is woken again for every event posted to the window's thread, and each camera frame
    // posts two, while Qt's is woken once until it has run.
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) {
        qputenv("QT_NO_GLIB", "1");
    }
}

bool asks_for(int argc, char **argv, const char *option) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], option) == 0) {
            return true;
        }
    }
    return false;
}

// True when another copy holds `copy`'s lock: that copy is asked to show its window, and this
// start ends with `line`.
bool another_copy_runs(int argc, char **argv, const SingleCopy &copy, const char *line) {
    if (copy.held()) {
        return false;
    }
    const QCoreApplication app(argc, argv);
    std::cerr << "vexlo-cup: " << line << std::endl;
    copy.ask_holder_to_show();
    return true;
}

// The central table of a tournament: no camera, one window, and the same as a page.
int run_results_window(int argc, char **argv) {
    // Not needed here, and gone before anything could start a process that inherits it.
    take_environment_secret("VEXLO_CAM_PASS");
    try {
        // Two central tables would both keep every result in the one archive. The field's
        // own window takes another lock: a field and the central table may share a machine.
        const std::unique_ptr<SingleCopy> copy = SingleCopy::claim(
            QFileInfo(SettingsStore::user_file()).absolutePath(), QStringLiteral("vexlo-results"));
        if (another_copy_runs(argc, argv, *copy, "AI Vexlo Cup results is already running")) {
            return 0;
        }
        // Before anything reads it whole.
        const QString settings_note =
            SettingsStore::set_aside_if_unreadable(SettingsStore::user_file());
        if (!settings_note.isEmpty()) {
            std::cerr << "vexlo-cup: " << settings_note.toStdString() << std::endl;
        }
        QString note;
        const TournamentSettings settings =
            TournamentSettings::load(SettingsStore::user_file(), false, &note);
        if (!note.isEmpty()) {
            std::cerr << "vexlo-cup: " << note.toStdString() << std::endl;
        }
        if (!settings.broker) {
            throw StartupError(QStringLiteral("--results needs the tournament's broker: "
                                              "VEXLO_TOURNAMENT_BROKER=mqtt://HOST:PORT, or "
                                              "broker= under [tournament] in %1")
                                   .arg(SettingsStore::user_file())
                                   .toStdString());
        }
        ListenAddress at{QHostAddress::Any, AudienceControls::default_port};
        const QString listen = qEnvironmentVariable("VEXLO_BOARD_LISTEN");
        if (!listen.isEmpty()) {
            const std::optional<ListenAddress> given = parse_listen_address(listen);
            if (!given) {
                throw StartupError(QStringLiteral("VEXLO_BOARD_LISTEN='%1' is not ADDRESS:PORT, as "
                                                  "127.0.0.1:8080")
                                       .arg(listen)
                                       .toStdString());
            }
            at = *given;
        }
        require_display(argc, argv);
        choose_platform_parts();
        QApplication app(argc, argv);
        // The language the game page was left in on this machine, or else the system's.
        const LanguageSwitch language(
            kept_language(SettingsStore::user_file()).value_or(language_of(QLocale::system())));
        CentralResults results(settings, CentralTable::user_archive());
        BoardServer server(results);
        QString page;
        if (server.listen(at)) {
            page = QCoreApplication::translate("ResultsWindow", "Page: %1")
                       .arg(page_url(server.address()));
        } else {
            const QString where = QStringLiteral("%1:%2").arg(at.address.toString()).arg(at.port);
            page = server.port_in_use()
                       ? QCoreApplication::translate("ResultsWindow", "No page: port %1 is in use")
                             .arg(at.port)
                       : QCoreApplication::translate("ResultsWindow", "No page at %1").arg(where);
            std::cerr << "vexlo-cup: the results page cannot listen on " << where.toStdString()
                      << ": " << server.error().toStdString() << std::endl;
        }
        ResultsWindow window(results, page);
        window.resize(1366, 768);
        copy->show_on_request(&window);
        const TerminationSignals termination_signals;
        QObject::connect(&termination_signals, &TerminationSignals::requested, &window,
                         &QWidget::close);
        window.show();
        app.exec();
        return 0;
    } catch (const StartupError &error) {
        std::cerr << "vexlo-cup: " << error.what() << std::endl;
        return 1;
    }
}

} // namespace

StartupInputs StartupInputs::read(CameraSettings settings) {
    const QString installed = installed_forms_folder();
    FormFile game_form = FormFile::find(QStringLiteral("untitled.ui"), installed);
    FormFile camera_form = FormFile::find(QStringLiteral("untitled3.ui"), installed);
    PageMemory memory = PageMemory::of_user();
    const Language language =
        kept_language(memory.settings_file).value_or(language_of(QLocale::system()));
    return {std::move(game_form), std::move(camera_form), std::move(settings), std::move(memory),
            language};
}

std::unique_ptr<MainStack> build_main_window(GameFlags &flags, const StartupInputs &inputs) {
    // The language first, so that every page is built in it.
    auto widget = std::make_unique<MainStack>(inputs.language, inputs.memory.settings_file);
    auto subWindow = std::make_unique<SubWindowClass>(inputs.camera_form, inputs.settings);
    auto myWindow = std::make_unique<WindowClass>(inputs.game_form, flags, inputs.memory);
    widget->add_pages(subWindow.release(), myWindow.release());
    widget->setWindowTitle(QStringLiteral("AI Vexlo Cup"));
    return widget;
}

int run_application(int argc, char **argv) {
    // Names the folders of the user's settings and match records.
    QCoreApplication::setApplicationName(QStringLiteral("vexlo-cup"));
    // No window, no camera: the table of the recorded matches, and done.
    if (argc >= 2 && std::strcmp(argv[1], "--export-csv") == 0) {
        QStringList arguments;
        for (int i = 2; i < argc; ++i) {
            arguments.append(QString::fromLocal8Bit(argv[i]));
        }
        return export_csv(arguments, std::cout, std::cerr);
    }
    // Before the libraries' first word: OpenCV's own logging writes to standard output,
    // which carries the match events alone.
    silence_library_logging();
    // First of all: the forms' style sheets name pictures of the collection.
    register_artwork();
    // Every frame is handled in the window's thread, one at a time, on images too small to
    // gain from splitting: with no worker pool, no idle threads wake and spin on each frame.
    cv::setNumThreads(0);
    if (asks_for(argc, argv, "--results")) {
        return run_results_window(argc, argv);
    }
    GameFlags flags;
    flags.clear();
    try {
        // The settings first, before anything that could start a process: they take the
        // camera's password out of the environment.
        CameraSettings settings = CameraSettings::load();
        if (!settings.saved_login_note.isEmpty()) {
            std::cerr << "vexlo-cup: " << settings.saved_login_note.toStdString() << std::endl;
        }
        // Before the match record is read: a second copy would offer the first one's match
        // under way and write into its record.
        const std::unique_ptr<SingleCopy> copy =
            SingleCopy::claim(QFileInfo(SettingsStore::user_file()).absolutePath());
        if (another_copy_runs(argc, argv, *copy, "AI Vexlo Cup is already running")) {
            return 0;
        }
        // Both forms are read and checked before the application object exists, so a broken
        // form ends start-up before anything is shown.
        const StartupInputs inputs = StartupInputs::read(std::move(settings));
        // Told at once: the file has been moved, whatever becomes of start-up.
        if (!inputs.memory.settings_note.isEmpty()) {
            std::cerr << "vexlo-cup: " << inputs.memory.settings_note.toStdString() << std::endl;
        }
        QString tournament_note;
        const TournamentSettings tournament =
            TournamentSettings::load(inputs.memory.settings_file, true, &tournament_note);
        if (!tournament_note.isEmpty()) {
            std::cerr << "vexlo-cup: " << tournament_note.toStdString() << std::endl;
        }
        require_display(argc, argv);
        for (const QString &note : inputs.memory.last_match.notes) {
            std::cerr << "vexlo-cup: " << note.toStdString() << std::endl;
        }
        choose_platform_parts();
        QApplication app(argc, argv);
        const std::unique_ptr<MainStack> widget = build_main_window(flags, inputs);
        // One line, and the page's mark: the match goes on without sound.
        QObject::connect(
            &widget->game_page()->sounds(), &MatchSounds::unavailable, [](const QString &reason) {
                std::cerr << "vexlo-cup: no sound: " << reason.toStdString() << std::endl;
            });
        // Both close the window instead of ending the process, so that every way out runs
        // the window's shutdown.
        const CloseRequestFilter close_requests(widget.get());
        copy->show_on_request(widget.get());
        // Gone before the page: its last word, "offline", goes out while the window closes.
        std::unique_ptr<FieldPublisher> publisher;
        if (tournament.broker) {
            WindowClass *page = widget->game_page();
            publisher = std::make_unique<FieldPublisher>(
                tournament, tournament.field, page->board_state(), UnsentResults::user_folder());
            QObject::connect(page, &WindowClass::record_line_written, publisher.get(),
                             &FieldPublisher::record_line);
            new TournamentStatusView(page->centralWidget(), *publisher);
        }
        const TerminationSignals termination_signals;
        QObject::connect(&termination_signals, &TerminationSignals::requested, widget.get(),
                         &QWidget::close);
        widget->show_at_start();
        app.exec();
        return 0;
    } catch (const StartupError &error) {
        std::cerr << "vexlo-cup: " << error.what() << std::endl;
        return 1;
    }
}
