// Feeds arbitrary bytes as one fetched CAPI message through the dispatcher: GetAndDisp
// decodes it and offers it along a chain of two stream links, the first holding an answered
// call whose B3 connection is up with three blocks in flight, the second listening. Both
// have a trace, so that the names, the dumps and every trace line run too. The links are
// built anew for every input, so that each input meets them in these states.

#include "capi/capiaccess.h"
#include "capi/capistreamlink.h"
#include "capi/linkchain.h"
#include "capi/tracelog.h"
#include "support/scopedservices.h"
#include "unit/capi/fakecapidriver.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t kPlci = 0x0201;
constexpr uint32_t kNcci = 0x00010201;

std::vector<uint8_t> message(uint8_t command, uint8_t subcommand, uint32_t address, std::vector<uint8_t> rest)
{
    const auto length = static_cast<uint16_t>(12 + rest.size());
    std::vector<uint8_t> bytes { static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8), 1, 0,
        command, subcommand, 0, 0, static_cast<uint8_t>(address), static_cast<uint8_t>(address >> 8),
        static_cast<uint8_t>(address >> 16), static_cast<uint8_t>(address >> 24) };
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

struct World {
    testsupport::ScopedServices services;
    capitest::FakeCapiDriver driver;
    capi::TraceLog trace { "/dev/null" };
    capi::CAPIAccess access { 10, 1, 3, 2048, 3, &trace };
    std::unique_ptr<capi::CAPIStreamLink> connected;
    std::unique_ptr<capi::CAPIStreamLink> listening;
    std::vector<uint8_t> announcement = std::vector<uint8_t>(5000, 0xD5);

    void dispatch(std::vector<uint8_t> bytes)
    {
        driver.deliver(std::move(bytes));
        capi::LinkChain::GetAndDisp();
    }

    void build()
    {
        listening.reset();
        connected.reset();
        connected = std::make_unique<capi::CAPIStreamLink>(&access, 0);
        connected->setTrace(&trace);
        // CONNECT_IND: CIP 16, called 5551, calling 30123, the rest empty; the base accepts it.
        dispatch(message(0x02, 0x82, kPlci,
            { 16, 0, 5, 0x81, '5', '5', '5', '1', 7, 0x21, 0x80, '3', '0', '1', '2', '3', 0, 0, 0, 0, 0,
                0 }));
        dispatch(message(0x03, 0x82, kPlci, { 0, 0, 0 }));
        dispatch(message(0x82, 0x82, kNcci, { 0 }));
        dispatch(message(0x83, 0x82, kNcci, { 0 }));
        connected->queueSend(announcement);

        listening = std::make_unique<capi::CAPIStreamLink>(&access, 0);
        listening->setTrace(&trace);
        listening->ListenRequest(0, 0x9FFF03FF, 63);
        driver.clearPuts();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World world;
    world.build();

    std::vector<uint8_t> bytes(data, data + size);
    // The driver delivers what the length field says and never more than it has: a length
    // that claims more than the input is cut to the input.
    if (bytes.size() >= 2 && static_cast<size_t>(bytes[0] | bytes[1] << 8) > bytes.size()) {
        const size_t length = std::min<size_t>(bytes.size(), 0xFFFF);
        bytes[0] = static_cast<uint8_t>(length);
        bytes[1] = static_cast<uint8_t>(length >> 8);
    }
    world.driver.deliver(std::move(bytes));
    capi::LinkChain::GetAndDisp();
    // A message shorter than its header ends the dispatch and stays queued; drop it.
    while (world.driver.queued() > 0) {
        std::span<const uint8_t> rest;
        world.access.getMessage(rest);
    }
    return 0;
}
