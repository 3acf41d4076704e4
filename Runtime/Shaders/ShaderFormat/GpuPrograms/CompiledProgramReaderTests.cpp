/*
 * Round-trips compiled-program records through the writer and the reader, and drives
 * SubProgramRecordBuilder directly for its own rules. MakeDescription supplies one description
 * that WriteCompiledProgram turns into bytes; the tests then read those bytes whole, cut short,
 * with a changed version word or with oversized lengths. A record that reads back is checked item
 * by item, while damaged or foreign data must give null or type 0. Keywords are looked up through
 * ShaderKeywords::GetOrCreateIndex, so those checks depend on the shared keyword registry and not
 * on fixed indices.
 */
#include "Runtime/Shaders/ShaderFormat/GpuPrograms/CompiledProgramReader.h"

#include "Runtime/Serialize/FuzzSeedTestWriter.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderFormat/GpuPrograms/SubProgramRecordBuilder.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tools/DataWriter/CompiledProgramWriter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Builds a description with at least one item for each list the reader fills, so a misread word
// shifts what follows and shows up in a later check. Only the version varies; a caller that picks
// a version without struct counts has to clear the structs itself.
CompiledProgramDescription MakeDescription(uint32_t version)
{
    CompiledProgramDescription d;
    d.version = version;
    d.programType = 4;
    d.keywords = {"READER_A", "READER_B"};
    d.code = "void main(){}";
    d.sourceMap = 0x5;
    // The first two pairs are valid: (0, 0) is allowed as such, and target 13 accepts any source.
    // Source 12 with target 5 fits no rule, so this one pair yields the single expected error.
    d.channels = {{0, 0}, {3, 13}, {12, 5}};
    // The unnamed group's parameters are expected in the record's own lists, those of the named
    // group inside its constant buffer.
    CompiledProgramGroup loose;
    loose.parameters.push_back({"_Color", 0, 1, 4, false, 0, 16});
    loose.parameters.push_back({"_Matrix", 0, 4, 4, true, 0, 32});
    CompiledProgramGroup buffer;
    buffer.name = "PerDraw";
    buffer.size = 20;
    buffer.parameters.push_back({"_Tint", 0, 1, 4, false, 0, 0});
    CompiledProgramStruct light;
    light.name = "Light";
    light.structSize = 32;
    light.members.push_back({"color", 0, 1, 4, false, 0, 0});
    buffer.structs.push_back(light);
    d.groups = {loose, buffer};
    // The fourth value packs two numbers: the low byte is the dimension, 2, and the upper 24 bits
    // are the sampler index. With those bits all ones the index must read back as -1, not as
    // 16777215.
    d.resources.push_back({"_MainTex", 0, 3, (0xFFFFFFu << 8) | 2, true});
    d.resources.push_back({"PerDraw", 1, 2, 0, false});
    d.resources.push_back({"_Data", 2, 5, 0, false});
    d.resources.push_back({"_Out", 3, 1, 7, false});
    d.resources.push_back({"", 4, 6, 0x33, false});
    // No list takes kind 9. The read must still succeed, and the list sizes checked below stay at
    // one each.
    d.resources.push_back({"future", 9, 0, 0, false});
    return d;
}

