#include "tests/support/memory_use.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace test_support {

namespace {

// A "VmRSS:" or "VmHWM:" line of /proc/self/status, in bytes; -1 when it is missing.
qint64 status_bytes(const char *field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+) kB$").arg(QLatin1String(field)),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch found = line.match(QString::fromLatin1(status.readAll()));
    return found.hasMatch() ? found.captured(1).toLongLong() * 1024 : -1;
}

bool reset_peak() {
    QFile clear_refs(QStringLiteral("/proc/self/clear_refs"));
    return clear_refs.open(QIODevice::WriteOnly) && clear_refs.write("5") == 1;
}

} // namespace

qint64 peak_memory_rise(const std::function<void()> &work) {
    if (!reset_peak()) {
        return -1;
    }
    const qint64 before = status_bytes("VmRSS");
    work();
    const qint64 peak = status_bytes("VmHWM");
    if (before < 0 || peak < 0) {
        return -1;
    }
    // The kernel brings each thread's count into the peak only now and then, so a peak a few
    // pages below the figure read before is no fall.
    return std::max<qint64>(0, peak - before);
}

} // namespace test_support
