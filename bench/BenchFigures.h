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
    // CPU time of every thread of the process so far, in milliseconds (-1 when it
    // cannot be read).
    static double cpuMs(qint64 pid);
};
