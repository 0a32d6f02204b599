// The caller directory at the size of a large installation: 100 000 entries, a file of 33 MB.
// Loading is compared with reading the same file into memory; the lookup runs for every
// incoming call and must stay far below the time a call takes to ring.

#include "callerdata/callerdirectory.h"
#include "support/tempdir.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

using callerdata::CallerDirectory;
using callerdata::CallerEntry;

namespace {

// Entries generated before duplicates are removed, so the written file can hold slightly fewer.
constexpr std::size_t EntryCount = 100000;
constexpr std::size_t PatternEvery = 200; // 500 patterns among the entries

// A national number: "0" and the digits of `digits`.
std::string nationalNumber(unsigned long digits)
{
    char text[24];
    // The buffer of 24 holds "0", any unsigned long of up to 20 digits and the terminator; for
    // example, 123456789 becomes "0123456789".
    std::snprintf(text, sizeof(text), "0%lu", digits);
    return text;
}

struct Fixture {
    testsupport::TempDir dir;
    // Duplicates removed from the file below can still appear here twice.
    std::vector<std::string> numbers; // of the exact entries
    std::vector<std::string> patternPrefixes;

    Fixture()
    {
        // A fixed seed, so every run writes the same file and probes the same numbers.
        std::mt19937 random(2024);
        std::vector<std::string> all;
        while (all.size() < EntryCount) {
            // The range 100000000 to 999999999 always has nine digits, so each number is ten
            // characters long.
            std::string number = nationalNumber(100000000 + random() % 900000000);
            // The count before each push is 0, 200, 400, and so on, so 500 of the 100 000 entries
            // become patterns; a pattern keeps the first six characters, such as "012345*".
            if (all.size() % PatternEvery == 0) {
                std::string prefix = number.substr(0, 6);
                patternPrefixes.push_back(prefix);
                all.push_back(prefix + "*");
            } else {
                numbers.push_back(number);
                all.push_back(number);
            }
        }
        // Sorting and then unique writes each text once, in ascending order; since '*' sorts below
        // '0', "012345*" comes before "0123450000".
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());

        // Four header bytes, then one raw CallerEntry per text, so the file is 4 + count ×
        // sizeof(CallerEntry) bytes.
        std::ofstream out(dir / "Tarvol01.nam", std::ios::binary);
        out.write("\x03\x00\x00\x00", 4);
        for (const auto& number : all) {
            CallerEntry e {};
            base::setFixedText(e.Number, number);
            base::setFixedText(e.Name, "Name of " + number);
            base::setFixedText(e.Notes, "Notes\r\nsecond line");
            if (number.back() == '*')
                e.Flags = CallerEntry::WildcardFlag;
            e.CallCount = 3;
            out.write(reinterpret_cast<const char*>(&e), sizeof(e));
        }
    }
};

Fixture& fixture()
{
    // Built once on first use; every benchmark calls fixture() before its timed loop, so writing
    // the file never falls into a measurement.
    static Fixture instance;
    return instance;
}

void BM_ReadFileIntoMemory(benchmark::State& state)
{
    const auto path = fixture().dir / "Tarvol01.nam";
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        std::fseek(file, 0, SEEK_END);
        // The size comes from ftell after seeking to the end, and the buffer sits behind a
        // unique_ptr so it can be freed while timing is paused.
        auto bytes = std::make_unique<std::vector<char>>(static_cast<std::size_t>(std::ftell(file)));
        std::rewind(file);
        std::size_t got = std::fread(bytes->data(), 1, bytes->size(), file);
        std::fclose(file);
        benchmark::DoNotOptimize(bytes->data());
        benchmark::DoNotOptimize(got);
        // Releasing the memory is not part of reading; the same holds for the directory below.
        state.PauseTiming();
        bytes.reset();
        state.ResumeTiming();
    }
    // Bytes per iteration are the file size, so the throughput can be set directly beside
    // BM_LoadDirectory.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file_size(path)));
}
BENCHMARK(BM_ReadFileIntoMemory)->Unit(benchmark::kMillisecond);

void BM_LoadDirectory(benchmark::State& state)
{
    const auto path = fixture().dir / "Tarvol01.nam";
    for (auto _ : state) {
        // A fresh directory in each iteration, so each one reads the whole file again.
        auto directory = std::make_unique<CallerDirectory>(fixture().dir.path());
        benchmark::DoNotOptimize(directory->count());
        state.PauseTiming();
        // Checked with timing paused; fewer than half the entries counts as a failed load.
        if (directory->count() < EntryCount / 2)
            state.SkipWithError("the directory did not load");
        directory.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file_size(path)));
}
BENCHMARK(BM_LoadDirectory)->Unit(benchmark::kMillisecond);

