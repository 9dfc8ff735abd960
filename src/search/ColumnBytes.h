#pragma once

#include "io/Memory.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

namespace vexal::search {

// The bytes of one column of the search index, in memory mapped from the system and marked for
// large pages: a column is filled front to back once at start-up, and faulting it in 4 KiB at a
// time would cost more than filling it. It may also start in memory another lends it.
class ColumnBytes {
public:
    ColumnBytes() = default;
    ~ColumnBytes()
    {
        if (m_data && !m_lent)
            io::unmapMemory(m_data, m_capacity);
    }
    ColumnBytes(const ColumnBytes &) = delete;
    ColumnBytes &operator=(const ColumnBytes &) = delete;
    void swap(ColumnBytes &other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_ready, other.m_ready);
        std::swap(m_lent, other.m_lent);
        std::swap(m_limited, other.m_limited);
    }

    // Starts empty in `capacity` bytes of another's memory, which must outlive it (or its move
    // to memory of its own, once it needs more).
    void borrow(char *data, size_t capacity)
    {
        ColumnBytes none;
        swap(none);
        m_data = data;
        m_capacity = capacity;
        m_ready = capacity;
        m_lent = true;
    }
    // Memory of its own of at least `capacity` bytes, in large pages however small.
    void reserveLarge(size_t capacity) { reallocate(capacity, true); }

    char *data() const { return m_data; }
    size_t size() const { return m_size; }
    void setSize(size_t size) { m_size = size; }

    // Makes room for `more` bytes after the end and returns where they go.
    char *grow(size_t more)
    {
        if (m_size + more > m_capacity)
            reallocate(std::max(m_size + more, m_capacity * 2));
        if (m_size + more > m_ready)
            prepare(m_size + more);
        return m_data + m_size;
    }
    // Gives the first `size` bytes their memory now, in one call rather than a page fault for
    // every small page first written (some ten times as dear on a virtual machine).
    void prepare(size_t size)
    {
        size = std::min(m_capacity, std::max(size, m_ready + kPrepareAhead));
        if (size > m_ready)
            io::populateForWrite(m_data + m_ready, size - m_ready);
        m_ready = size;
    }
    void reserve(size_t capacity)
    {
        if (capacity > m_capacity)
            reallocate(capacity);
    }
    size_t capacity() const { return m_capacity; }
    // Borrowed memory: ends the room at `capacity` bytes (never below the size, never past the
    // memory lent), so that what follows can be lent to another, or is another's. Bytes that
    // do not fit then must go elsewhere (full()).
    void limit(size_t capacity)
    {
        m_capacity = std::max(capacity, m_size);
        m_ready = m_capacity;
        m_limited = true;
    }
    // Whether `more` bytes are beyond the room limit() left.
    bool full(size_t more) const { return m_limited && m_size + more > m_capacity; }
    // Lets the bytes grow past the room limit() left, into memory of their own.
    void unlimit() { m_limited = false; }
    // Appends the bytes of `between` and then those of `next`, when next starts in the same
    // borrowed memory right where this room ends, and the gap before it has room for between's:
    // next's move down in place and between's are copied in before them; the room then reaches
    // to the end of next's. What the move leaves behind goes back to the system. False, and
    // nothing done, otherwise. `next` is left empty.
    bool takeOver(const ColumnBytes &between, ColumnBytes &next);
    void append(const char *bytes, size_t n)
    {
        if (n == 0)
            return;
        std::memcpy(grow(n), bytes, n);
        m_size += n;
    }

private:
    static constexpr size_t kPage = 64 << 10;
    static constexpr size_t kPrepareAhead = 64 << 10;

    void reallocate(size_t wanted, bool large = false);
    // Moves `n` bytes at `from` down to `to` a large page at a time, and gives back to the system
    // what the move leaves behind as it goes: the memory in use grows by a large page at most,
    // not by the distance moved.
    static void moveDown(char *to, char *from, size_t n);

    char *m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
    size_t m_ready = 0;     // bytes given their memory by prepare()
    bool m_lent = false;    // m_data is another's memory
    bool m_limited = false; // by limit()
};

} // namespace vexal::search
