/*
 * Tests how the base GfxDevice::CreateGpuProgram turns a program type, source bytes and a creation
 * record into a program, and how IsGpuProgramTypeUnavailable judges the same types per renderer.
 * The fixture owns a recording main device and a record with recognisable inputs; its Create
 * switches the renderer before each call. Stub makers count their calls in globals, which tells a
 * type refused early from one passed on to a maker. Counts and makers outlive a test, so SetUp
 * zeroes the first and TearDown removes the second.
 */
#include "Runtime/GfxDevice/GpuProgram.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Primitives/LogMode.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Matched in full by CountMessage below, so a change to the wording of the warning must be made
// here too.
const char kUnrecognisedType[] = "GpuProgram creation error: shader program type is unrecognised. You might have a "
                                 "precompiled shader asset from an old Vorun version.";

// What the device makers were asked for.
int g_GlslCalls = 0;
int g_MetalCalls = 0;
int32_t g_MetalType = 0;

// Adds nothing to GpuProgram, so its channel mask and map start at -1; other values seen on it
// were put there after construction.
class MadeProgram : public GpuProgram
{
};

GpuProgram* MakeGlsl(const dynamic_array<uint8_t>&, GpuProgramCreationRecord&)
{
    ++g_GlslCalls;
    return new MadeProgram();
}

// Receives no record, unlike MakeGlsl. The mask and map that a test finds on the result must
// therefore come from CreateGpuProgram itself.
GpuProgram* MakeMetal(int32_t programType, const dynamic_array<uint8_t>&)
{
    ++g_MetalCalls;
    g_MetalType = programType;
    return new MadeProgram();
}

dynamic_array<uint8_t> Bytes(const char* text)
{
    // The terminating zero is left out: "src" gives three bytes.
    dynamic_array<uint8_t> bytes;
    for (const char* c = text; *c != 0; ++c)
        bytes.push_back(static_cast<uint8_t>(*c));
    return bytes;
}

class GpuProgramFactoryTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // g_MetalType is not reset, so it means something only after a check that MakeMetal ran in
        // the same test.
        g_GlslCalls = g_MetalCalls = 0;
        for (int i = 0; i < kVertexChannelMapSize; ++i)
            record.channelMap[i] = 11 - i;
        // Neither this mask nor the map's first values (11, 10, 9) equal the -1 a new program
        // starts with, so a copy that was skipped shows up.
        record.channelMask = 0x25;
    }
    void TearDown() override
    {
        SetGlslGpuProgramMaker(nullptr);
        SetMetalGpuProgramMaker(nullptr);
    }

    // The base body of the device operation, on the main device as the given renderer.
    GpuProgram* Create(GfxDeviceRenderer renderer, int32_t programType, const dynamic_array<uint8_t>& source)
    {
        device->SetRendererKind(renderer);
        // The qualified name bypasses virtual dispatch, so an override in the recording device
        // cannot answer in place of the base body.
        return device->GfxDevice::CreateGpuProgram(programType, source, record);
    }
    // For tests that ask about availability without creating a program first.
    void SetRenderer(GfxDeviceRenderer renderer) { device->SetRendererKind(renderer); }

    ScopedMainRecordingDevice device;
    GpuProgramCreationRecord record;
};

TEST(GpuProgram, StartsUnlabelledSupportedAndWithoutInputs)
{
    GpuProgramDummyMetal program;
    EXPECT_EQ(program.GetStage(), -1);
    EXPECT_TRUE(program.IsSupported());
    EXPECT_EQ(program.GetImplementation(), 1);
    EXPECT_EQ(program.GetVertexChannelMask(), -1);
    for (int i = 0; i < kVertexChannelMapSize; ++i)
        EXPECT_EQ(program.GetChannelMap()[i], -1);
}

TEST(GpuProgramCreationRecord, OwnsTheParametersItAttaches)
{
    GpuProgramCreationRecord record;
    EXPECT_EQ(record.parameters, nullptr);
    EXPECT_EQ(record.shaderName, nullptr);
    EXPECT_EQ(record.channelMask, -1);
    EXPECT_FALSE(record.extensionHandlesProgram);
    for (uint64_t word : record.keywords)
        EXPECT_EQ(word, 0u);
    EXPECT_EQ(record.inlineParameters.GetValuesSize(), 0u);
    GpuProgramParameters* attached = record.AttachNewParameters();
    ASSERT_NE(attached, nullptr);
    EXPECT_EQ(record.parameters, attached);
    // The record's destructor frees it; the leak checks of the sanitizer build see the rest.
}