// Lookups of numbers picked at random, so that the binary search runs through cold records.
enum class Probe { ExactHit, MissScansPatterns, PatternHit };

void runFindCaller(benchmark::State& state, Probe probe, CallerDirectory::Wildcards wildcards)
{
    // Static, so the four FindCaller benchmarks share one loaded directory and only the first pays
    // for loading it.
    static CallerDirectory directory(fixture().dir.path());
    std::mt19937 random(7);
    std::vector<std::string> probes;
    // 4096 probes; the index mask 4095 below cycles through them because 4096 is a power of two.
    for (int i = 0; i < 4096; ++i) {
        const auto& numbers = fixture().numbers;
        const auto& prefixes = fixture().patternPrefixes;
        switch (probe) {
        case Probe::ExactHit:
            probes.push_back(numbers[random() % numbers.size()]);
            break;
        case Probe::MissScansPatterns:
            // Values from 1000000000 to 1899999999 give eleven characters, one longer than any
            // entry, so no exact entry matches; the found counter shows how many still hit a
            // pattern.
            probes.push_back(nationalNumber(1000000000ul + random() % 900000000ul)); // one digit longer
            break;
        case Probe::PatternHit:
            // A stored six-character prefix plus four digits gives ten characters, as long as a
            // real entry.
            probes.push_back(prefixes[random() % prefixes.size()] + "4711");
            break;
        }
    }
    std::size_t i = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        const CallerEntry* e = directory.FindCaller(probes[i++ & 4095], 1, 0, wildcards);
        found += e != nullptr;
        benchmark::DoNotOptimize(e);
    }
    // Hits divided by iterations, so 1.0 means every probe was found.
    state.counters["found"]
        = benchmark::Counter(static_cast<double>(found) / static_cast<double>(state.iterations()));
}

void BM_FindCallerExact(benchmark::State& state)
{
    runFindCaller(state, Probe::ExactHit, CallerDirectory::Wildcards::Exact);
}
void BM_FindCallerExactHitWithWildcards(benchmark::State& state)
{
    runFindCaller(state, Probe::ExactHit, CallerDirectory::Wildcards::Included);
}
void BM_FindCallerMissWithWildcardScan(benchmark::State& state)
{
    runFindCaller(state, Probe::MissScansPatterns, CallerDirectory::Wildcards::Included);
}
void BM_FindCallerPatternHit(benchmark::State& state)
{
    runFindCaller(state, Probe::PatternHit, CallerDirectory::Wildcards::Included);
}
// Nine repetitions each, reporting only the mean, median and deviation, to smooth out cache
// effects.
BENCHMARK(BM_FindCallerExact)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_FindCallerExactHitWithWildcards)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_FindCallerMissWithWildcardScan)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_FindCallerPatternHit)->Repetitions(9)->ReportAggregatesOnly(true);

// Converting an old file: the whole list in random order goes through the Shell sort once.
void BM_ConvertUnsortedVersion2(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    testsupport::TempDir dir;
    std::mt19937 random(99);
    // Four header bytes and count records, all zero except the fields set below.
    std::vector<char> image(4 + count * sizeof(CallerEntry));
    // Only the first header byte is set; the other three stay zero.
    image[0] = 2;
    for (std::size_t i = 0; i < count; ++i) {
        CallerEntry e {};
        base::setFixedText(e.Number, nationalNumber(100000000 + random() % 900000000));
        base::setFixedText(e.Name, "Name");
        std::memcpy(image.data() + 4 + i * sizeof(e), &e, sizeof(e));
    }
    for (auto _ : state) {
        // The image is rewritten before every load, untimed, so each load starts from the same
        // unsorted file whatever the previous load left.
        state.PauseTiming();
        std::ofstream(dir / "Tarvol01.nam", std::ios::binary)
            .write(image.data(), static_cast<std::streamsize>(image.size()));
        state.ResumeTiming();
        CallerDirectory directory(dir.path());
        benchmark::DoNotOptimize(directory.count());
    }
}
// One timed load each for 10 000 and 100 000 entries, enough to show how the sort grows with the
// count.
BENCHMARK(BM_ConvertUnsortedVersion2)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
