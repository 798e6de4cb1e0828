#include "app/application.h"

#include "app/form_file.h"
#include "app/main_stack.h"
#include "app/match_state.h"
#include "camera/camera_settings.h"
#include "camera/sub_window.h"
#include "camera/video_thread.h"
#include "console/window_class.h"

#include <QApplication>

#include <iostream>
#include <memory>

int run_application(int argc, char **argv) {
    GameFlags flags;
    flags.clear();
    try {
        // Both forms are read and checked before the application object exists, so a broken
        // form ends start-up before anything is shown.
        const FormFile game_form = FormFile::read(QStringLiteral("untitled.ui"));
        const FormFile camera_form = FormFile::read(QStringLiteral("untitled3.ui"));
        const CameraSettings settings = CameraSettings::load();

        QApplication app(argc, argv);
        WindowClass *myWindow = nullptr;
        MainStack widget([&myWindow] {
            if (myWindow) {
                myWindow->camthread->stop();
            }
        });
        auto subWindow = std::make_unique<SubWindowClass>(camera_form, settings);
        auto game_page = std::make_unique<WindowClass>(game_form, flags);
        myWindow = game_page.get();
        subWindow->set_pages(&widget, myWindow);

        widget.addWidget(subWindow.release());
        widget.addWidget(game_page.release());
        widget.setCurrentIndex(0);
        widget.setFixedHeight(768);
        widget.setFixedWidth(1366);
        widget.setWindowTitle(QStringLiteral("AI Vexlo Cup"));
        widget.show();
        app.exec();
        return 0;
    } catch (const StartupError &error) {
        std::cerr << "vexlo-cup: " << error.what() << std::endl;
        return 1;
    }
}
