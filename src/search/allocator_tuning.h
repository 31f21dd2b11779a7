// SPDX-License-Identifier: GPL-3.0-or-later
// Process-wide allocator tuning for a program that handles pages of many megabytes on several threads.
#pragma once

namespace musha {

// Makes every large buffer (a page, a converted copy of it) an allocation of its own that goes back to
// the system when freed. Without it the allocator raises its threshold after the first large free and
// keeps later pages in per-thread heaps, so peak memory grows well past what is live at once. Call once,
// at the start of main.
void tuneAllocatorForLargePages();

}  // namespace musha
