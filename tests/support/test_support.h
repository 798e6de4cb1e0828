#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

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

// The environment the program runs in under test: headless, no camera settings leaking in
// from the developer's shell.
QProcessEnvironment program_environment();

struct ProgramRun {
    bool finished = false; // false: killed after the timeout
    int exit_code = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the program in `working_dir` until it exits or `timeout_ms` passes.
ProgramRun run_program(const QString &working_dir, int timeout_ms,
                       const QProcessEnvironment &environment = program_environment(),
                       const QStringList &arguments = {});

} // namespace test_support
