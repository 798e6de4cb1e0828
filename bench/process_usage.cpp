#include "bench/process_usage.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <unistd.h>

namespace {

QByteArray read_proc(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The number after `key` in a /proc status file, 0 when the key is missing.
long long status_value(const QByteArray &status, const QByteArray &key) {
    const int at = status.indexOf(key);
    if (at < 0) {
        return 0;
    }
    const int end = status.indexOf('\n', at);
    return status.mid(at + key.size(), end - at - key.size()).trimmed().split(' ')[0].toLongLong();
}

bool read_thread(const QString &task_dir, ThreadUsage &usage) {
    const QByteArray stat = read_proc(task_dir + QStringLiteral("/stat"));
    // The name is in parentheses and may hold spaces and parentheses itself.
    const int open = stat.indexOf('(');
    const int close = stat.lastIndexOf(')');
    if (open < 0 || close < open) {
        return false;
    }
    usage.name = stat.mid(open + 1, close - open - 1).toStdString();
    // From the state on: utime and stime are the 14th and 15th fields of the whole line.
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    if (fields.size() < 13) {
        return false;
    }
    usage.cpu_ticks = fields[11].toLongLong() + fields[12].toLongLong();
    const QByteArray status = read_proc(task_dir + QStringLiteral("/status"));
    usage.switches = status_value(status, "voluntary_ctxt_switches:") +
                     status_value(status, "nonvoluntary_ctxt_switches:");
    return true;
}

} // namespace

ProcessUsage ProcessUsage::of(long long pid) {
    ProcessUsage usage;
    const QString process_dir = QStringLiteral("/proc/%1").arg(pid);
    const QDir tasks(process_dir + QStringLiteral("/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        ThreadUsage thread;
        if (read_thread(tasks.filePath(tid), thread)) {
            usage.threads[tid.toInt()] = thread;
        }
    }
    const QByteArray status = read_proc(process_dir + QStringLiteral("/status"));
    usage.rss_kb = status_value(status, "VmRSS:");
    usage.peak_rss_kb = status_value(status, "VmHWM:");
    return usage;
}

double ticks_per_ms() {
    return static_cast<double>(::sysconf(_SC_CLK_TCK)) / 1000.0;
}
