#pragma once
// What every benchmark program shares: heap allocations counted by the program's replaced
// operator new, and a case timed in several rounds of about 20 ms each, reported as the median
// round with the fastest and slowest beside it.
#include <cstddef>
#include <functional>
#include <string>

struct BenchCase {
    std::string name;
    std::function<void()> call;
};

struct BenchFigures {
    double medianNs, fastestNs, slowestNs, allocations;
};

// Heap allocations of the program so far.
std::size_t BenchAllocationCount();

BenchFigures MeasureBench(const BenchCase& bench, int rounds);

// The rounds asked for on the command line (first argument), else the default.
int BenchRounds(int argc, char** argv, int byDefault = 15);
