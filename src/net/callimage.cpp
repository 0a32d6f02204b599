/*
 * Writes a call record, with its optional directory entry and own-number entry, into a network
 * packet and reads it back. write copies the record's raw bytes first and then lets the entry flag
 * and entry overwrite the record's bytes from 118 onward. It therefore saves the record's
 * CallFlags and bytes 130..145 at later offsets. read copies the record back into a zeroed buffer
 * and patches those saved parts in place. It clears the sender's directory reference and rebuilds
 * both entries only when their flag is exactly 1.
 */
#include "net/callimage.h"

#include "net/netpacket.h"

#include <algorithm>
#include <cstring>

namespace net {

namespace {

// Offsets inside the call record: its directory reference lies at 118 and its CallFlags at 126.
constexpr std::size_t DirectoryEntryField = 118;
constexpr std::size_t CallFlagsField = 126;

// Views a record's object bytes as they lie in memory, padding included.
template <typename Record> std::span<const std::uint8_t> recordBytes(const Record& record)
{
    return { reinterpret_cast<const std::uint8_t*>(&record), sizeof record };
}

void put(NetPacket& packet, std::size_t offset, std::span<const std::uint8_t> bytes)
{
    const std::span<std::uint8_t> target = packet.bytes(offset, bytes.size());
    // Only as many bytes as the packet's span holds are copied.
    std::copy_n(bytes.begin(), target.size(), target.begin());
}

} // namespace

void CallImage::write(NetPacket& packet) const
{
    const std::span<const std::uint8_t> call = recordBytes(record);
    put(packet, RecordOffset, call);
    // Packet offset 130 is record offset 118, so this flag and the entry after it cover the
    // record's bytes 118 onward. Those bytes are restored from the copies written below.
    packet.setU32(EntryFlagOffset, entry ? 1u : 0u);
    if (entry)
        put(packet, EntryOffset, recordBytes(*entry));
    packet.setU32(MsnFlagOffset, msn ? 1u : 0u);
    if (msn)
        put(packet, MsnOffset, recordBytes(*msn).first(MsnLength));
    // These two copies carry the record fields that the entry flag and entry overwrote: CallFlags
    // (126..129) and bytes 130..145.
    put(packet, CallFlagsOffset, call.subspan(CallFlagsField, 4));
    put(packet, RecordTailOffset, call.subspan(RecordTailStart, RecordTailLength));
}

CallImage CallImage::read(const NetPacket& packet)
{
    CallImage image;
    // The buffer starts as zeros, so parts a short packet does not supply stay zero. The min in
    // copy keeps every copy inside the buffer.
    std::array<std::byte, callerdata::CallRecord::Size> call {};
    const auto copy = [&call](std::size_t to, std::span<const std::uint8_t> from) {
        std::memcpy(call.data() + to, from.data(), std::min(from.size(), call.size() - to));
    };
    // The order matters: the whole record first, then the saved CallFlags and tail replace the
    // bytes the entry flag and entry had overwritten.
    copy(0, packet.bytes(RecordOffset, callerdata::CallRecord::Size));
    copy(CallFlagsField, packet.bytes(CallFlagsOffset, 4));
    copy(RecordTailStart, packet.bytes(RecordTailOffset, RecordTailLength));
    // The directory reference and the four bytes after it (zero in a record) belong to the sender's
    // directory; the receiver links its own entry, if any.
    std::fill_n(call.begin() + DirectoryEntryField, 8, std::byte {});
    image.record = callerdata::CallRecord::FromBytes(call);

    // Any value other than 1 counts as no entry.
    if (packet.u32(EntryFlagOffset) == 1) {
        callerdata::CallerEntry entry {};
        const auto bytes = packet.bytes(EntryOffset, sizeof entry);
        std::memcpy(&entry, bytes.data(), bytes.size());
        image.entry = entry;
    }
    if (packet.u32(MsnFlagOffset) == 1) {
        // Starting from a cleared entry gives the fields beyond the 84 transmitted bytes their
        // cleared values.
        callerdata::MsnEntry msn = callerdata::MsnEntry::Cleared();
        const auto bytes = packet.bytes(MsnOffset, MsnLength);
        std::memcpy(&msn, bytes.data(), bytes.size());
        image.msn = msn;
    }
    return image;
}

} // namespace net
