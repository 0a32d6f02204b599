#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace callerdata {

// A growable array of pointer-sized values; every list of records in the program is one of
// these, holding the records' addresses (see ObjectArray).
//
// The growth is part of what callers see: the array grows in steps of ten, and asking for the
// element one past the end appends an element with the fill value. Positions past the end
// other than that one are programming errors and stop the program with the darray assertions.
class PointerArray {
public:
    using Value = std::uintptr_t;
    static constexpr std::size_t GrowthStep = 10;

    explicit PointerArray(Value fill = 0)
        : m_fill(fill)
    {
    }

    // Number of elements (nAnzahl) and the number of slots allocated.
    std::size_t count() const { return m_nAnzahl; }
    std::size_t capacity() const { return m_slots.size(); }
    bool empty() const { return m_nAnzahl == 0; }

    // The element at `pos`, which must not lie beyond the end; `pos` == count() appends a
    // fill-value element first. When the array has to grow, its new capacity is the larger of
    // pos + 1 and count() + 10.
    Value& Get(std::size_t pos);
    // Reading an existing element: `pos` must be below count().
    Value operator[](std::size_t pos) const;

    void Append(Value value) { Get(m_nAnzahl) = value; }
    // Inserts at `pos` (at most count()); the later elements move up by one.
    void Insert(Value value, std::size_t pos);
    // Removes the element at `pos`; the later elements move down. A position outside the
    // array is ignored.
    void Remove(std::size_t pos);
    // Exchanges two elements; nothing happens unless both positions are inside the array.
    void Swap(std::size_t i, std::size_t j);
    // Forgets every element; the capacity is kept.
    void Clear();

    std::span<const Value> values() const { return { m_slots.data(), m_nAnzahl }; }

private:
    void grow(std::size_t capacity);

    // m_slots.size() is the capacity; slots from m_nAnzahl on hold the fill value.
    std::vector<Value> m_slots;
    std::size_t m_nAnzahl = 0;
    Value m_fill;
};

} // namespace callerdata
