#pragma once
// Test-only: the JSON reader's fuzz corpus is made from the texts tests read. When
// VORUN_FUZZ_SEED_DIRECTORY names a folder, each text is also written there, named after the
// running test and a running number.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

inline void WriteJsonFuzzSeed(const std::string& text)
{
    static int number = 0;
    if (const char* seeds = std::getenv("VORUN_FUZZ_SEED_DIRECTORY"))
    {
        std::ofstream file(std::string(seeds) + "/" + testing::UnitTest::GetInstance()->current_test_info()->name() +
                               "-" + std::to_string(++number),
                           std::ios::binary);
        file << text;
    }
}
