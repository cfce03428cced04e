/*
 * Replaces the global operator new and delete so that each heap allocation made through them adds
 * one to a counter. MeasureBench then times a case in two steps. First it doubles a call count
 * until one batch takes over 20 ms or the count passes 2^26. Then it runs that batch once per
 * round and records nanoseconds and counted allocations per call. BenchRounds reads the round
 * count from the command line and sends any bad argument to BenchUsage, which prints the usage
 * text and exits.
 */
#include "BenchHarness.h"
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

// A plain counter raised by every allocating form below; MeasureBench reads it before and after
// each round, and frees never lower it.
std::size_t allocationCount = 0;

void* Allocate(std::size_t size) noexcept {
    ++allocationCount;
    // malloc(0) may return null, so a zero-size request is raised to one byte and a zero-size new
    // still returns a distinct non-null pointer.
    return std::malloc(size ? size : 1);
}

void* AllocateOrThrow(std::size_t size) {
    // A null from malloc becomes std::bad_alloc for the throwing forms; the nothrow forms return
    // the null as it is.
    if (void* memory = Allocate(size)) return memory;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
// Every delete form calls free because every new form above gets its memory from malloc; the sized
// forms ignore the size.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }

std::size_t BenchAllocationCount() { return allocationCount; }

BenchFigures MeasureBench(const BenchCase& bench, int rounds) {
    using Clock = std::chrono::steady_clock;
    // Enough calls that a round lasts about 20 ms.
    long calls = 1;
    for (;;) {
        const auto start = Clock::now();
        for (long i = 0; i < calls; ++i) bench.call();
        // The batch is tested after it runs, so at 1 µs per call the count goes 1, 2, … 16384
        // (16.4 ms, not over 20) and stops at 32768 (32.8 ms).
        if (Clock::now() - start > std::chrono::milliseconds(20) || calls > (1L << 26)) break;
        calls *= 2;
    }
    std::vector<double> nanoseconds;
    std::vector<double> allocations;
    for (int round = 0; round < rounds; ++round) {
        // Only the timed rounds are counted; allocations made while finding the call count are
        // left out.
        const std::size_t allocationsBefore = allocationCount;
        const auto start = Clock::now();
        for (long i = 0; i < calls; ++i) bench.call();
        const auto elapsed = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        nanoseconds.push_back(elapsed / static_cast<double>(calls));
        allocations.push_back(static_cast<double>(allocationCount - allocationsBefore) / static_cast<double>(calls));
    }
    // Times and allocations are sorted apart, so the reported allocation median may come from a
    // different round than the time median.
    std::sort(nanoseconds.begin(), nanoseconds.end());
    std::sort(allocations.begin(), allocations.end());
    // Needs at least one round, which BenchRounds ensures; size()/2 takes the upper middle when
    // the count is even, and index 7 for 15 rounds.
    return {nanoseconds[nanoseconds.size() / 2], nanoseconds.front(), nanoseconds.back(),
            allocations[allocations.size() / 2]};
}

int BenchRounds(int argc, char** argv, const char* usage, int maxArguments) {
    // argc counts the program name, so argc - 1 is the number of arguments given.
    if (argc - 1 > maxArguments) BenchUsage(usage);
    if (argc < 2) return 15;
    const char* const end = argv[1] + std::strlen(argv[1]);
    int rounds = 0;
    // from_chars accepts no leading spaces or '+', a stop short of the end rejects "10x", an
    // overflow gives a non-zero error, and "0" or "-3" fails the rounds < 1 test.
    const auto [stop, error] = std::from_chars(argv[1], end, rounds);
    if (error != std::errc() || stop != end || rounds < 1) BenchUsage(usage);
    return rounds;
}

void BenchUsage(const char* usage) {
    std::fputs(usage, stderr);
    std::exit(1);
}
