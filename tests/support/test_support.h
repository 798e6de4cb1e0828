#pragma once

#include "console/page_memory.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Shared by the tests: where the build and sources are, and running the real program.
namespace test_support {

QString binary_dir();
QString source_dir();
QString program_path();
// A form from the source tree, as shipped.
QString shipped_form(const QString &name);
QByteArray read_file(const QString &path);
void write_file(const QString &path, const QByteArray &contents);
// Copies both shipped forms into `dir`.
void copy_forms_into(const QString &dir);
// The lines of the match record begun last in `folder`; none when there is no record.
QList<QJsonObject> newest_record(const QString &folder);

// The settings file and match records of a game page under test, in a folder of its own.
class PrivatePageMemory {
public:
    QString settings_file() const { return dir_.filePath(QStringLiteral("settings.conf")); }
    QString record_folder() const { return dir_.filePath(QStringLiteral("matches")); }
    // What a page built now would start from.
    PageMemory read() const { return PageMemory::read(settings_file(), record_folder()); }

private:
    QTemporaryDir dir_;
};

// The environment the program runs in under test: headless, no camera settings leaking in
// from the developer's shell.
QProcessEnvironment program_environment();

// Standard error without the line the program writes when it has no sound to play, as it has
// none under test unless the test starts a sound server.
QByteArray without_no_sound_line(const QByteArray &error_output);

struct ProgramRun {
    bool finished = false; // false: killed after the timeout
    int exit_code = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the program, or another build of it, in `working_dir` until it exits or `timeout_ms`
// passes.
ProgramRun run_program(const QString &working_dir, int timeout_ms,
                       const QProcessEnvironment &environment = program_environment(),
                       const QStringList &arguments = {}, const QString &program = program_path());

} // namespace test_support
