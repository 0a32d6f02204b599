#pragma once

#include "callerdata/darrayassert.h"
#include "callerdata/pointerarray.h"

#include <cstddef>
#include <initializer_list>
#include <span>
#include <type_traits>

namespace callerdata {

// One key of ObjectArray::Sort: the order, the byte offset of the key inside the record, and
// how the bytes there compare. A string key ends at its terminator, or after `width` bytes when
// a width is given (a fixed text field that may be full), else at the end of the record.
struct SortKey {
    enum class Order { Ascending = 0, Descending = 1 };
    enum class Type {
        String = 0, // zero-terminated bytes, compared byte by byte as unsigned values
        StringNoCase = 1, // the same, with the letters of Windows-1252 compared without case
        Int32 = 2, // signed 32-bit little-endian integer
        UInt32 = 4, // unsigned 32-bit little-endian integer
    };
    Order order = Order::Ascending;
    std::size_t offset = 0;
    Type type = Type::String;
    std::size_t width = 0;
};

// A list of fixed-size records that it owns: every record is a block of its own (so a record
// stays where it is while the list around it changes), and the list itself is a PointerArray
// of the blocks' addresses. The record size is fixed at construction.
class ObjectArray {
public:
    static constexpr std::size_t MaxSortKeys = 4;

    explicit ObjectArray(std::size_t recordSize);
    ~ObjectArray();
    ObjectArray(const ObjectArray& other);
    ObjectArray& operator=(const ObjectArray& other);
    ObjectArray(ObjectArray&& other) noexcept;
    ObjectArray& operator=(ObjectArray&& other) noexcept;

    std::size_t recordSize() const { return m_recordSize; }
    std::size_t count() const { return m_records.count(); }
    bool empty() const { return m_records.empty(); }

    // Appends a copy of `record` (recordSize() bytes), or a zero-filled record when `record` is
    // null; returns the new record.
    void* Add(const void* record = nullptr);
    // The same, inserted at `pos`; appended when `pos` is not below count().
    void* InsertAt(const void* record, std::size_t pos);
    // The record at `n`, which must not lie beyond the end: asking for n == count() appends a
    // zero-filled record, so one past the end creates an entry.
    void* At(std::size_t n);
    // An existing record: `n` must be below count().
    void* record(std::size_t n);
    const void* record(std::size_t n) const;
    // Frees the record at `pos` and removes it; a position outside the list is ignored.
    void RemoveAt(std::size_t pos);
    void Swap(std::size_t i, std::size_t j) { m_records.Swap(i, j); }
    void Clear();

    // Sorts by up to four keys, the first deciding first (see the algorithm in the source).
    // More than four keys, or an empty list, sort nothing. Records that agree in every key
    // keep no particular order.
    void Sort(std::span<const SortKey> keys);
    void Sort(std::initializer_list<SortKey> keys)
    {
        Sort(std::span<const SortKey>(keys.begin(), keys.size()));
    }

    // Typed access for lists whose records are a plain record type of exactly recordSize()
    // bytes (records such as CallerEntry, built from byte fields only).
    template <class T> T& as(std::size_t n)
    {
        checkType<T>();
        return *static_cast<T*>(record(n));
    }
    template <class T> const T& as(std::size_t n) const
    {
        checkType<T>();
        return *static_cast<const T*>(record(n));
    }

private:
    template <class T> void checkType() const
    {
        static_assert(std::is_trivially_copyable_v<T> && alignof(T) == 1);
        if (sizeof(T) != m_recordSize)
            darrayAssertionFailed("sizeof(T) == nObjSize", 0);
    }
    void* allocate(const void* record) const;
    void copyFrom(const ObjectArray& other);

    std::size_t m_recordSize;
    PointerArray m_records;
};

} // namespace callerdata
