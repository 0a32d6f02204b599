// Feeds arbitrary bytes as one fetched CAPI message through the dispatcher: GetAndDisp
// decodes it and offers it along a chain of links, one of them holding a call, each with a
// trace so that every name and dump path runs too.

#include "capi/capiaccess.h"
#include "capi/capilink.h"
#include "capi/linkchain.h"
#include "capi/tracelog.h"
#include "support/scopedservices.h"
#include "unit/capi/fakecapidriver.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

struct World {
    testsupport::ScopedServices services;
    capitest::FakeCapiDriver driver;
    capi::TraceLog trace { "/dev/null" };
    capi::CAPIAccess access { 10, 1, 3, 2048, 3, &trace };
    capi::CAPILink listening { &access, 0 };
    capi::CAPILink holding { &access, 0 };

    World()
    {
        listening.setTrace(&trace);
        holding.setTrace(&trace);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World world;
    std::vector<uint8_t> message(data, data + size);
    // The driver delivers what the length field says, never more than it has: a length that
    // claims more than the input is cut to the input.
    if (message.size() >= 2 && (message[0] | message[1] << 8) > static_cast<int>(message.size())) {
        const size_t length = std::min<size_t>(message.size(), 0xFFFF);
        message[0] = static_cast<uint8_t>(length);
        message[1] = static_cast<uint8_t>(length >> 8);
    }
    world.driver.deliver(std::move(message));
    capi::LinkChain::GetAndDisp();
    // A message shorter than its header ends the dispatch and stays unconsumed; drop it.
    while (world.driver.queued() > 0) {
        std::span<const uint8_t> rest;
        world.access.getMessage(rest);
    }
    world.driver.clearPuts();
    return 0;
}
