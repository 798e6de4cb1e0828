/*
 * Finds the build and source trees, reads and writes test files, and runs the program as a child
 * process with its output captured. read_file() and write_file() end the whole test process
 * through qFatal when they fail, so their callers, newest_record() and copy_forms_into() among
 * them, have no error to handle.
 */
#include "tests/support/test_support.h"

#include "console/match_record_reader.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <algorithm>

namespace test_support {

QString binary_dir() {
    // The compiled-in path is used only when the variable is unset; one set to an empty value
    // still wins.
    return qEnvironmentVariable("VEXLO_BINARY_DIR", QStringLiteral(VEXLO_DEFAULT_BINARY_DIR));
}

QString source_dir() {
    return qEnvironmentVariable("VEXLO_SOURCE_DIR", QStringLiteral(VEXLO_DEFAULT_SOURCE_DIR));
}

QString program_path() {
    return binary_dir() + QStringLiteral("/vexlo-cup");
}

QString shipped_form(const QString &name) {
    return source_dir() + QStringLiteral("/forms/") + name;
}

QList<QJsonObject> newest_record(const QString &folder) {
    QStringList files = QDir(folder).entryList({QStringLiteral("*.jsonl")}, QDir::Files);
    if (files.isEmpty()) {
        return {};
    }
    // begun_before alone decides the order, and the last name after the sort is the record read.
    std::sort(files.begin(), files.end(), begun_before);
    QList<QJsonObject> lines;
    for (const QByteArray &text : read_file(folder + QLatin1Char('/') + files.last()).split('\n')) {
        if (!text.isEmpty()) {
            // A line that does not parse as a JSON object still adds an entry, an empty one.
            lines.append(QJsonDocument::fromJson(text).object());
        }
    }
    return lines;
}

QByteArray read_file(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("cannot read %s", qPrintable(path));
    }
    return file.readAll();
}

void write_file(const QString &path, const QByteArray &contents) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(contents) != contents.size()) {
        qFatal("cannot write %s", qPrintable(path));
    }
}

void copy_forms_into(const QString &dir) {
    for (const QString &name : {QStringLiteral("untitled.ui"), QStringLiteral("untitled3.ui")}) {
        write_file(dir + QLatin1Char('/') + name, read_file(shipped_form(name)));
    }
}

QProcessEnvironment program_environment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"VEXLO_CAM_HOST", "VEXLO_CAM_ID", "VEXLO_CAM_PASS",
                             "VEXLO_BOARD_LISTEN", "VEXLO_TOURNAMENT_BROKER", "VEXLO_FIELD"}) {
        environment.remove(QString::fromLatin1(name));
    }
    // A platform chosen by the caller's environment is kept.
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM"))) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    return environment;
}

QByteArray without_no_sound_line(const QByteArray &error_output) {
    QByteArray kept;
    for (const QByteArray &line : error_output.split('\n')) {
        // Empty lines are dropped too, and each kept line gets a newline even if the last had
        // none.
        if (!line.isEmpty() && !line.startsWith("vexlo-cup: no sound: ")) {
            kept += line + '\n';
        }
    }
    return kept;
}

ProgramRun run_program(const QString &working_dir, int timeout_ms,
                       const QProcessEnvironment &environment, const QStringList &arguments,
                       const QString &program) {
    QProcess process;
    process.setWorkingDirectory(working_dir);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProgramRun run;
    if (!process.waitForStarted(5000)) {
        // A program that could not start looks like one that timed out, with exit code -1, but has
        // no output.
        return run;
    }
    run.finished = process.waitForFinished(timeout_ms);
    if (!run.finished) {
        process.kill();
        // Waits for the killed process to be gone before its status and remaining output are read.
        process.waitForFinished(5000);
    }
    // A crash also gives -1, but with `finished` true, which tells it from a timeout.
    run.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace test_support
