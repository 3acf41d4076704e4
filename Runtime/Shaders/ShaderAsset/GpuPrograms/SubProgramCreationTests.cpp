/*
 * Feeds hand-built records to the creation functions on a recording device and checks which
 * variants come back, what their tables hold and what is logged. Records without a shader cover
 * filtering, constant buffers and input slots. Those that need compiled entries first build a
 * shader by a write and read round trip, then pick an entry through the record's blob index. The
 * device is a local declared ahead of the variants in each test, so it outlives them.
 */
#include "Runtime/Shaders/ShaderAsset/GpuPrograms/SubProgramCreation.h"

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderAsset/GpuPrograms/ShaderProgram.h"
#include "Runtime/Shaders/ShaderAsset/ShaderTestBuilders.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Tools/DataWriter/CompiledProgramWriter.h"

#include <gtest/gtest.h>

namespace
{
using namespace ShaderTest;

// A shader read with one program-data entry for GL ES 3 (platform 9).
Shader* ShaderWithEntries(const std::vector<std::vector<uint8_t>>& entries)
{
    // The writer exists only to be serialized: its bytes are read into a second, empty shader, so
    // the entries reach the tests through the transfer code. The caller owns the returned shader
    // and must pass it to DestroyShader.
    Shader* writer = NewShader(ShaderOf("Test/Entries", {}));
    auto section = std::make_unique<ShaderBlobSection>();
    const std::vector<uint8_t> plain = WriteProgramData(entries);
    section->compressedBlob = CompressProgramData(plain);
    // These four arrays run in parallel, one element per platform. The single element says that
    // platform 9 starts at offset 0 and covers the whole compressed blob, with the plain size kept
    // for decompression.
    section->platforms = {9};
    section->offsets = {0};
    section->compressedLengths = {static_cast<uint32_t>(section->compressedBlob.size())};
    section->decompressedLengths = {static_cast<uint32_t>(plain.size())};
    writer->SetBlobSection(std::move(section));
    auto write = [writer](auto& transfer) { writer->TransferFields(transfer); };
    // The bytes must be taken before the writer is destroyed, because the lambda holds only a raw
    // pointer to it.
    const InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStreamOf(write);
    DestroyShader(writer);
    Shader* shader = NewShader(SerializedShader());
    auto read = [shader](auto& transfer) { shader->TransferFields(transfer); };
    InMemoryTransfer::ReadStreamOf(bytes, read);
    return shader;
}

TEST(SubProgramCreation, TierAndRequirementsFilterVariantsSilently)
{
    ScopedMainRecordingDevice device;
    GetGraphicsCaps().graphicsTier = 2;
    GetGraphicsCaps().shaderCapabilityBits = 0x1;
    std::vector<int32_t> used;
    LogCapture log;
    // With the device at tier 2, records of tier 0 and 1 give null while 2, 3 and 7 give a
    // variant, so the expected rule is a lower bound and not equality.
    for (const int32_t tier : {0, 1, 2, 3, 7})
    {
        SerializedSubProgram record = Variant({});
        record.m_ShaderHardwareTier = tier;
        EXPECT_EQ(Qarn::CreateSubProgram(record, used, nullptr) != nullptr, tier >= 2) << tier;
    }
    SerializedSubProgram needy = Variant({});
    // The device offers only bit 0x1, so the required bit 0x4 is missing and the record is
    // dropped.
    needy.m_ShaderRequirements = 0x4;
    EXPECT_EQ(Qarn::CreateSubProgram(needy, used, nullptr), nullptr);
    SerializedSubProgram metal = Variant({}, 23);
    EXPECT_EQ(Qarn::CreateSubProgram(metal, used, nullptr), nullptr);
    // The capture spans the tier loop and both later records, so a message for a single dropped
    // variant would fail here.
    EXPECT_EQ(log.GetCount(), 0u);
}

TEST(SubProgramCreation, ConstantBuffersAreSizedKindedAndCheckedAgainstTheStereoTable)
{
    ScopedMainRecordingDevice device(4);
    SerializedSubProgram record = Variant({});
    ConstantBuffer stereo;
    stereo.m_Name = "VorunStereoGlobals";
    // This is 16 bytes short of the 1088 named in the expected message. The mismatch is only
    // reported: the variant is still created and the buffer stays in its table.
    stereo.m_Size = 1072;
    ConstantBuffer instancing;
    instancing.m_Name = "VorunInstancingAnything";
    // The table is expected to hold 32 for this buffer, not 20, so the size in a record is not
    // always the size that is kept. The kind follows from the name, whose ending here is
    // arbitrary.
    instancing.m_Size = 20;
    ConstantBuffer right = stereo;
    right.m_Name = "VorunStereoEyeIndices";
    right.m_Size = 32;
    record.m_ConstantBuffers = {stereo, instancing, right};
    std::vector<int32_t> used;
    LogCapture log;
    std::unique_ptr<Qarn::SubProgram> variant = Qarn::CreateSubProgram(record, used, nullptr);
    ASSERT_NE(variant, nullptr);
    const auto& buffers = variant->GetParameters().GetConstantBuffers();
    ASSERT_EQ(buffers.size(), 3u);
    EXPECT_EQ(buffers[0].type, kConstantBufferOrdinary);
    EXPECT_EQ(buffers[1].type, kConstantBufferPerInstance);
    EXPECT_EQ(buffers[1].size, 32);
    EXPECT_EQ(buffers[2].type, kConstantBufferBuiltin);
    // The shader argument was null, which is why the message carries a placeholder instead of a
    // shader name.
    EXPECT_TRUE(log.Contains("Expected size of VorunStereoGlobals constant buffer is 1088, but found 1072 in shader "
                             "'<unknown shader>'. Stereo rendering may not work."));
}

TEST(SubProgramCreation, InputSlotsComeOnlyFromSourcesInsideTheBindingSlots)
{
    ScopedMainRecordingDevice device;
    SerializedSubProgram record = Variant({});
    // Of these four pairs only {2, 15} shows in the slots: slot 2 holds 2. The values 40, -2 and 3
    // must appear nowhere, and the slots they leave unfilled stay at -1.
    record.m_Channels.m_Channels = {{2, 15}, {40, 14}, {-2, 13}, {3, 12}};
    std::vector<int32_t> used;
    std::unique_ptr<Qarn::SubProgram> variant = Qarn::CreateSubProgram(record, used, nullptr);
    ASSERT_NE(variant, nullptr);
    const int32_t* slots = variant->GetBindingSlots();
    EXPECT_EQ(slots[2], 2);
    for (int32_t i = 0; i < Qarn::SubProgram::kBindingSlotCount; ++i)
    {
        if (i != 2)
        {
            EXPECT_EQ(slots[i], -1) << i;
        }
    }
    // The channel mask comes from the record's source map, which stays as Variant made it; setting
    // the pairs by hand above does not touch it.
    EXPECT_EQ(variant->GetChannels(), record.m_Channels.m_SourceMap);
}

TEST(SubProgramCreation, CompiledEntriesSupplyCodeAndParameters)
{
    ScopedMainRecordingDevice device;
    CompiledProgramDescription description;
    description.programType = 0;
    description.code = "compiled code";
    CompiledProgramGroup loose;
    loose.parameters.push_back({"_EntryColor", 0, 1, 4, false, 0, 0});
    description.groups = {loose};
    // An invalid channel pair is skipped and reported, once however often it appears.
    description.channels = {{12, 5}, {5, 12}, {12, 5}};
    const std::vector<uint8_t> record = WriteCompiledProgram(description);
    const std::string plainText = "plain code";
    // Entry 0 is a full compiled record and entry 1 is bare text, so the blob index alone decides
    // which form a variant is built from.
    Shader* shader = ShaderWithEntries({record, std::vector<uint8_t>(plainText.begin(), plainText.end())});

    std::vector<int32_t> used;
    SerializedSubProgram fromRecord = Variant({});
    fromRecord.m_BlobIndex = 0;
    std::unique_ptr<Qarn::SubProgram> variant;
    {
        LogCapture log;
        variant = Qarn::CreateSubProgram(fromRecord, used, shader);
        EXPECT_EQ(log.CountMessage("Invalid channel binding (12 to 5)"), 1u);
    }
    ASSERT_NE(variant, nullptr);
    EXPECT_EQ(variant->GetParameters().GetValueParams().size(), 1u);
    // The binary search works only on a sorted list, so creation has to keep the used properties
    // in order as it adds to them.
    EXPECT_TRUE(std::binary_search(used.begin(), used.end(), Name("_EntryColor").index));
    // Creating a variant does not by itself create its GPU program, so this call has to come
    // before the program is read.
    variant->EnsureCreated();
    auto* program = static_cast<const RecordedGpuProgram*>(variant->GetGpuProgram());
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->source, "compiled code");

