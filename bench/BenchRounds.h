#pragma once

#include <QString>
#include <functional>
#include <vector>

// A reference and a measured path timed alternately, round after round, so that a change in the
// machine's load strikes both alike. Each round prints its own ratio; the medians are what counts.
class BenchRounds {
public:
    explicit BenchRounds(QString label) : label_(std::move(label)) {}

    // Times reference, then measured, once each.
    void round(const std::function<void()>& reference, const std::function<void()>& measured);
    // Prints the medians of the rounds so far and returns the median ratio.
    double report(const char* referenceName) const;

    double referenceMs() const;
    double measuredMs() const;
    double ratio() const;

private:
    QString label_;
    std::vector<double> references_;
    std::vector<double> measured_;
    std::vector<double> ratios_;
};

// The middle sample, steady against the odd slow run.
double median(std::vector<double> samples);
// Milliseconds that work took.
double timedMs(const std::function<void()>& work);
