/*
 * Keeps a count of live elements separate from the vector's size. The vector's slots are the
 * capacity, and slots at and beyond the count hold the fill value; appending through Get, Insert,
 * Remove and Clear each keep that rule. Positions outside the allowed range stop the program
 * through the darray assertions instead of throwing.
 */
#include "callerdata/pointerarray.h"

#include "callerdata/darrayassert.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>

namespace callerdata {

void PointerArray::grow(std::size_t capacity)
{
    // The vector below grows its own storage geometrically, so that appending stays cheap for
    // lists of a hundred thousand records; the capacity the array shows follows the step of ten.
    try {
        m_slots.resize(capacity, m_fill);
    } catch (const std::bad_alloc&) {
        // A failed allocation or a size beyond the vector's limit ends in the assertion, so no
        // vector exception reaches a caller.
        darrayAssertionFailed("n > 0", 0);
    } catch (const std::length_error&) {
        darrayAssertionFailed("n > 0", 0);
    }
}

PointerArray::Value& PointerArray::Get(std::size_t pos)
{
    if (pos > m_nAnzahl)
        darrayAssertionFailed("pos <= nAnzahl", 168);
    if (pos == m_nAnzahl) {
        // A full array grows when one past the end is asked for. For example, count 12 and
        // capacity 12 make Get(12) grow to max(13, 22) = 22 slots.
        if (pos >= capacity())
            grow(std::max(pos + 1, m_nAnzahl + GrowthStep));
        m_slots[pos] = m_fill;
        ++m_nAnzahl;
    }
    return m_slots[pos];
}

PointerArray::Value PointerArray::operator[](std::size_t pos) const
{
    if (pos >= m_nAnzahl)
        darrayAssertionFailed("pos < nAnzahl", 0);
    return m_slots[pos];
}

void PointerArray::Insert(Value value, std::size_t pos)
{
    if (pos > m_nAnzahl)
        darrayAssertionFailed("nPos <= nAnzahl", 0);
    if (m_nAnzahl == capacity())
        grow(m_nAnzahl + GrowthStep);
    auto first = m_slots.begin() + static_cast<std::ptrdiff_t>(pos);
    auto last = m_slots.begin() + static_cast<std::ptrdiff_t>(m_nAnzahl);
    // Shifts the elements from pos on up by one, into the slot at the count; the growth above
    // guarantees that slot exists.
    std::move_backward(first, last, last + 1);
    *first = value;
    ++m_nAnzahl;
}

void PointerArray::Remove(std::size_t pos)
{
    if (pos >= m_nAnzahl)
        return;
    auto first = m_slots.begin() + static_cast<std::ptrdiff_t>(pos);
    auto last = m_slots.begin() + static_cast<std::ptrdiff_t>(m_nAnzahl);
    std::move(first + 1, last, first);
    --m_nAnzahl;
    // The vacated last slot is reset so that every slot beyond the count still holds the fill
    // value.
    m_slots[m_nAnzahl] = m_fill;
}

void PointerArray::Swap(std::size_t i, std::size_t j)
{
    if (i < m_nAnzahl && j < m_nAnzahl)
        std::swap(m_slots[i], m_slots[j]);
}

void PointerArray::Clear()
{
    std::fill(m_slots.begin(), m_slots.end(), m_fill);
    m_nAnzahl = 0;
}

} // namespace callerdata
