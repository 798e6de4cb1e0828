#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QString>

#include <memory>

class QWidget;

// One copy of the program at a time for one user's folders: a lock file beside the user's
// settings, held for the whole run. A lock left by a copy that crashed or was killed is taken
// over. The copy that holds it listens on a local socket, so that a second start can ask it
// to bring its window to the front.
class SingleCopy {
public:
    // The lock `name`.lock for the settings kept in `settings_folder`; a missing folder is
    // made. Each name is a program of its own: the field's window and the tournament's results
    // window run side by side, but not twice.
    static std::unique_ptr<SingleCopy> claim(const QString &settings_folder,
                                             const QString &name = QStringLiteral("vexlo-cup"));

    // Whether this copy holds the lock. When it does not, another copy runs on the same folders.
    bool held() const { return held_; }
    // Asks the copy that holds the lock to show its window; false when it cannot be reached.
    bool ask_holder_to_show() const;
    // Brings `window` to the front whenever a second start asks; the holder only.
    void show_on_request(QWidget *window);

private:
    explicit SingleCopy(const QString &lock_path);

    QLockFile lock_;
    QString socket_path_;
    bool held_ = false;
    std::unique_ptr<QLocalServer> server_;
};
