// SPDX-License-Identifier: GPL-3.0-or-later
// What a fuzz target asserts: a broken property prints where and why, then aborts, which libFuzzer
// records as a crash and saves the input that caused it.
//
//   FUZZ_CHECK(cut.begin <= cut.end, "textBetween cut ends before it begins");
#pragma once

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, what)                                                              \
    do {                                                                                         \
        if (!(condition)) {                                                                      \
            std::fprintf(stderr, "%s:%d: property broken: %s (%s)\n", __FILE__, __LINE__, what,  \
                         #condition);                                                            \
            std::abort();                                                                        \
        }                                                                                        \
    } while (false)
