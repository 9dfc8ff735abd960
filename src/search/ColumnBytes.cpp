#include "search/ColumnBytes.h"

namespace vexal::search {

using io::kLargePage;

bool ColumnBytes::takeOver(const ColumnBytes &between, ColumnBytes &next)
{
    if (!m_lent || !next.m_lent || m_data + m_capacity != next.m_data)
        return false;
    char *from = next.m_data;
    char *to = m_data + m_size + between.m_size;
    const size_t n = next.m_size;
    if (to > from)
        return false; // between's need more room than the gap
    if (to < from)
        moveDown(to, from, n);
    if (between.m_size > 0)
        std::memcpy(m_data + m_size, between.m_data, between.m_size);
    m_size += between.m_size + n;
    m_capacity += next.m_capacity;
    m_ready = m_capacity;
    m_limited = false;
    ColumnBytes none;
    next.swap(none);
    return true;
}

void ColumnBytes::reallocate(size_t wanted, bool large)
{
    // Large pages from half of one on: a large page is cleared whole when first touched, but
    // far faster than its 512 small pages fault in one by one (at a million people the names
    // and initials alone would cost some 2,600 faults).
    const size_t unit = large || wanted >= kLargePage / 2 ? kLargePage : kPage;
    const size_t capacity = (wanted + unit - 1) / unit * unit;
    char *p = m_data && !m_lent ? io::remapMemory(m_data, m_capacity, capacity, unit == kLargePage)
                                : io::mapMemory(capacity, unit == kLargePage);
    if (m_lent) { // out of the borrowed memory into its own, and the borrowed pages given back
        std::memcpy(p, m_data, m_size);
        io::releasePages(m_data, m_size);
        m_lent = false;
        m_limited = false;
        m_ready = 0;
    }
    m_data = p;
    m_capacity = capacity;
}

void ColumnBytes::moveDown(char *to, char *from, size_t n)
{
    char *const end = to + n; // the bytes from here up are left behind
    for (size_t done = 0; done < n;) {
        const size_t step = std::min(kLargePage, n - done);
        std::memmove(to + done, from + done, step);
        done += step;
        char *const behind = std::max(end, from + done - step);
        if (from + done > behind)
            io::releasePages(behind, static_cast<size_t>(from + done - behind));
    }
    if (from > end)
        io::releasePages(end, static_cast<size_t>(from - end));
}

} // namespace vexal::search
