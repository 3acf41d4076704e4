#pragma once
// Test-only: the seed corpus of the serialized-file fuzz target is made from the files tests
// write. When VORUN_FUZZ_SEED_DIRECTORY names a folder, the bytes are also written there, named
// after the running test and the given name.
#include "Tools/DataWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

inline void WriteFuzzSeed(const std::string& name, const InMemoryTransfer::Bytes& bytes)
{
    if (const char* seeds = std::getenv("VORUN_FUZZ_SEED_DIRECTORY"))
        SerializedFileWriter::WriteFile(std::string(seeds) + "/" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + name,
                                        bytes);
}
