// The cost of the CAPI layer itself, with the in-process driver so that no socket or exchange
// is measured: dispatching one fetched message, moving B-channel blocks through the window,
// and writing one trace entry (open, append, close).

#include "capi/capiaccess.h"
#include "capi/capistreamlink.h"
#include "capi/linkchain.h"
#include "capi/tracelog.h"
#include "support/scopedservices.h"
#include "support/tempdir.h"
#include "unit/capi/capitestutil.h"
#include "unit/capi/fakecapidriver.h"

#include <benchmark/benchmark.h>

using namespace capi;
using namespace capitest;

namespace {

constexpr uint32_t kPlci = 0x0101;
constexpr uint32_t kNcci = 0x00010101;

struct Bench {
    testsupport::ScopedServices services;
    FakeCapiDriver driver;
    CAPIAccess access { 10, 1, 3, 2048, 3, nullptr };
    CAPIStreamLink link { &access, 0 };

    void dispatch(const std::vector<uint8_t>& message)
    {
        driver.deliver(message);
        LinkChain::GetAndDisp();
    }

    void connect()
    {
        dispatch(wireMessage(0x02, 0x82, 1,
            cat({ le32(kPlci), le16(16), { 5, 0x81, '5', '5', '5', '1' },
                { 7, 0x21, 0x80, '3', '0', '1', '2', '3' }, { 0, 0, 0, 0, 0, 0 } })));
        dispatch(wireMessage(0x03, 0x82, 2, cat({ le32(kPlci), { 0, 0, 0 } })));
        dispatch(wireMessage(0x82, 0x82, 3, cat({ le32(kNcci), { 0 } })));
        dispatch(wireMessage(0x83, 0x82, 4, cat({ le32(kNcci), { 0 } })));
    }
};

// One INFO_IND (charge units) fetched, decoded, offered, answered with INFO_RESP.
void BM_DispatchInfoIndication(benchmark::State& state)
{
    Bench bench;
    bench.connect();
    const auto info = wireMessage(0x08, 0x82, 9, cat({ le32(kPlci), le16(0x4000), { 3, 0x01, '1', '2' } }));
    for (auto _ : state) {
        bench.dispatch(info);
        bench.driver.clearPuts();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DispatchInfoIndication);

// 2048-byte blocks queued and confirmed: each iteration queues one block and confirms the
// oldest, so the window stays full as during an announcement.
void BM_SendBlocksThroughTheWindow(benchmark::State& state)
{
    Bench bench;
    bench.connect();
    const std::vector<uint8_t> block(2048, 0xD5);
    bench.link.queueSend(block);
    bench.link.queueSend(block);
    bench.link.queueSend(block);
    uint16_t handle = 0;
    for (auto _ : state) {
        bench.link.queueSend(block);
        bench.dispatch(wireMessage(0x86, 0x81, 0, cat({ le32(kNcci), le16(handle++), le16(0) })));
        bench.driver.clearPuts();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2048);
}
BENCHMARK(BM_SendBlocksThroughTheWindow);

// A received 2048-byte block: fetched, queued for the owner, answered.
void BM_ReceiveBlock(benchmark::State& state)
{
    Bench bench;
    bench.connect();
    const std::vector<uint8_t> data(2048, 0x55);
    std::vector<uint8_t> out(2048);
    for (auto _ : state) {
        bench.driver.deliverDataB3(
            wireMessage(0x86, 0x82, 5, cat({ le32(kNcci), le32(0), le16(2048), le16(1), le16(0) })), data);
        LinkChain::GetAndDisp();
        bench.link.receiveQueue().pop(out);
        bench.driver.clearPuts();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2048);
}
BENCHMARK(BM_ReceiveBlock);

// One trace entry with its header, appended by opening, writing and closing the file.
void BM_TraceEntry(benchmark::State& state)
{
    testsupport::TempDir dir;
    TraceLog trace(dir / "bench.trc");
    for (auto _ : state)
        trace.write("\n<<-%ld PutMessage( %s, %s )", 257L, "CAPI_DATA_B3", "CAPI_SUB_REQUEST");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TraceEntry);

} // namespace
