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

// The rounds asked for as the first argument, a whole number from 1, else 15. Another first
// argument, or more than maxArguments arguments, ends the program through BenchUsage.
int BenchRounds(int argc, char** argv, const char* usage, int maxArguments = 1);

// Prints the usage text to stderr and ends the program with exit code 1.
[[noreturn]] void BenchUsage(const char* usage);
