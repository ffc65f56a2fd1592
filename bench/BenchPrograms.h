#pragma once

#include <QStringList>

// The builds a benchmark compares, named on its command line, and the X display the
// ones that start Glossamer need.
struct BenchPrograms
{
    // The program paths from argv[first] on; this build's Glossamer when none is named.
    static QStringList fromArguments(int argc, char* argv[], int first);
    // False, with a word on standard error, when no X display is set.
    static bool haveDisplay(const char* bench);
};
