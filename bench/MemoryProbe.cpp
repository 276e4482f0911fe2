#include "MemoryProbe.h"

#include <QFile>
#include <malloc.h>

namespace {

// A "Vm...:   1234 kB" line of /proc/self/status, in bytes.
qint64 statusBytes(const char* name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(name) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

// Sets the resident high-water mark back to the resident size now.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace

qint64 MemoryProbe::heapInUse()
{
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    // Large blocks are mapped apart from the heap's arena, and count as much.
    return qint64(info.uordblks + info.hblkhd);
}

void MemoryProbe::start()
{
    heapBefore_ = heapInUse();
    resetPeak();
    residentBefore_ = statusBytes("VmRSS");
}

void MemoryProbe::stop()
{
    peak_ = statusBytes("VmHWM");
    heapAfter_ = heapInUse();
}
