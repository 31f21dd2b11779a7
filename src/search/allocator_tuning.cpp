// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/allocator_tuning.h"

#include <malloc.h>

namespace musha {

void tuneAllocatorForLargePages() {
    // A fixed threshold also turns off glibc's dynamic raising of it.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
}

}  // namespace musha
