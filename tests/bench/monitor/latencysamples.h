#pragma once

#include "isdnsim/simulator.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// The sample calls of the latency benchmarks and how their times are reported.
namespace latency {

inline constexpr int Calls = 100;

// The wall clock in microseconds since 1970, as the exchange stamps its events.
inline int64_t wallMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// When call `i` comes within the timer's 300 ms polling cycle: the calls wait a different part
// of it each, spread evenly, in an order that does not follow the cycle.
inline std::chrono::milliseconds phase(int i)
{
    return std::chrono::milliseconds((i * 37) % Calls * 3);
}

// Call `i` as the exchange offers it: a telephone call to the MSN 5551.
inline isdnsim::IncomingCall call(int i)
{
    isdnsim::IncomingCall call;
    call.from = "30123456" + std::to_string(i % 10);
    call.to = "5551";
    call.cip = 16;
    return call;
}

// Milliseconds from the exchange's CONNECT_IND to the time `atUs` of the exchange's clock.
inline double millisecondsSince(const isdnsim::Event& indication, int64_t atUs)
{
    return static_cast<double>(atUs - indication.timeUs) / 1000.0;
}

// Reports `values` (milliseconds, one per call) as the counters NAME_median_ms and NAME_worst_ms.
inline void report(benchmark::State& state, const std::string& name, std::vector<double> values)
{
    if (values.empty())
        return;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    state.counters[name + "_median_ms"] = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    state.counters[name + "_worst_ms"] = values.back();
    state.counters["calls"] = static_cast<double>(n);
}

} // namespace latency