TEST(CompiledProgramReader, ReadsEveryItemOfTheNewestVersion)
{
    // One above kCompiledProgramMultisampleAfter, so both the struct counts and the multisampled
    // words are present.
    const std::vector<uint8_t> data = WriteCompiledProgram(MakeDescription(201708220));
    WriteFuzzSeed("record", data);
    // The middle entry has 3 bytes, too few for the two words a record starts with, so it stands
    // for an entry that is not a record.
    WriteFuzzSeed("program-data", WriteProgramData({data, {1, 2, 3}, data}));
    EXPECT_EQ(GetCompiledProgramType(data.data(), data.size()), 4u);
    size_t codeOffset = 0;
    ShaderErrors errors;
    auto record = ReadCompiledProgram(data.data(), data.size(), codeOffset, &errors);
    ASSERT_NE(record, nullptr);
    // version, type, 4 words, count, two 8-byte keywords, then the code-length word.
    EXPECT_EQ(codeOffset, 4u * 7 + 2 * 12 + 4);
    EXPECT_EQ(std::string(record->m_ProgramCode.begin(), record->m_ProgramCode.end()), "void main(){}");
    EXPECT_EQ(record->m_GpuProgramType, 4);
    EXPECT_TRUE(record->m_Keywords.IsEnabled(ShaderKeywords::GetOrCreateIndex("READER_A")));
    EXPECT_EQ(record->m_Keywords.Count(), 2);
    // (12, 5) is invalid: reported and skipped.
    ASSERT_EQ(errors.GetErrors().size(), 1u);
    EXPECT_STREQ(errors.GetErrors().begin()->message.c_str(), "Invalid channel binding (12 to 5)");
    ASSERT_EQ(record->m_Channels.m_Channels.size(), 2u);
    // The stored map 0x5 is kept and the accepted sources are added to it: source 0 is already
    // there, source 3 adds 0x8, giving 0xD. The rejected source 12 leaves no bit.
    EXPECT_EQ(record->m_Channels.m_SourceMap, 0x5 | 0x1 | 0x8);
    ASSERT_EQ(record->m_VectorParams.size(), 1u);
    EXPECT_EQ(record->m_VectorParams[0].m_Index, 16);
    EXPECT_EQ(record->m_VectorParams[0].m_Dim, 4);
    ASSERT_EQ(record->m_MatrixParams.size(), 1u);
    EXPECT_EQ(record->m_MatrixParams[0].m_RowCount, 4);
    ASSERT_EQ(record->m_ConstantBuffers.size(), 1u);
    const ConstantBuffer& buffer = record->m_ConstantBuffers[0];
    EXPECT_STREQ(buffer.m_Name.c_str(), "PerDraw");
    EXPECT_EQ(buffer.m_Size, 20);
    ASSERT_EQ(buffer.m_VectorParams.size(), 1u);
    ASSERT_EQ(buffer.m_StructParams.size(), 1u);
    ASSERT_EQ(buffer.m_StructParams[0].m_VectorMembers.size(), 1u);
    EXPECT_STREQ(buffer.m_StructParams[0].m_VectorMembers[0].m_Name.c_str(), "color");
    ASSERT_EQ(record->m_TextureParams.size(), 1u);
    EXPECT_EQ(record->m_TextureParams[0].m_SamplerIndex, -1);
    EXPECT_EQ(record->m_TextureParams[0].m_Dim, 2);
    EXPECT_TRUE(record->m_TextureParams[0].m_MultiSampled);
    EXPECT_EQ(record->m_ConstantBufferBindings.size(), 1u);
    EXPECT_EQ(record->m_BufferParams.size(), 1u);
    ASSERT_EQ(record->m_UAVParams.size(), 1u);
    EXPECT_EQ(record->m_UAVParams[0].m_OriginalIndex, 7);
    ASSERT_EQ(record->m_Samplers.size(), 1u);
    EXPECT_EQ(record->m_Samplers[0].sampler, 0x33u);
    EXPECT_EQ(record->m_Samplers[0].bindPoint, 6);
}

// Both versions are the limits themselves. The extra words belong to versions above a limit, so a
// reader comparing with >= instead of > would misread these records.
TEST(CompiledProgramReader, OlderVersionsLackStructCountsAndMultisampleWords)
{
    for (const uint32_t version : {201703279u, 201708219u})
    {
        CompiledProgramDescription d = MakeDescription(version);
        // This layout has no struct count, so the description must not ask for structs.
        if (version <= 201703279u)
            d.groups[1].structs.clear();
        const std::vector<uint8_t> data = WriteCompiledProgram(d);
        WriteFuzzSeed("record-" + std::to_string(version), data);
        size_t codeOffset = 0;
        auto record = ReadCompiledProgram(data.data(), data.size(), codeOffset);
        ASSERT_NE(record, nullptr) << version;
        // The description sets the flag for _MainTex, but without a word to carry it the reader
        // must fall back to false.
        EXPECT_FALSE(record->m_TextureParams[0].m_MultiSampled) << version;
        EXPECT_EQ(record->m_ConstantBuffers[0].m_StructParams.size(), version <= 201703279u ? 0u : 1u);
    }
}

TEST(CompiledProgramReader, TruncatedOrForeignDataGivesNull)
{
    const std::vector<uint8_t> data = WriteCompiledProgram(MakeDescription(201708220));
    size_t codeOffset = 0;
    // Each proper prefix must fail, including one that lacks just the last byte, so a record has
    // no optional tail.
    for (size_t length = 0; length < data.size(); ++length)
        EXPECT_EQ(ReadCompiledProgram(data.data(), length, codeOffset), nullptr) << length;
    std::vector<uint8_t> old = data;
    // One below kCompiledProgramFirstVersion; the rest of the record is intact, so the version
    // alone causes the refusal.
    const uint32_t version = 201609010;
    std::memcpy(old.data(), &version, 4);
    EXPECT_EQ(ReadCompiledProgram(old.data(), old.size(), codeOffset), nullptr);
    EXPECT_EQ(GetCompiledProgramType(old.data(), old.size()), 0u);
    // One byte short of the version and type words, although the version itself is readable.
    EXPECT_EQ(GetCompiledProgramType(data.data(), 7), 0u);
    // Text is plain code, not a record.
    const std::string text = "#version 300 es\n";
    // The first four characters read as the little-endian word 0x72657623, or 1919252003, far
    // above kCompiledProgramLastVersion.
    EXPECT_EQ(GetCompiledProgramType(reinterpret_cast<const uint8_t*>(text.data()), text.size()), 0u);
}