TEST_F(GpuProgramFactoryTest, EmptyVertexSourceOnMetalGivesThePlaceholderWithTheRecordsInputs)
{
    // Type 23 with no source is the one case here that yields a program with no maker installed.
    GpuProgram* program = Create(kGfxRendererMetal, 23, dynamic_array<uint8_t>());
    ASSERT_NE(dynamic_cast<GpuProgramDummyMetal*>(program), nullptr);
    EXPECT_TRUE(program->IsSupported());
    EXPECT_EQ(program->GetVertexChannelMask(), 0x25);
    // Compares the whole map, so a copy that is shifted or cut short fails as well.
    EXPECT_EQ(std::memcmp(program->GetChannelMap(), record.channelMap, sizeof(record.channelMap)), 0);
    device->DestroyGpuProgram(program);
    EXPECT_EQ(g_MetalCalls, 0);
}

TEST_F(GpuProgramFactoryTest, MetalSourcesGoToTheMetalMaker)
{
    // Without a Metal device built in the maker is absent: null, and nothing logged.
    LogCapture log;
    // An empty source gives the placeholder for type 23 only; type 24 still needs the maker, with
    // or without bytes.
    EXPECT_EQ(Create(kGfxRendererMetal, 24, dynamic_array<uint8_t>()), nullptr);
    EXPECT_EQ(Create(kGfxRendererMetal, 23, Bytes("vertex")), nullptr);

    SetMetalGpuProgramMaker(&MakeMetal);
    GpuProgram* fragment = Create(kGfxRendererMetal, 24, dynamic_array<uint8_t>());
    ASSERT_NE(fragment, nullptr);
    EXPECT_EQ(g_MetalType, 24);
    // 0x25 and 11 are the record's values from SetUp, copied onto the program after MakeMetal
    // returned it.
    EXPECT_EQ(fragment->GetVertexChannelMask(), 0x25);
    EXPECT_EQ(fragment->GetChannelMap()[0], 11);
    delete fragment;
    GpuProgram* vertex = Create(kGfxRendererMetal, 23, Bytes("vertex"));
    ASSERT_NE(vertex, nullptr);
    EXPECT_EQ(g_MetalType, 23);
    delete vertex;
    // Metal types elsewhere give null without asking the maker.
    EXPECT_EQ(Create(kGfxRendererOpenGLES3x, 24, Bytes("x")), nullptr);
    // The two calls are the fragment and the vertex program above; the OpenGL ES request added
    // none.
    EXPECT_EQ(g_MetalCalls, 2);
    EXPECT_EQ(log.GetCount(), 0u);
}

TEST_F(GpuProgramFactoryTest, GlslTypesNeedAGlesDeviceThatListsThem)
{
    SetGlslGpuProgramMaker(&MakeGlsl);
    // Lists 4 and 6 but not 5, which shows that the list is searched for an exact match and not
    // read as a range.
    GetGraphicsCaps().supportedProgramTypes[0] = 4;
    GetGraphicsCaps().supportedProgramTypes[1] = 6;
    GetGraphicsCaps().supportedProgramTypeCount = 2;
    LogCapture log;
    // Type 5 is a recognised type that the device does not list: null, no maker call and no
    // message.
    EXPECT_EQ(Create(kGfxRendererOpenGLES3x, 5, Bytes("src")), nullptr);
    SetRenderer(kGfxRendererOpenGLES3x);
    EXPECT_TRUE(IsGpuProgramTypeUnavailable(5));
    EXPECT_FALSE(IsGpuProgramTypeUnavailable(6));
    EXPECT_EQ(g_GlslCalls, 0);

    GpuProgram* program = Create(kGfxRendererOpenGLES3x, 6, Bytes("src"));
    ASSERT_NE(program, nullptr);
    delete program;
    // Type 6 is still in the list, but the Metal renderer refuses it before the maker is reached,
    // so the count stays at 1.
    EXPECT_EQ(Create(kGfxRendererMetal, 6, Bytes("src")), nullptr);
    EXPECT_EQ(g_GlslCalls, 1);
    EXPECT_EQ(log.GetCount(), 0u);
}

