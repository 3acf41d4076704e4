/*
 * Prints the failed expression and its line to stderr, then aborts, with no dependence on NDEBUG,
 * unlike assert.
 */
#pragma once
// A property a fuzz target asserts on every input: a failure aborts, so libFuzzer keeps the input.
#include <cstdio>
#include <cstdlib>

// The condition runs exactly once in every build, so it may hold needed work, such as the second
// Build call in FuzzDataDescription.cpp. The do/while (0) makes a use one statement, so it can be
// the unbraced body of a for loop.
#define FUZZ_CHECK(condition)                                                                                          \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(condition))                                                                                              \
        {                                                                                                              \
            std::fprintf(stderr, "check failed: %s (line %d)\n", #condition, __LINE__);                                \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (0)
