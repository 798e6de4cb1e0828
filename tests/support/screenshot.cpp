#include "tests/support/screenshot.h"

#include <QProcess>
#include <QTemporaryDir>

namespace test_support {

QImage screenshot(const QString &display, unsigned long window) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("window.png"));
    QProcess import;
    import.start(QStringLiteral("import"),
                 {QStringLiteral("-display"), display, QStringLiteral("-window"),
                  QString::number(window), file});
    if (!import.waitForFinished(20000) || import.exitCode() != 0) {
        return {};
    }
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

} // namespace test_support
