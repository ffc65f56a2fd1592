/*
 * Turns the trailing command-line arguments into the programs to benchmark, and checks that an X
 * display is set before any of them is started.
 */
#include "BenchPrograms.h"

#include <cstdio>

QStringList BenchPrograms::fromArguments(int argc, char* argv[], int first)
{
    QStringList programs;
    for (int i = first; i < argc; ++i)
        programs << QString::fromLocal8Bit(argv[i]);
    if (programs.isEmpty())
        programs << QStringLiteral(GLOSSAMER_APP_PATH);
    return programs;
}

bool BenchPrograms::haveDisplay(const char* bench)
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        return true;
    std::fprintf(stderr, "%s needs an X display (run it under xvfb-run)\n", bench);
    return false;
}
