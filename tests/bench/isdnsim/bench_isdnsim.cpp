// Latency of the simulated exchange on loopback, through the real libcapi20:
// - from a call being placed to its CONNECT_IND being readable by the application;
// - from the application's CONNECT_RESP being put to the exchange having it.

#include "capi20client.h"
#include "isdnsim/bytewriter.h"
#include "isdnsim/simulator.h"
#include "support/capi20config.h"
#include "support/tempdir.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

using namespace isdnsim;
using namespace isdnsim::testing;
using namespace std::chrono_literals;

namespace {

// One simulator and one listening CAPI application, shared by both benchmarks; if the simulator
// fails to start or libcapi20 gives no instance, `app` stays empty, `ready()` is false and each
// benchmark skips.
struct Bench {
    Bench()
    {
        SimulatorOptions options;
        options.lineRate = 0;
        simulator = std::make_unique<Simulator>(options);
        if (!simulator->start().ok())
            return;
        // libcapi20 is pointed at the simulator's port before `Capi20::instance` is first asked
        // for.
        testsupport::configureCapi20(home.path(), simulator->port());
        std::string error;
        Capi20* capi = Capi20::instance(error);
        if (!capi)
            return;
        app = std::make_unique<CapiApplication>(*capi);
        app->listen();
    }

    bool ready() const { return app && app->registerResult() == 0; }

    // Rejects the offered call and takes its DISCONNECT_IND, so the next call starts clean.
    void clear(const Received& offer)
    {
        ByteWriter reject;
        // The response copies the offer's 32-bit field at offset 8, then a 16-bit 2 and five zero
        // bytes; the response in BM_ConnectRespSeenByExchange differs only in that 16-bit value.
        reject.u32(offer.u32(8)).u16(2).u8(0).u8(0).u8(0).u8(0).u8(0);
        app->respond(offer, reject.data());
        // Whatever message comes within one second is answered with its offset-8 field alone; if
        // none comes, nothing is answered.
        if (auto end = app->get(1s)) {
            ByteWriter response;
            response.u32(end->u32(8));
            app->respond(*end, response.data());
        }
    }

    // The status of `placeCall` is dropped: `id` starts at 0 and stays so unless `placeCall` sets
    // it, and a failed call shows up only as a missing CONNECT_IND.
    CallId place()
    {
        IncomingCall call;
        call.from = "301234567";
        call.to = "5551";
        CallId id = 0;
        (void)simulator->placeCall(call, id);
        return id;
    }

    testsupport::TempDir home;
    std::unique_ptr<Simulator> simulator;
    std::unique_ptr<CapiApplication> app;
};

Bench& bench()
{
    // Built on first use, so every iteration of both benchmarks reuses one simulator and one
    // registration.
    static Bench instance;
    return instance;
}

int64_t wallMicroseconds()
{
    // Microseconds since the epoch by the wall clock, the scale of the simulator's event `timeUs`,
    // so the two can be subtracted.
    return std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void BM_CallToConnectIndReadable(benchmark::State& state)
{
    Bench& b = bench();
    if (!b.ready()) {
        state.SkipWithError("the simulator or libcapi20 is not available");
        return;
    }
    for (auto _ : state) {
        // Both ends are read in this process, so the steady clock serves here.
        const auto start = std::chrono::steady_clock::now();
        b.place();
        auto offer = b.app->get(1s);
        const auto end = std::chrono::steady_clock::now();
        if (!offer || offer->name() != "CONNECT_IND") {
            state.SkipWithError("no CONNECT_IND");
            return;
        }
        // Only placing the call and reading the offer are timed; clearing the call afterwards is
        // not.
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        b.clear(*offer);
    }
}

void BM_ConnectRespSeenByExchange(benchmark::State& state)
{
    Bench& b = bench();
    if (!b.ready()) {
        state.SkipWithError("the simulator or libcapi20 is not available");
        return;
    }
    for (auto _ : state) {
        const CallId id = b.place();
        auto offer = b.app->get(1s);
        if (!offer || offer->name() != "CONNECT_IND") {
            state.SkipWithError("no CONNECT_IND");
            return;
        }
        // Taken before responding, so the wait below looks only at events from this iteration on.
        const uint64_t from = b.simulator->events().nextSequence();
        ByteWriter ignore;
        ignore.u32(offer->u32(8)).u16(1).u8(0).u8(0).u8(0).u8(0).u8(0);
        const int64_t start = wallMicroseconds();
        b.app->respond(*offer, ignore.data());
        // The event's own time stamp is the moment the exchange took the message.
        const auto seen = b.simulator->waitForMessage("CONNECT_RESP", from, 1s, id);
        if (!seen) {
            state.SkipWithError("the exchange did not see CONNECT_RESP");
            return;
        }
        // Microseconds to seconds: 250 µs between `start` and the stamp gives 0.00025 s.
        state.SetIterationTime(static_cast<double>(seen->timeUs - start) * 1e-6);
        (void)b.simulator->hangup(id);
        if (auto end = b.app->get(1s)) {
            ByteWriter response;
            response.u32(end->u32(8));
            b.app->respond(*end, response.data());
        }
    }
}

} // namespace

// With manual time, the reported time per iteration comes only from `SetIterationTime`.
BENCHMARK(BM_CallToConnectIndReadable)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_ConnectRespSeenByExchange)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);
