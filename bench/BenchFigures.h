#pragma once

#include <QString>

#include <vector>

// What a benchmark prints of a series of samples, and the machine's load beside it.
struct BenchFigures
{
    double mean = 0;
    double median = 0;
    double p90 = 0;
    double max = 0;

    static BenchFigures of(std::vector<double> samples);
    // The three load averages of /proc/loadavg, as they read.
    static QString loadAverage();
};
