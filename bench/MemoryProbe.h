#pragma once

#include <QtGlobal>

// What a piece of work leaves on the heap and the highest the process's resident memory rose on the
// way, each counted from where it stood when the probe started. Freed memory goes back to the system
// first, so that what an earlier step left behind does not hide a peak.
class MemoryProbe {
public:
    void start();
    void stop();

    qint64 heapGrowth() const { return heapAfter_ - heapBefore_; }
    qint64 peakGrowth() const { return peak_ - residentBefore_; }

    static qint64 heapInUse();

private:
    qint64 heapBefore_ = 0;
    qint64 heapAfter_ = 0;
    qint64 residentBefore_ = 0;
    qint64 peak_ = 0;
};
