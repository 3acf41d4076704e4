#pragma once
// Death tests of VORUN_ASSERT checks: where the checks are compiled out nothing would die, so
// such a test skips instead.
#include "Runtime/Primitives/VorunAssert.h"

#include <gtest/gtest.h>

#define VORUN_SKIP_UNLESS_ASSERTS_ENABLED()                                                                            \
    if (!VORUN_ASSERTS_ENABLED)                                                                                        \
    GTEST_SKIP() << "VORUN_ASSERT is compiled out in this build"
