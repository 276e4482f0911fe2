/*
 * Times two callables back to back in each round, stores both times with their ratio, and reduces
 * the samples to medians on request. round() appends to the three lists in step; report() and the
 * getters only read them, and give 0 before the first round.
 */
#include "BenchRounds.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

void BenchRounds::round(const std::function<void()>& reference, const std::function<void()>& measured)
{
    const double referenceMs = timedMs(reference);
    const double measuredMs = timedMs(measured);
    references_.push_back(referenceMs);
    measured_.push_back(measuredMs);
    // Taken per round, because the median ratio can differ from the ratio of medians: rounds of
    // 10/20, 20/20 and 30/90 ms give a median ratio of 2, though both medians are 20 ms.
    ratios_.push_back(measuredMs / referenceMs);
    std::printf("  %s round %zu: reference %.1f ms, measured %.1f ms, ratio %.2f\n", qPrintable(label_),
                ratios_.size(), referenceMs, measuredMs, ratios_.back());
    std::fflush(stdout);
}

double BenchRounds::report(const char* referenceName) const
{
    std::printf("%s: %.1f ms against %s %.1f ms, median ratio %.2f of %zu rounds\n", qPrintable(label_), measuredMs(),
                referenceName, referenceMs(), ratio(), ratios_.size());
    std::fflush(stdout);
    return ratio();
}

double BenchRounds::referenceMs() const
{
    return median(references_);
}

double BenchRounds::measuredMs() const
{
    return median(measured_);
}

double BenchRounds::ratio() const
{
    return median(ratios_);
}

double median(std::vector<double> samples)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    // An even count yields the upper of the two middle samples: 1, 2, 3, 4 gives 3.
    return samples[samples.size() / 2];
}

double timedMs(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}
