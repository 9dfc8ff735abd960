#pragma once

#include "search/PersonIndex.h"

#include <memory>

// The start-up build of the search index, shared between the count and a second thread (see
// countAndIndex).
namespace vexal::search {

struct IndexColumns;
class SharedReading;

// A build still running on the second thread after the count, and how many people it must end with.
class PersonIndex::Completion {
public:
    Completion(std::unique_ptr<SharedReading> build, qint64 people);
    ~Completion();
    Completion(const Completion &) = delete;
    Completion &operator=(const Completion &) = delete;
    // Waits for the build; whether it left every person counted in `columns`.
    bool complete(const IndexColumns &columns);

private:
    std::unique_ptr<SharedReading> m_build;
    qint64 m_people;
};

} // namespace vexal::search
