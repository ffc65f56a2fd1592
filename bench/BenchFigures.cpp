/*
 * Reduces a series of samples to mean, median, 90th percentile and maximum, and reads the load
 * average and a process's summed thread CPU time from /proc.
 */
#include "BenchFigures.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <numeric>

BenchFigures BenchFigures::of(std::vector<double> samples)
{
    BenchFigures f;
    if (samples.empty())
        return f;
    f.mean = std::accumulate(samples.begin(), samples.end(), 0.0) / samples.size();
    std::sort(samples.begin(), samples.end());
    // Indexes into the sorted copy: of 10 samples, median takes index 5 (the upper middle) and p90
    // takes index 9, the largest; of 5 samples, p90 takes index 4, also the largest.
    f.median = samples[samples.size() / 2];
    f.p90 = samples[samples.size() * 9 / 10];
    f.max = samples.back();
    return f;
}

QString BenchFigures::loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().trimmed()) : QString();
}

double BenchFigures::cpuMs(qint64 pid)
{
    const QString taskDir = QStringLiteral("/proc/%1/task").arg(pid);
    double total = 0;
    bool any = false;
    for (const QString& task : QDir(taskDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(taskDir + '/' + task + "/schedstat");
        if (!schedstat.open(QIODevice::ReadOnly))
            continue;
        total += schedstat.readAll().split(' ').first().toDouble() / 1e6;
        any = true;
    }
    return any ? total : -1;
}