    SerializedSubProgram fromPlain = Variant({});
    // Bare text has no parameters or channels to offer; the whole entry becomes the program's
    // source.
    fromPlain.m_BlobIndex = 1;
    variant = Qarn::CreateSubProgram(fromPlain, used, shader);
    variant->EnsureCreated();
    EXPECT_EQ(static_cast<const RecordedGpuProgram*>(variant->GetGpuProgram())->source, "plain code");

    LogCapture log;
    SerializedSubProgram missing = Variant({});
    // The shader has two entries, so index 5 finds nothing. That is logged as a failure, yet the
    // caller still gets a variant and not null.
    missing.m_BlobIndex = 5;
    EXPECT_NE(Qarn::CreateSubProgram(missing, used, shader), nullptr);
    EXPECT_TRUE(log.Contains("Failed to find expected binary shader data in 'Test/Entries'."));
    DestroyShader(shader);
}

TEST(SubProgramCreation, OnlyTheFirstVariantOfAProgramIsCreatedAtLoad)
{
    ScopedMainRecordingDevice device;
    SerializedProgram stored;
    stored.m_SubPrograms = {Variant({"FIRST_V"}), Variant({"SECOND_V"})};
    std::vector<int32_t> used;
    Qarn::Program* program = Qarn::CreateProgram(stored, kShaderVertex, -1, used, nullptr);
    ASSERT_EQ(program->GetVariantCount(), 2u);
    // Both variants are in the program, but only index 0 has a GPU program; the other waits until
    // it is asked for.
    EXPECT_NE(program->GetVariant(0)->GetGpuProgram(), nullptr);
    EXPECT_EQ(program->GetVariant(1)->GetGpuProgram(), nullptr);
    program->Release();
}
} // namespace
