#pragma once

#include "store/PersonStore.h"

namespace vexal::store {

// The address book every window works on: the store (its file and its record count) and the
// paging of the list that shows it. The application owns one and hands it to each window that
// reads or changes the book; the windows report their changes back by signal.
class AddressBook {
public:
    static constexpr int kDefaultPageSize = 15;

    // The book on the DBZ file `fileName` (relative to the working folder).
    explicit AddressBook(const QString &fileName) : m_store(fileName) { }

    PersonStore &store() { return m_store; }
    const PersonStore &store() const { return m_store; }
    qint32 recordCount() const { return m_store.recordCount(); }

    // People shown on one page; a size below 1 means the default.
    int pageSize() const { return m_pageSize; }
    void setPageSize(int size) { m_pageSize = size < 1 ? kDefaultPageSize : size; }
    // The page on show, counted from 0, and how many pages the list offers (0 before the first
    // load, and for an empty book).
    int pageIndex() const { return m_pageIndex; }
    void setPageIndex(int index) { m_pageIndex = index; }
    int pageCount() const { return m_pageCount; }
    // Pages for the record count as it stands: one more than whole pages, as the list has
    // always offered.
    void updatePageCount() { m_pageCount = m_store.recordCount() / m_pageSize + 1; }

    // The position in the file of row `row` of the page on show; -1 for no row.
    qint64 recordAtRow(int row) const
    {
        return row < 0 ? -1 : static_cast<qint64>(m_pageIndex) * m_pageSize + row;
    }

private:
    PersonStore m_store;
    int m_pageSize = kDefaultPageSize;
    int m_pageIndex = 0;
    int m_pageCount = 0;
};

} // namespace vexal::store