TEST_F(GpuProgramFactoryTest, TheNullDeviceMakesNothingButCallsNoTypeUnavailable)
{
    SetGlslGpuProgramMaker(&MakeGlsl);
    SetMetalGpuProgramMaker(&MakeMetal);
    SetRenderer(kGfxRendererNull);
    // Runs past both ends of the recognised range, 1 to 25. Types 0 and 26 to 30 each warn once;
    // the 25 between them return null silently, even with both makers installed.
    for (int32_t type = 0; type <= 30; ++type)
    {
        EXPECT_FALSE(IsGpuProgramTypeUnavailable(type)) << type;
        // Made anew for each type, so the counts below belong to a single Create call.
        LogCapture log;
        EXPECT_EQ(Create(kGfxRendererNull, type, Bytes("x")), nullptr) << type;
        const bool unrecognised = type == 0 || type > 25;
        EXPECT_EQ(log.CountMessage(kUnrecognisedType), unrecognised ? 1u : 0u) << type;
        EXPECT_EQ(log.GetCount(), unrecognised ? 1u : 0u) << type;
        if (unrecognised)
        {
            // Masked because the entry's mode may carry other bits beside the warning.
            EXPECT_EQ(log.GetEntries()[0].mode & kLogModeWarning, kLogModeWarning);
        }
    }
    EXPECT_EQ(g_GlslCalls + g_MetalCalls, 0);
}

TEST_F(GpuProgramFactoryTest, TypeAvailabilityFollowsTheDevice)
{
    // With only type 3 listed, the rows for types 2 and 3 differ by the list alone on OpenGL ES.
    GetGraphicsCaps().supportedProgramTypes[0] = 3;
    GetGraphicsCaps().supportedProgramTypeCount = 1;
    struct Row
    {
        GfxDeviceRenderer renderer;
        int32_t type;
        bool unavailable;
    };
    // On Metal only 23 and 24 are available among the recognised types tried; type 3 is refused
    // there although the capabilities list it. Types 0 and 26 are unrecognised, and those count as
    // not unavailable: CreateGpuProgram reports them with its warning instead.
    const Row rows[] = {
        {kGfxRendererOpenGLES3x, 3, false}, {kGfxRendererOpenGLES3x, 2, true}, {kGfxRendererOpenGLES20, 3, false},
        {kGfxRendererMetal, 3, true},       {kGfxRendererMetal, 23, false},    {kGfxRendererMetal, 24, false},
        {kGfxRendererOpenGLES3x, 23, true}, {kGfxRendererMetal, 13, true},     {kGfxRendererMetal, 22, true},
        {kGfxRendererMetal, 1, true},       {kGfxRendererMetal, 9, true},      {kGfxRendererMetal, 12, true},
        {kGfxRendererMetal, 25, true},      {kGfxRendererMetal, 0, false},     {kGfxRendererMetal, 26, false},
        {kGfxRendererOpenGLES3x, 0, false},
    };
    for (const Row& row : rows)
    {
        SetRenderer(row.renderer);
        EXPECT_EQ(IsGpuProgramTypeUnavailable(row.type), row.unavailable) << row.renderer << " " << row.type;
    }
}

// Uses TEST and not the fixture, whose member would bring a main device into being.
TEST(GpuProgramTypes, WithoutADeviceNothingIsRuledOut)
{
    for (int32_t type : {0, 5, 13, 23, 25})
        EXPECT_FALSE(IsGpuProgramTypeUnavailable(type)) << type;
}

TEST_F(GpuProgramFactoryTest, UnrecognisedTypesWarnOncePerCallOnEveryDevice)
{
    // One capture spans all three calls, so a warning that was logged only the first time would
    // give 1 and not 3.
    LogCapture log;
    EXPECT_EQ(Create(kGfxRendererMetal, 0, Bytes("x")), nullptr);
    EXPECT_EQ(Create(kGfxRendererOpenGLES3x, 26, Bytes("x")), nullptr);
    EXPECT_EQ(Create(kGfxRendererOpenGLES3x, 1000, Bytes("x")), nullptr);
    EXPECT_EQ(log.CountMessage(kUnrecognisedType), 3u);
    EXPECT_EQ(log.GetEntries()[0].instanceID, 0);
}
} // namespace
