// The export and import of a caller directory of 100 000 entries (a CSV file of about 7 MB),
// each beside the plain transfer of the same bytes: writing the exported text to a file, and
// reading the file into memory. The export and the import should stay within twice those.
// The import ends by writing the directory file (33 MB); that write is measured on its own too.

#include "callerdata/callerdirectory.h"
#include "callerdata/directoryexport.h"
#include "callerdata/directoryimport.h"
#include "callerdata/linefile.h"
#include "support/scopedservices.h"
#include "support/tempdir.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

using callerdata::CallerDirectory;
using callerdata::CallerEntry;
using callerdata::DirectoryExport;
using callerdata::DirectoryImport;

namespace {

constexpr std::size_t EntryCount = 100000;

struct Fixture {
    testsupport::ScopedServices services;
    testsupport::TempDir dir;
    std::unique_ptr<CallerDirectory> directory;
    std::string csv;

    Fixture()
    {
        std::filesystem::create_directory(dir / "source");
        directory = std::make_unique<CallerDirectory>(dir / "source");
        // The entries are made in the order of their numbers, as loading the directory file
        // makes them, so that they lie in memory in list order.
        std::mt19937 random(2024);
        std::vector<std::string> numbers;
        for (std::size_t i = 0; i < EntryCount; ++i)
            numbers.push_back("0" + std::to_string(100000000 + random() % 900000000));
        std::sort(numbers.begin(), numbers.end());
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            CallerEntry e {};
            base::setFixedText(e.Number, numbers[i]);
            base::setFixedText(e.Name, "Caller " + std::to_string(i));
            // Every tenth caller has notes of two lines, every one some calls.
            if (i % 10 == 0)
                base::setFixedText(e.Notes, "Calls back after six\r\nprefers the mobile number");
            e.Service = static_cast<std::int16_t>(i % 3);
            e.PreviousCall = 1700000000 + static_cast<std::uint32_t>(i);
            e.LastCall = 1700100000 + static_cast<std::uint32_t>(i);
            e.CallCount = static_cast<std::uint32_t>(i % 50);
            directory->Append(e);
        }
        for (std::size_t i = 0; i < directory->count(); ++i)
            DirectoryExport::AppendLine(csv, directory->entry(i));
        std::FILE* file = std::fopen((dir / "import.csv").c_str(), "wb");
        std::fwrite(csv.data(), 1, csv.size(), file);
        std::fclose(file);
    }
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

void setBytes(benchmark::State& state)
{
    state.SetBytesProcessed(
        static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fixture().csv.size()));
}

void BM_PlainWrite(benchmark::State& state)
{
    const std::string& csv = fixture().csv;
    const auto path = fixture().dir / "plain.csv";
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(csv.data(), 1, csv.size(), file);
        std::fclose(file);
    }
    setBytes(state);
}
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);

// The way the export writes: a new file beside the old one, synced, then put in its place.
void BM_ReplaceWholeWrite(benchmark::State& state)
{
    const std::string& csv = fixture().csv;
    const auto path = fixture().dir / "whole.csv";
    for (auto _ : state)
        callerdata::LineFile::ReplaceWhole(path, std::as_bytes(std::span(csv.data(), csv.size())));
    setBytes(state);
}
BENCHMARK(BM_ReplaceWholeWrite)->Unit(benchmark::kMillisecond);

void BM_ExportCsv(benchmark::State& state)
{
    const auto path = fixture().dir / "Tarvolin.csv";
    for (auto _ : state) {
        if (!DirectoryExport::ExportCsv(*fixture().directory, path, "<unknown>"))
            state.SkipWithError("the export failed");
    }
    setBytes(state);
}
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond);

void BM_PlainRead(benchmark::State& state)
{
    const auto path = fixture().dir / "import.csv";
    for (auto _ : state) {
        std::vector<char> bytes(fixture().csv.size());
        std::FILE* file = std::fopen(path.c_str(), "rb");
        std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        benchmark::DoNotOptimize(bytes.data());
        benchmark::DoNotOptimize(got);
    }
    setBytes(state);
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

// Into an empty directory, the directory file written at the end.
void BM_ImportText(benchmark::State& state)
{
    const auto target = fixture().dir / "target";
    std::filesystem::create_directory(target);
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(target / CallerDirectory::FileName);
        auto directory = std::make_unique<CallerDirectory>(target);
        state.ResumeTiming();
        const auto result = DirectoryImport::ImportText(*directory, fixture().dir / "import.csv");
        if (result.taken != fixture().directory->count())
            state.SkipWithError("the import lost entries");
        state.PauseTiming();
        directory.reset();
        state.ResumeTiming();
    }
    setBytes(state);
}
BENCHMARK(BM_ImportText)->Unit(benchmark::kMillisecond);

// The part of the import that writes the directory file.
void BM_SaveDirectory(benchmark::State& state)
{
    for (auto _ : state)
        fixture().directory->SaveDirectory();
    setBytes(state);
}
BENCHMARK(BM_SaveDirectory)->Unit(benchmark::kMillisecond);

} // namespace
