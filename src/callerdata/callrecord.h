#pragma once

#include "base/fixedtext.h"
#include "base/littleendian.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace callerdata {
class CallerDirectory;
struct CallerEntry;
} // namespace callerdata

namespace callerdata {

// One incoming call: a fixed record of 146 bytes, packed and little-endian. The same bytes are
// kept in the call list, written to the call list file (Tarvolin.lis), queued for directory CD
// lookups, handed to the action list and sent over the network. Texts are zero-terminated
// Windows-1252 bytes in fixed fields.
//
//   offset size field
//        0   28 CallerNumber    the normalised calling number, or a marker text for calls
//                               without one ("<unknown>", "<?? ISDN>")
//       28   28 DisplayNumber   the number as shown; empty until the record is completed
//       56   28 CallerName      the directory name, "<place>" or the unknown-caller text
//       84   24 CalledNumber    the called MSN or EAZ as delivered; empty when none
//      108    2 Service         service indicator (low byte): 1 telephony, 7 data, 2-4 fax
//      110    2 AddService      additional service indicator (low byte)
//      112    2 AutoReject      1 when the call was decided to be rejected automatically
//      114    4 CallTime        arrival, seconds since 1970
//      118    4 DirectoryEntry  non-zero while the call has a caller-directory entry
//      122    4 Reserved1       zero
//      126    4 CallFlags       NoteCallFlag, RejectedFlag
//      130   14 Reserved2       zero
//      144    2 Reserved3       zero when created, copied with the record
//
// DirectoryEntry marks that an entry was found; which entry is found again by number and
// services (directoryEntry() below). The record travels to files and other machines, so it
// carries no address: an address would mean nothing there, and a lookup never reaches an
// entry that the directory has since dropped.
struct CallRecord {
    static constexpr std::size_t Size = 146;

    // CallFlags
    static constexpr std::uint32_t NoteCallFlag = 0x01; // a data call taken by the note program
    static constexpr std::uint32_t RejectedFlag = 0x02; // rejected by the reject command

    // The value of DirectoryEntry while an entry is linked.
    static constexpr std::uint32_t EntryLinked = 1;

    char CallerNumber[28];
    char DisplayNumber[28];
    char CallerName[28];
    char CalledNumber[24];
    base::LittleEndian<std::uint16_t> Service;
    base::LittleEndian<std::uint16_t> AddService;
    base::LittleEndian<std::uint16_t> AutoReject;
    base::LittleEndian<std::uint32_t> CallTime;
    base::LittleEndian<std::uint32_t> DirectoryEntry;
    unsigned char Reserved1[4];
    base::LittleEndian<std::uint32_t> CallFlags;
    unsigned char Reserved2[14];
    unsigned char Reserved3[2];

    // A record with every byte zero.
    static CallRecord Cleared() { return CallRecord {}; }
    // The record held in exactly Size bytes.
    static CallRecord FromBytes(std::span<const std::byte, Size> bytes);
    std::span<const std::byte, Size> bytes() const;

    std::string_view callerNumber() const { return base::fixedText(CallerNumber); }
    std::string_view displayNumber() const { return base::fixedText(DisplayNumber); }
    std::string_view callerName() const { return base::fixedText(CallerName); }
    std::string_view calledNumber() const { return base::fixedText(CalledNumber); }

    void setCallerNumber(std::string_view text) { base::setFixedText(CallerNumber, text); }
    void setDisplayNumber(std::string_view text) { base::setFixedText(DisplayNumber, text); }
    void setCallerName(std::string_view text) { base::setFixedText(CallerName, text); }
    void setCalledNumber(std::string_view text) { base::setFixedText(CalledNumber, text); }

    // Whether CallerNumber is a number at all: marker texts and empty numbers begin otherwise.
    bool hasNumber() const;
    bool isNoteCall() const { return (CallFlags & NoteCallFlag) != 0; }
    bool isRejectedByCommand() const { return (CallFlags & RejectedFlag) != 0; }
    bool hasDirectoryEntry() const { return DirectoryEntry != 0u; }

    // Links the record to `entry` (or unlinks it for null).
    void linkDirectoryEntry(const callerdata::CallerEntry* entry);
    // The linked entry, found again in `directory` by CallerNumber, Service and AddService
    // (patterns included); null when the record has none or the directory no longer has it.
    const callerdata::CallerEntry* directoryEntry(callerdata::CallerDirectory& directory) const;
};

static_assert(sizeof(CallRecord) == CallRecord::Size && alignof(CallRecord) == 1);

// True when `text` begins with one of the digits 0 to 9.
inline bool beginsWithDigit(std::string_view text)
{
    return !text.empty() && text.front() >= '0' && text.front() <= '9';
}

} // namespace callerdata
