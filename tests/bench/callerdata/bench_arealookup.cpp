// The area lookup runs for every unknown caller and for every list line drawn with the area code
// in parentheses; it must stay far below 5 microseconds a number.

#include "callerdata/arealookup.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

using callerdata::AreaLookup;

void lookUp(benchmark::State& state, const char* number)
{
    const AreaLookup& lookup = AreaLookup::BuiltIn();
    for (auto _ : state)
        benchmark::DoNotOptimize(lookup.Find(number));
}

// The largest block (first digit 3), a place near its end, a number in no table (fallback), a
// mobile number, and an international one.
BENCHMARK_CAPTURE(lookUp, national_block3_end, "0399771234");
BENCHMARK_CAPTURE(lookUp, national_essen, "02011234567");
BENCHMARK_CAPTURE(lookUp, national_fallback_0180, "01801234567");
BENCHMARK_CAPTURE(lookUp, mobile, "01711234567");
BENCHMARK_CAPTURE(lookUp, international, "00431234567");

void parenthesised(benchmark::State& state)
{
    const AreaLookup& lookup = AreaLookup::BuiltIn();
    for (auto _ : state)
        benchmark::DoNotOptimize(lookup.Parenthesised("02011234567", AreaLookup::Parentheses::On));
}
BENCHMARK(parenthesised);

// Building the lookup (block index included) once at start.
void build(benchmark::State& state)
{
    for (auto _ : state) {
        AreaLookup lookup(callerdata::AreaCodeTable(), callerdata::CountryCodeTable());
        benchmark::DoNotOptimize(lookup);
    }
}
BENCHMARK(build);

} // namespace