// Rounding 0xFFFFFFFD up to a multiple of 4 in 32 bits adds 3 and wraps to 0, which would pass a
// plain bounds check. The reader must compare lengths in a way that cannot wrap.
TEST(CompiledProgramReader, LengthsNearTheTopOfThe32BitRangeDoNotWrap)
{
    CompiledProgramDescription d = MakeDescription(201708220);
    // A single one-character keyword fixes the offsets used below: its length word is at 28, its
    // padded text at 32 and the code length at 36.
    d.keywords = {"X"};
    std::vector<uint8_t> data = WriteCompiledProgram(d);
    size_t codeOffset = 0;
    // The keyword's length word sits after 7 words: a length whose padding would wrap to 0.
    const uint32_t huge = 0xFFFFFFFDu;
    std::vector<uint8_t> bad = data;
    std::memcpy(bad.data() + 28, &huge, 4);
    EXPECT_EQ(ReadCompiledProgram(bad.data(), bad.size(), codeOffset), nullptr);
    // The code length likewise.
    bad = data;
    std::memcpy(bad.data() + 36, &huge, 4);
    EXPECT_EQ(ReadCompiledProgram(bad.data(), bad.size(), codeOffset), nullptr);
}

// Three targets remain, 12, 20 and 21, because the second binding to 12 replaces the first one's
// source. The map keeps bit 5 of the replaced source and gains bit 3 from the pair with target -1,
// so it ends as 0xA8.
TEST(SubProgramRecordBuilder, ChannelBindingsAreValidatedAndSourcesOutsideTheMapSetNoBit)
{
    SerializedSubProgram record;
    SubProgramRecordBuilder builder(record);
    ShaderErrors errors;
    builder.SetChannelBinding(5, 12, true, &errors);
    builder.SetChannelBinding(12, 5, true, &errors);
    builder.SetChannelBinding(3, -1, true, &errors);
    builder.SetChannelBinding(7, 12, true, &errors);
    builder.SetChannelBinding(40, 20, true, &errors);
    builder.SetChannelBinding(-3, 21, true, &errors);
    ASSERT_EQ(errors.GetErrors().size(), 1u);
    EXPECT_STREQ(errors.GetErrors().begin()->message.c_str(), "Invalid channel binding (12 to 5)");
    ASSERT_EQ(record.m_Channels.m_Channels.size(), 3u);
    EXPECT_EQ(record.m_Channels.m_Channels[0].source, 7);
    EXPECT_EQ(record.m_Channels.m_Channels[0].target, 12);
    EXPECT_EQ(record.m_Channels.m_SourceMap, (1 << 5) | (1 << 3) | (1 << 7));
}

// The order of calls is the point here: the first struct comes before any buffer and is dropped,
// and _Loose goes to the record. After AddConstantBuffer, S.m finds its struct, while T.m finds
// none and stays in the buffer under its full name.
TEST(SubProgramRecordBuilder, DottedNamesGoToTheCurrentBuffersStruct)
{
    SerializedSubProgram record;
    SubProgramRecordBuilder builder(record);
    builder.AddStructParam("S", 0, 1, 16);
    builder.AddVectorParam("_Loose", 0, 0, 0, 4);
    builder.AddConstantBuffer("CB", 20);
    builder.AddStructParam("S", 0, 2, 16);
    builder.AddVectorParam("S.m", 4, 0, 0, 4);
    builder.AddMatrixParam("T.m", 8, 0, 0, 4);
    builder.AddVectorParam("_InBuffer", 12, 0, 0, 2);
    ASSERT_EQ(record.m_VectorParams.size(), 1u);
    const ConstantBuffer& buffer = record.m_ConstantBuffers[0];
    ASSERT_EQ(buffer.m_StructParams.size(), 1u);
    ASSERT_EQ(buffer.m_StructParams[0].m_VectorMembers.size(), 1u);
    EXPECT_STREQ(buffer.m_StructParams[0].m_VectorMembers[0].m_Name.c_str(), "m");
    ASSERT_EQ(buffer.m_MatrixParams.size(), 1u);
    EXPECT_STREQ(buffer.m_MatrixParams[0].m_Name.c_str(), "T.m");
    ASSERT_EQ(buffer.m_VectorParams.size(), 1u);
    EXPECT_EQ(buffer.m_VectorParams[0].m_NameIndex, -1);
}
} // namespace
