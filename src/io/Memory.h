#pragma once

#include <cstddef>

// Memory straight from the system, for buffers that are filled once and large: mapped in pages,
// with hints about how it will be used.
namespace vexal::io {

// The system's large page (2 MiB).
inline constexpr size_t kLargePage = 2 << 20;

// `size` bytes of fresh memory, all zero, read and write, marked for large pages when
// `largePages`; throws std::bad_alloc when there is none.
char *mapMemory(size_t size, bool largePages);
// The memory of mapMemory() at `data`, `size` bytes, grown or shrunk to `newSize`, moved
// when it must be (the bytes kept); throws std::bad_alloc when there is none.
char *remapMemory(char *data, size_t size, size_t newSize, bool largePages);
void unmapMemory(char *data, size_t size);
// Gives the `size` bytes at `data` their memory now, in one call rather than a page fault for
// every small page first written. A hint only: without it the pages fault in.
void populateForWrite(char *data, size_t size);
// Gives the whole small pages among the `size` bytes at `data` back to the system, which reads
// them as zeros from then on. A hint only: the memory stays otherwise.
void releasePages(char *data, size_t size);
// Gives the memory freed by the program's own allocations back to the system where the
// allocator kept it for later ones. A hint only.
void returnFreedMemory();

} // namespace vexal::io
