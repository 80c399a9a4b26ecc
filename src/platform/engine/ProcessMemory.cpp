#include "platform/engine/ProcessMemory.hpp"

#include <cstdlib>  // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace smile {

namespace {

#if defined(__GLIBC__)
// glibc's own starting value for serving a block straight from the system.
constexpr int kMmapThreshold = 128 * 1024;
#endif

}  // namespace

void returnLargeBlocksToTheSystem() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
#endif
}

void giveBackFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace smile
