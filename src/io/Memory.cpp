#include "io/Memory.h"

#include <cstdint>
#include <malloc.h>
#include <new>
#include <unistd.h>

#include <sys/mman.h>

namespace vexal::io {
namespace {

void adviseLargePages(void *p, size_t size, bool largePages)
{
#ifdef MADV_HUGEPAGE
    if (largePages)
        ::madvise(p, size, MADV_HUGEPAGE); // a hint: without it the pages are merely smaller
#else
    (void)p;
    (void)size;
    (void)largePages;
#endif
}

} // namespace

char *mapMemory(size_t size, bool largePages)
{
    void *p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    adviseLargePages(p, size, largePages);
    return static_cast<char *>(p);
}

char *remapMemory(char *data, size_t size, size_t newSize, bool largePages)
{
    void *p = ::mremap(data, size, newSize, MREMAP_MAYMOVE);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    adviseLargePages(p, newSize, largePages);
    return static_cast<char *>(p);
}

void unmapMemory(char *data, size_t size)
{
    ::munmap(data, size);
}

void populateForWrite(char *data, size_t size)
{
#ifdef MADV_POPULATE_WRITE
    ::madvise(data, size, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)size;
#endif
}

void releasePages(char *data, size_t size)
{
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const uintptr_t from = (reinterpret_cast<uintptr_t>(data) + page - 1) / page * page;
    const uintptr_t to = (reinterpret_cast<uintptr_t>(data) + size) / page * page;
    if (to > from)
        ::madvise(reinterpret_cast<void *>(from), to - from, MADV_DONTNEED);
}

void returnFreedMemory()
{
    ::malloc_trim(0);
}

} // namespace vexal::io
