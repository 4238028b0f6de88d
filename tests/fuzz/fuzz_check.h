// SPDX-License-Identifier: GPL-3.0-or-later
// What a harness expects of the code it drives, beyond not crashing: a
// broken expectation aborts, which libFuzzer and the replay both report.
#pragma once

#include <cstdio>
#include <cstdlib>

#define FUZZ_EXPECT(condition)                                                                   \
    do {                                                                                         \
        if (!(condition)) {                                                                      \
            std::fprintf(stderr, "%s:%d: expected %s\n", __FILE__, __LINE__, #condition);        \
            std::abort();                                                                        \
        }                                                                                        \
    } while (false)
