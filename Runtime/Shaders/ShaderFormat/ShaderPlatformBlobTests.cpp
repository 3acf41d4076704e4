/*
 * Checks the platform table, the choice of a blob entry, its LZ4 decompression and the lookup of
 * entries in the result. The decompression and lookup tests build their input with the
 * CompiledProgramWriter helpers, then alter one value at a time, so that a failure points at a
 * single check. LogCapture counts the messages that the platform choice logs.
 */
#include "Runtime/Shaders/ShaderFormat/ShaderPlatformBlob.h"

#include "Runtime/TestSupport/LogCapture.h"
#include "Tools/DataWriter/CompiledProgramWriter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
TEST(ShaderPlatformBlob, RendererTypesMapToCompilerPlatforms)
{
    EXPECT_EQ(GetShaderCompilerPlatform(11), 9u);
    EXPECT_EQ(GetShaderCompilerPlatform(16), 14u);
    EXPECT_EQ(GetShaderCompilerPlatform(8), 5u);
    EXPECT_EQ(GetShaderCompilerPlatform(2), 4u);
    EXPECT_EQ(GetShaderCompilerPlatform(23), 20u);
    // Types 4 and 99 both end at 21, the value for types outside the table.
    EXPECT_EQ(GetShaderCompilerPlatform(4), 21u);
    EXPECT_EQ(GetShaderCompilerPlatform(99), 21u);
}

TEST(ShaderPlatformBlob, TheDevicesPlatformIsChosenOrTheFirstWithAnError)
{
    LogCapture log;
    EXPECT_EQ(FindPlatformBlobIndex({9, 14}, 16), 1u);
    EXPECT_EQ(FindPlatformBlobIndex({9, 14}, 11), 0u);
    // Renderer type 4 takes entry 0 without a search, so the missing platform logs nothing and the
    // count below stays 0.
    EXPECT_EQ(FindPlatformBlobIndex({14}, 4), 0u);
    EXPECT_EQ(log.GetCount(), 0u);
    // Type 16 wants platform 14 and the list holds only 9: entry 0 is the fallback and exactly one
    // error is logged.
    EXPECT_EQ(FindPlatformBlobIndex({9}, 16), 0u);
    EXPECT_EQ(log.GetCount(), 1u);
    EXPECT_EQ(log.CountMessage("Desired shader compiler platform 14 is not available in shader blob"), 1u);
}

TEST(ShaderPlatformBlob, AnEntryDecompressesOnlyWhenItsRangeAndLengthsHold)
{
    const std::vector<uint8_t> plain = WriteProgramData({{1, 2, 3, 4, 5}, std::vector<uint8_t>(300, 7)});
    const std::vector<uint8_t> packed = CompressProgramData(plain);
    // Eight filler bytes put the packed block at offset 8, so an offset that is ignored would show
    // up as a failed decode.
    std::vector<uint8_t> blob(8, 0xEE);
    blob.insert(blob.end(), packed.begin(), packed.end());
    const uint32_t length = static_cast<uint32_t>(plain.size());
    const uint32_t packedLength = static_cast<uint32_t>(packed.size());

    std::vector<uint8_t> data;
    DecompressPlatformBlob(blob, data, length, packedLength, 8);
    EXPECT_EQ(data, plain);

    struct Case
    {
        uint32_t decompressed, compressed, offset;
        bool keepsOld;
    };
    const Case cases[] = {
        {0, packedLength, 8, true},                                       // nothing stated
        {length, 0, 8, true},                                             // nothing stated
        {length, packedLength, static_cast<uint32_t>(blob.size()), true}, // offset past the blob
        {length, packedLength + 1, 8, false},                             // range past the blob's end
        {length, 0xFFFFFFF0u, 8, false},                                  // range that wraps in 32 bits
        {length + 1, packedLength, 8, false},                             // does not decode to the stated length
        {length - 1, packedLength, 8, false},                             // nor to a shorter one
        {0x7FFFFFFFu, packedLength, 8, false},                            // beyond LZ4's bound
    };
    for (const Case& c : cases)
    {
        // The single old byte tells the two outcomes apart: it survives when the call returns
        // early and is gone when the range, bound or decode check fails.
        std::vector<uint8_t> old = {9};
        DecompressPlatformBlob(blob, old, c.decompressed, c.compressed, c.offset);
        EXPECT_EQ(old.empty(), !c.keepsOld) << c.decompressed << " " << c.compressed << " " << c.offset;
    }
}

TEST(ShaderPlatformBlob, EntriesOutsideTheDataAreNotFound)
{
    std::vector<uint8_t> data = WriteProgramData({{1, 2, 3}, {4, 5, 6, 7, 8}});
    const uint8_t* entry = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(GetProgramDataEntry(data.data(), data.size(), 1, entry, length));
    EXPECT_EQ(length, 5u);
    EXPECT_EQ(entry[0], 4);
    EXPECT_FALSE(GetProgramDataEntry(data.data(), data.size(), 2, entry, length));
    EXPECT_FALSE(GetProgramDataEntry(nullptr, 0, 0, entry, length));
    // Three bytes cannot even hold the four-byte count.
    EXPECT_FALSE(GetProgramDataEntry(data.data(), 3, 0, entry, length));
    // A count larger than the table the data holds, and an entry whose range runs past the end.
    std::vector<uint8_t> bad = data;
    // Index 999 is below the forged count of 1000, so only a check of the table's size against the
    // data can refuse it.
    const uint32_t count = 1000;
    std::memcpy(bad.data(), &count, 4);
    EXPECT_FALSE(GetProgramDataEntry(bad.data(), bad.size(), 999, entry, length));
    bad = data;
    // Entry 0 is 3 bytes long, and 0xFFFFFFFE + 3 is 1 in 32 bits: a sum that wraps would wrongly
    // look in range.
    const uint32_t offset = 0xFFFFFFFEu;
    std::memcpy(bad.data() + 4, &offset, 4);
    EXPECT_FALSE(GetProgramDataEntry(bad.data(), bad.size(), 0, entry, length));
}
} // namespace
