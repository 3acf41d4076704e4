#pragma once
// Death tests of VORUN_ASSERT checks: where the checks are compiled out nothing would die, so
// such a test skips instead.
#include "Runtime/Primitives/VorunAssert.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>

#define VORUN_SKIP_UNLESS_ASSERTS_ENABLED()                                                                            \
    if (!VORUN_ASSERTS_ENABLED)                                                                                        \
    GTEST_SKIP() << "VORUN_ASSERT is compiled out in this build"

// Runs `call` on a thread of its own and waits for it: a death test's call from the wrong thread.
template <typename Call> void RunOnAnotherThread(Call&& call)
{
    std::thread other(std::forward<Call>(call));
    other.join();
}
