/*
 * Copies call records to and from their raw 146 bytes and marks a directory link with a flag only;
 * the entry itself is found again through the directory's wildcard search by the record's number
 * and services.
 */
#include "callerdata/callrecord.h"

#include "callerdata/callerdirectory.h"

#include <cstring>

namespace callerdata {

CallRecord CallRecord::FromBytes(std::span<const std::byte, Size> bytes)
{
    CallRecord record;
    std::memcpy(&record, bytes.data(), Size);
    return record;
}

std::span<const std::byte, CallRecord::Size> CallRecord::bytes() const
{
    return std::span<const std::byte, Size>(reinterpret_cast<const std::byte*>(this), Size);
}

bool CallRecord::hasNumber() const
{
    return beginsWithDigit(callerNumber());
}

void CallRecord::linkDirectoryEntry(const callerdata::CallerEntry* entry)
{
    DirectoryEntry = entry != nullptr ? EntryLinked : 0u;
}

const callerdata::CallerEntry* CallRecord::directoryEntry(callerdata::CallerDirectory& directory) const
{
    if (!hasDirectoryEntry())
        return nullptr;
    // A non-const directory is needed because every search also moves the directory's cursor.
    return directory.FindCaller(
        callerNumber(), Service, AddService, callerdata::CallerDirectory::Wildcards::Included);
}

} // namespace callerdata
