#pragma once

// A measure of the program against its reference in one run: rounds alternated, so both sides meet
// the same machine, and the medians compared. Prints one line with both medians and their ratio.
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

struct SideBySideResult
{
    double program = 0;   // median milliseconds a round
    double reference = 0; // median milliseconds a round
    double ratio() const { return reference > 0 ? program / reference : 0; }
};

inline double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Each side runs `passes` times a round and gives the milliseconds of one pass; a side may measure
// itself (returning its own milliseconds) when what it times is not the whole call.
inline SideBySideResult sideBySide(int rounds, const std::function<double()>& program,
                                   const std::function<double()>& reference)
{
    std::vector<double> p;
    std::vector<double> r;
    program(); // warm both: the first pass opens files and fills caches
    reference();
    for (int round = 0; round < rounds; ++round) {
        p.push_back(program());
        r.push_back(reference());
    }
    return {medianOf(p), medianOf(r)};
}

// Times one call in milliseconds.
inline double millisecondsOf(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

inline void printRatio(const char* measure, const char* programName, const char* referenceName,
                       const SideBySideResult& result, const char* goal)
{
    std::printf("%s: %s %.3f ms, %s %.3f ms, ratio %.2fx (goal %s)\n", measure, programName, result.program,
                referenceName, result.reference, result.ratio(), goal);
    std::fflush(stdout);
}
