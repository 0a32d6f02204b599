#include "callerdata/objectarray.h"

#include "base/foldcase.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace callerdata {

namespace {

// Compares two zero-terminated strings that may run to the end of their field without a
// terminator; `limit` is the room left in the record.
template <bool NoCase> int compareStrings(const unsigned char* a, const unsigned char* b, std::size_t limit)
{
    for (std::size_t i = 0; i < limit; ++i) {
        unsigned char ca = NoCase ? base::foldCase(a[i]) : a[i];
        unsigned char cb = NoCase ? base::foldCase(b[i]) : b[i];
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
    return 0;
}

uint32_t readLittleEndian32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8)
        | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

template <class T> int compareValues(T a, T b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

int compareKey(const unsigned char* a, const unsigned char* b, const SortKey& key, std::size_t recordSize)
{
    a += key.offset;
    b += key.offset;
    std::size_t room = recordSize - key.offset;
    std::size_t limit = key.width > 0 && key.width < room ? key.width : room;
    switch (key.type) {
    case SortKey::Type::String:
        return compareStrings<false>(a, b, limit);
    case SortKey::Type::StringNoCase:
        return compareStrings<true>(a, b, limit);
    case SortKey::Type::Int32:
        return compareValues(
            static_cast<int32_t>(readLittleEndian32(a)), static_cast<int32_t>(readLittleEndian32(b)));
    case SortKey::Type::UInt32:
        return compareValues(readLittleEndian32(a), readLittleEndian32(b));
    }
    return 0;
}

} // namespace

ObjectArray::ObjectArray(std::size_t recordSize)
    : m_recordSize(recordSize)
{
    if (recordSize == 0)
        darrayAssertionFailed("nObjSize > 0", 0);
}

ObjectArray::~ObjectArray()
{
    Clear();
}

ObjectArray::ObjectArray(const ObjectArray& other)
    : m_recordSize(other.m_recordSize)
{
    copyFrom(other);
}

ObjectArray& ObjectArray::operator=(const ObjectArray& other)
{
    if (this != &other) {
        Clear();
        m_recordSize = other.m_recordSize;
        copyFrom(other);
    }
    return *this;
}

ObjectArray::ObjectArray(ObjectArray&& other) noexcept
    : m_recordSize(other.m_recordSize)
    , m_records(std::exchange(other.m_records, PointerArray()))
{
}

ObjectArray& ObjectArray::operator=(ObjectArray&& other) noexcept
{
    if (this != &other) {
        Clear();
        m_recordSize = other.m_recordSize;
        m_records = std::exchange(other.m_records, PointerArray());
    }
    return *this;
}

void ObjectArray::copyFrom(const ObjectArray& other)
{
    for (std::size_t i = 0; i < other.count(); ++i)
        Add(other.record(i));
}

void* ObjectArray::allocate(const void* record) const
{
    // malloc gives storage in which a plain record type begins its life by being written, so
    // the typed access of as<T>() needs no construction step.
    void* block = std::malloc(m_recordSize);
    if (!block)
        darrayAssertionFailed("pTmp > 0", 211);
    if (record)
        std::memcpy(block, record, m_recordSize);
    else
        std::memset(block, 0, m_recordSize);
    return block;
}

void* ObjectArray::Add(const void* record)
{
    void* block = allocate(record);
    m_records.Append(reinterpret_cast<PointerArray::Value>(block));
    return block;
}

void* ObjectArray::InsertAt(const void* record, std::size_t pos)
{
    if (pos >= count())
        return Add(record);
    void* block = allocate(record);
    m_records.Insert(reinterpret_cast<PointerArray::Value>(block), pos);
    return block;
}

void* ObjectArray::At(std::size_t n)
{
    if (n > count())
        darrayAssertionFailed("nPos <= PointerArray->GetCount()", 231);
    if (n == count())
        return Add(nullptr);
    return record(n);
}

void* ObjectArray::record(std::size_t n)
{
    return reinterpret_cast<void*>(m_records[n]);
}

const void* ObjectArray::record(std::size_t n) const
{
    return reinterpret_cast<const void*>(m_records[n]);
}

void ObjectArray::RemoveAt(std::size_t pos)
{
    if (pos >= count())
        return;
    std::free(record(pos));
    m_records.Remove(pos);
}

void ObjectArray::Clear()
{
    for (std::size_t i = 0; i < count(); ++i)
        std::free(record(i));
    m_records.Clear();
}

// A Shell-type sort on the record addresses, kept exactly as the program has always sorted:
// records that agree in every key end up in the order this walk leaves them, and the caller
// directory's search depends on where equal numbers stand.
//
//  1. Fewer than two records: nothing; exactly two: swapped when out of order.
//  2. The gap g starts at (count - 1) / 2.
//  3. For a gap: limit = count - g - 1; walk i from 0 to limit and swap records i and i + g
//     when they are out of order, remembering the last i that swapped; then limit = that
//     position - g, and walk again, until a walk swaps nothing or the last swap was at 0.
//  4. Stop after the gap 1; otherwise halve the gap and go on with step 3.
//
// Out of order: record i + g compared with record i key by key; for an ascending key a smaller
// record i + g is out of order and a larger one in order, for a descending key the reverse, an
// equal key passes to the next one; records equal in all keys are in order. The last gap is 1,
// which makes the final walks a bubble sort, so the result is always fully sorted.
void ObjectArray::Sort(std::span<const SortKey> keys)
{
    const std::size_t n = count();
    if (keys.size() > MaxSortKeys || n < 2)
        return;
    for (const SortKey& key : keys) {
        std::size_t width = (key.type == SortKey::Type::Int32 || key.type == SortKey::Type::UInt32) ? 4 : 1;
        if (key.offset > m_recordSize || m_recordSize - key.offset < width)
            darrayAssertionFailed("nOffset < nObjSize", 0);
    }

    auto outOfOrder = [&](std::size_t lower, std::size_t upper) {
        const auto* a = static_cast<const unsigned char*>(record(upper));
        const auto* b = static_cast<const unsigned char*>(record(lower));
        for (const SortKey& key : keys) {
            int c = compareKey(a, b, key, m_recordSize);
            if (c != 0)
                return key.order == SortKey::Order::Ascending ? c < 0 : c > 0;
        }
        return false;
    };

    if (n == 2) {
        if (outOfOrder(0, 1))
            m_records.Swap(0, 1);
        return;
    }

    // Signed positions: the limit of the next walk (last swap - gap) can fall below zero.
    const auto count = static_cast<std::ptrdiff_t>(n);
    std::ptrdiff_t gap = (count - 1) / 2;
    for (;;) {
        std::ptrdiff_t limit = count - gap - 1;
        for (;;) {
            std::ptrdiff_t lastSwap = -1;
            for (std::ptrdiff_t i = 0; i <= limit; ++i) {
                auto lower = static_cast<std::size_t>(i);
                auto upper = static_cast<std::size_t>(i + gap);
                if (outOfOrder(lower, upper)) {
                    m_records.Swap(lower, upper);
                    lastSwap = i;
                }
            }
            if (lastSwap <= 0)
                break;
            limit = lastSwap - gap;
        }
        if (gap < 2)
            break;
        gap /= 2;
    }
}

} // namespace callerdata
