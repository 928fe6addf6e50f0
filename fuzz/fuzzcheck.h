#pragma once
// Checks of the fuzz targets: a failed one stops the run where it stands,
// so libFuzzer keeps the input that broke it.

#include <cstdio>

#define CHECK(condition)                                                                 \
    do {                                                                                 \
        if (!(condition)) {                                                              \
            std::fprintf(stderr, "%s: check failed: %s (line %d)\n", __FILE_NAME__,       \
                         #condition, __LINE__);                                          \
            __builtin_trap();                                                            \
        }                                                                                \
    } while (0)

#define FAIL(what)                                                                   \
    do {                                                                             \
        std::fprintf(stderr, "%s: %s (line %d)\n", __FILE_NAME__, what, __LINE__);   \
        __builtin_trap();                                                            \
    } while (0)
