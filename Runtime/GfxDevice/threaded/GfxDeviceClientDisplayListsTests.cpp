/*
 * Exercises display-list recording end to end: a client records commands, EndRecording plays them
 * once, and later calls replay the list with new parameter values. The fixture puts a recording
 * device behind the client, and with a render thread the tests read its call log after Drain(),
 * when the device is left to the test. Several tests run with and without a render thread and use
 * Reset() between the two. Others work on ThreadedDisplayList directly, with hand-made blocks and
 * patches, or count the references that plays in flight hold.
 */
#include "Runtime/GfxDevice/threaded/GfxDeviceClientTestFixture.h"

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Threads/Semaphore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace GfxDeviceClientDisplayListsTests
{

namespace
{
using Patch = GpuProgramParameters::DeferredPatch;

class StagedProgram : public GpuProgram
{
  public:
    explicit StagedProgram(int32_t stage) { m_Stage = stage; }
};

// Keeps the vertex-stage values of every shader binding.
class ValuesRecordingDevice : public RecordingGfxDevice
{
  public:
    // Copies the bytes at the time of the binding, so later writes to the buffer cannot change
    // what a test compares. A binding without a vertex layout or without values adds no entry, so
    // bound.size() can be lower than the number of bindings.
    void SetShadersThreadable(const GpuProgram* const* programs, const GpuProgramParameters* const* parameters,
                              const uint8_t* const* buffers) override
    {
        RecordingGfxDevice::SetShadersThreadable(programs, parameters, buffers);
        if (parameters[kShaderVertex] != nullptr && buffers[kShaderVertex] != nullptr)
            bound.emplace_back(buffers[kShaderVertex],
                               buffers[kShaderVertex] + parameters[kShaderVertex]->GetValuesSize());
    }
    std::vector<std::vector<uint8_t>> bound;
};

class GfxDeviceClientDisplayListsTest : public GfxDeviceClientTest
{
  protected:
    void SetUp() override
    {
        GfxDeviceClientTest::SetUp();
        // Has to come before Create(): Recorded() casts the real device to ValuesRecordingDevice
        // without a check.
        SetRealGfxDeviceCreator(kGfxRendererMetal, &CreateRecordingDevice<ValuesRecordingDevice>);
    }
    // Runs after a failed ASSERT too, so kept lists are released even when a test stops early, and
    // before the base tears down.
    void TearDown() override
    {
        for (GfxDisplayList* list : lists)
            list->Release();
        lists.clear();
        GfxDeviceClientTest::TearDown();
    }
    ValuesRecordingDevice& Recorded() { return static_cast<ValuesRecordingDevice&>(Real()); }
    // Hands the caller's reference to the fixture; a list kept twice would be released twice. Null
    // is passed through and not stored.
    GfxDisplayList* Keep(GfxDisplayList* list)
    {
        if (list != nullptr)
            lists.push_back(list);
        return list;
    }
    // Makes room for a second Create() in the same test. The vector is cleared after the releases
    // so that TearDown() does not release the lists again, and the boot configuration is emptied
    // so the next mode does not meet the previous one's settings.
    void Reset()
    {
        for (GfxDisplayList* list : lists)
            list->Release();
        lists.clear();
        DestroyGfxDevice();
        GetBootConfigData().Clear();
    }
    std::vector<GfxDisplayList*> lists;
};

constexpr const char* kModes[] = {"force-gfx-mt", "force-gfx-st"};

TEST_F(GfxDeviceClientDisplayListsTest, ARecordingRunsOnceAtItsEndAndAgainOnEveryCall)
{
    for (const char* mode : kModes)
    {
        SCOPED_TRACE(mode);
        GfxDeviceClient& device = Create(mode);
        ASSERT_TRUE(device.BeginRecording());
        EXPECT_TRUE(device.IsRecording());
        device.SetViewport(RectInt{1, 2, 3, 4});
        device.SetScissorRect(RectInt{0, 0, 2, 2});
        // Nothing reached the device while recording, also without a render thread.
        EXPECT_NE(device.GetCurrentStream(), nullptr);
        if (!device.IsThreaded())
        {
            EXPECT_EQ(Real().CountCalls("SetViewport"), 0u);
        }
        GfxDisplayList* list = nullptr;
        ASSERT_TRUE(device.EndRecording(&list, nullptr));
        Keep(list);
        ASSERT_NE(list, nullptr);
        EXPECT_FALSE(device.IsRecording());
        list->Call(nullptr);
        Drain();
        // One play comes from EndRecording and one from Call().
        EXPECT_EQ(Real().GetCallsNamed("SetViewport").size(), 2u);
        EXPECT_EQ(Real().CountCalls("SetScissorRect"), 2u);
        // The plays have dropped their references by now; the one left is the fixture's.
        EXPECT_EQ(list->GetRefCount(), 1);
        Resume();
        // Not recording any more: calls reach the device again.
        device.SetViewport(RectInt{5, 6, 7, 8});
        Drain();
        EXPECT_EQ(Real().GetCallsNamed("SetViewport").back().arguments, "(5 6 7 8)");
        Resume();
        Reset();
    }
}

// A new recording must start on an emptied stream yet keep using the block it already has.
TEST_F(GfxDeviceClientDisplayListsTest, EmptyAndConsecutiveRecordingsShareTheStreamBlock)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    ASSERT_TRUE(device.BeginRecording());
    const ThreadedStreamBuffer* recording = device.GetCurrentStream();
    GfxDisplayList* empty = nullptr;
    ASSERT_TRUE(device.EndRecording(&empty, nullptr));
    Keep(empty);
    auto* list = static_cast<ThreadedDisplayList*>(empty);
    ASSERT_EQ(list->GetSize(), 4u);
    int32_t marker = 0;
    std::memcpy(&marker, list->GetData(), sizeof(marker));
    EXPECT_EQ(marker, kGfxCmd_EndDisplayList);

    ASSERT_TRUE(device.BeginRecording());
    // A long recording first, so that leftovers in the shared block would show up in the short one
    // that follows.
    for (int i = 0; i < 600; ++i)
        device.SetViewport(RectInt{i, 0, 1, 1});
    GfxDisplayList* first = nullptr;
    ASSERT_TRUE(device.EndRecording(&first, nullptr));
    Keep(first);
    const uint8_t* block = recording->GetReadBlock();
    ASSERT_TRUE(device.BeginRecording());
    EXPECT_EQ(device.GetCurrentStream(), recording);
    device.SetScissorRect(RectInt{0, 0, 2, 2});
    GfxDisplayList* second = nullptr;
    ASSERT_TRUE(device.EndRecording(&second, nullptr));
    Keep(second);
    EXPECT_EQ(recording->GetReadBlock(), block);
    Drain();
    Real().ClearCalls();
    Resume();
    second->Call(nullptr);
    Drain();
    EXPECT_EQ(Real().CountCalls("SetViewport"), 0u);
    EXPECT_EQ(Real().CountCalls("SetScissorRect"), 1u);
    Resume();
}

// SetTextureName makes the recording uncacheable: EndRecording still plays it but returns false.
TEST_F(GfxDeviceClientDisplayListsTest, AnUncacheableRecordingRunsOnceAndGivesNoList)
{
    for (const char* mode : kModes)
    {
        SCOPED_TRACE(mode);
        GfxDeviceClient& device = Create(mode);
        ASSERT_TRUE(device.BeginRecording());
        device.SetTextureName(TextureID(3), "albedo");
        device.SetViewport(RectInt{1, 1, 1, 1});
        // A non-null start value, never dereferenced, so that the null check proves EndRecording
        // cleared the pointer.
        GfxDisplayList* list = reinterpret_cast<GfxDisplayList*>(&device);
        EXPECT_FALSE(device.EndRecording(&list, nullptr));
        EXPECT_EQ(list, nullptr);
        Drain();
        EXPECT_EQ(Real().CountCalls("SetViewport"), 1u);
        Resume();
        Reset();
    }
}

TEST_F(GfxDeviceClientDisplayListsTest, RecordingRefusesNestingOwnershipAndWaits)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    LogCapture log;
    // Drain() leaves the device to the main thread, which is the state BeginRecording refuses.
    Drain();
    EXPECT_FALSE(device.BeginRecording());
    EXPECT_TRUE(log.Contains("BeginRecording: the main thread owns the device; nothing is recorded"));
    Resume();

    ASSERT_TRUE(device.BeginRecording());
    EXPECT_FALSE(device.BeginRecording());
    EXPECT_TRUE(log.Contains("BeginRecording: a display list is already being recorded; recordings do not nest"));
    uint8_t pixels[16] = {};
    EXPECT_FALSE(device.CaptureScreenshot(RectInt{0, 0, 2, 2}, pixels));
    // A wait cannot be honoured here, because the recorded commands have not been sent. The calls
    // are ignored, the fence comes back as 0 and the client goes on serializing.
    device.FinishRendering();
    EXPECT_EQ(device.InsertCPUFence(), 0u);
    device.AcquireThreadOwnership();
    EXPECT_TRUE(device.IsSerializing());
    EXPECT_EQ(log.CountMessage("CaptureScreenshot cannot wait for the render thread while a display list is "
                               "recorded; the call is ignored"),
              1u);
    EXPECT_EQ(log.CountMessage("FinishRendering cannot wait for the render thread while a display list is "
                               "recorded; the call is ignored"),
              1u);
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(device.EndRecording(&list, nullptr));
    Keep(list);
    EXPECT_FALSE(device.EndRecording(&list, nullptr));
    EXPECT_TRUE(log.Contains("EndRecording: no display list is being recorded"));
    // The client works on: the ownership hand-over still nests one deep.
    Drain();
    Resume();
}

TEST_F(GfxDeviceClientDisplayListsTest, ShaderStateAfterAPlayIsTheOneTheRecordingLeft)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    StagedProgram vertex(kShaderVertex);
    GpuProgramParameters parameters;
    parameters.ComputeValuesSize();
    const GpuProgram* programs[kShaderTypeCount] = {nullptr, &vertex};
    const GpuProgramParameters* layouts[kShaderTypeCount] = {nullptr, &parameters};
    const uint8_t* buffers[kShaderTypeCount] = {};
    EXPECT_FALSE(device.IsShaderActive(kShaderVertex));
    device.SetStencilReference(5);
    ASSERT_TRUE(device.BeginRecording());
    EXPECT_FALSE(device.IsShaderActive(kShaderVertex));
    device.SetShadersMainThread(programs, layouts, buffers);
    device.SetStencilReference(9);
    EXPECT_TRUE(device.IsShaderActive(kShaderVertex));
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(device.EndRecording(&list, nullptr));
    Keep(list);
    EXPECT_TRUE(device.IsShaderActive(kShaderVertex));
    // The 9 of the recording replaces the 5 set before it.
    EXPECT_EQ(device.GetStencilReference(), 9);
    // The render thread reads the program and its layout while it plays the list.
    Drain();
    Resume();
}

TEST_F(GfxDeviceClientDisplayListsTest, PlaysResolveTheCurrentValuesOfTheRecordedParameters)
{
    // Only a context created here may be destroyed at the end; one that existed before is left in
    // place.
    const bool ownContext = GetGlobalShaderPassContextPtr() == nullptr;
    if (ownContext)
        CreateGlobalShaderPassContext();
    ShaderPropertySheet& global = GetGlobalShaderPassContext().properties;
    global.SetVector(FastPropertyName("dl_tint"), Vector4f(1, 2, 3, 4));
    GpuProgramParameters parameters;
    parameters.AddVectorParam("dl_tint", 0, 0, kParamTypeFloat, 4, -1, -1, nullptr);
    parameters.ComputeValuesSize();
    StagedProgram vertex(kShaderVertex);
    const GpuProgram* programs[kShaderTypeCount] = {nullptr, &vertex};
    const GpuProgramParameters* layouts[kShaderTypeCount] = {nullptr, &parameters};
    const uint8_t* buffers[kShaderTypeCount] = {};
    auto holds = [](const std::vector<uint8_t>& bytes, const Vector4f& value)
    {
        // Looks for the 16 bytes at 4-byte steps. A buffer of 20 bytes is tried at 0 and 4, one
        // shorter than 16 never matches.
        for (size_t at = 0; at + sizeof(value) <= bytes.size(); at += 4)
        {
            if (std::memcmp(bytes.data() + at, &value, sizeof(value)) == 0)
                return true;
        }
        return false;
    };
    for (const char* mode : kModes)
    {
        SCOPED_TRACE(mode);
        GfxDeviceClient& device = Create(mode);
        ASSERT_TRUE(device.BeginRecording());
        device.SetShadersMainThread(programs, layouts, buffers);
        GfxDisplayList* list = nullptr;
        ASSERT_TRUE(device.EndRecording(&list, &global));
        Keep(list);
        ShaderPropertySheet changed;
        changed.SetVector(FastPropertyName("dl_tint"), Vector4f(5, 6, 7, 8));
        list->Call(&changed);
        // Changed right after the call, with no Drain() between: the second play must still show 5
        // to 8, so the values have to be taken when Call() runs and not when the render thread
        // plays the list.
        changed.SetVector(FastPropertyName("dl_tint"), Vector4f(9, 10, 11, 12));
        list->Call(&changed);
        Drain();
        const std::vector<std::vector<uint8_t>>& bound = Recorded().bound;
        ASSERT_EQ(bound.size(), 3u);
        EXPECT_TRUE(holds(bound[0], Vector4f(1, 2, 3, 4)));
        EXPECT_TRUE(holds(bound[1], Vector4f(5, 6, 7, 8)));
        EXPECT_TRUE(holds(bound[2], Vector4f(9, 10, 11, 12)));
        Resume();
        Reset();
    }
    if (ownContext)
        DestroyGlobalShaderPassContext();
}

// The pass resolves a binding's values from the material's sheet and the global one; the client
// hands those on instead of resolving the global sheet alone, with and without a render thread.
TEST_F(GfxDeviceClientDisplayListsTest, ABindingKeepsTheValuesTheCallerResolvedFromTheMaterial)
{
    ShaderPropertySheet global;
    global.SetVector(FastPropertyName("dl_color"), Vector4f(1, 2, 3, 4));
    ShaderPropertySheet material;
    material.SetVector(FastPropertyName("dl_color"), Vector4f(5, 6, 7, 8));
    GpuProgramParameters parameters;
    parameters.AddVectorParam("dl_color", 0, 0, kParamTypeFloat, 4, -1, -1, nullptr);
    parameters.ComputeValuesSize();
    dynamic_array<uint8_t> resolved(kMemTempAlloc);
    parameters.PrepareResolvedValues(&material, &global, resolved, 0, nullptr, nullptr);
    ASSERT_GE(resolved.size(), parameters.GetValuesSize());
    const Vector4f materialValue(5, 6, 7, 8);
    const auto* materialBytes = reinterpret_cast<const uint8_t*>(&materialValue);
    StagedProgram vertex(kShaderVertex);
    const GpuProgram* programs[kShaderTypeCount] = {nullptr, &vertex};
    const GpuProgramParameters* layouts[kShaderTypeCount] = {nullptr, &parameters};
    const uint8_t* buffers[kShaderTypeCount] = {nullptr, resolved.data()};
    for (const char* mode : kModes)
    {
        SCOPED_TRACE(mode);
        GfxDeviceClient& device = Create(mode);
        device.SetShadersMainThread(programs, layouts, buffers);
        Drain();
        const std::vector<std::vector<uint8_t>>& bound = Recorded().bound;
        ASSERT_EQ(bound.size(), 1u);
        // The whole block has to arrive unchanged; the search after it makes sure that the
        // material's 5 to 8 won over the global 1 to 4, wherever the layout put them.
        EXPECT_EQ(bound[0], std::vector<uint8_t>(resolved.begin(), resolved.begin() + bound[0].size()));
        EXPECT_TRUE(std::search(bound[0].begin(), bound[0].end(), materialBytes, materialBytes + 16) != bound[0].end());
        Resume();
        Reset();
    }
}

// A list made by hand: a block of `size` bytes of 0xAB and the given patches.
ThreadedDisplayList* HandMadeList(uint32_t size, const std::vector<std::pair<int32_t, Patch>>& patches)
{
    DisplayListContext context;
    for (auto& list : context.patches.lists)
        list = dynamic_array<Patch>(kMemDynamicArray);
    for (const auto& [kind, patch] : patches)
    {
        context.patches.lists[kind].push_back(patch);
        // Kinds up to kPatchMatrix count elements, the others count patches: a matrix patch of 2
        // adds 2, a buffer patch of 1 adds 1.
        context.patches.counts[kind] += kind <= GpuProgramParameters::kPatchMatrix ? patch.count : 1;
    }
    std::vector<uint8_t> block(size, 0xAB);
    // `block` ends with this function, so the list must have its own copy of the bytes. The caller
    // owns the returned reference.
    return VORUN_NEW(ThreadedDisplayList, kMemGfxDevice)(kMemGfxDevice, block.data(), size, context);
}

TEST(ThreadedDisplayList, PatchesTakeWhatTheSheetHoldsAndFillTheRest)
{
    ShaderPropertySheet sheet;
    const Vector4f two[2] = {Vector4f(1, 2, 3, 4), Vector4f(5, 6, 7, 8)};
    sheet.SetVectorArray(FastPropertyName("hp_vec"), two, 2);
    Matrix4x4f scale = Matrix4x4f::identity;
    scale[0] = 3.0f;
    sheet.SetMatrix(FastPropertyName("hp_mat"), scale);
    sheet.SetBuffer(FastPropertyName("hp_buf"), 77);
    // The first number of a patch is its offset in the block. Four vectors fill 0 to 63, two
    // matrices 64 to 191, one float 192 to 195 and one buffer id 196 to 199. The last float would
    // end at 202, beyond the 200 bytes.
    const std::vector<std::pair<int32_t, Patch>> patches = {
        {GpuProgramParameters::kPatchVector, Patch{0, FastPropertyName("hp_vec").index, 0, 0, 0, 4, 4}},
        {GpuProgramParameters::kPatchMatrix, Patch{64, FastPropertyName("hp_mat").index, 0, 0, 0, 2, 2}},
        {GpuProgramParameters::kPatchFloat, Patch{192, FastPropertyName("hp_missing").index, -1, 0, 0, 1, 1}},
        {GpuProgramParameters::kPatchBuffer, Patch{196, FastPropertyName("hp_buf").index, 0, 0, 0, 1, 1}},
        // Past the block's end: never written.
        {GpuProgramParameters::kPatchFloat, Patch{198, FastPropertyName("hp_missing").index, -1, 0, 0, 1, 1}},
    };
    ThreadedDisplayList* inPlace = HandMadeList(200, patches);
    inPlace->PatchInPlace(&sheet);

    std::vector<uint8_t> expected(200, 0xAB);
    std::memcpy(expected.data(), two, sizeof(two));
    // The sheet has two of the four vectors, 32 bytes; the other two become zero.
    std::memset(expected.data() + 32, 0, 32);
    std::memcpy(expected.data() + 64, &scale, sizeof(scale));
    // The sheet has one matrix for two places, and the spare one gets the identity instead of
    // zeros.
    std::memcpy(expected.data() + 128, &Matrix4x4f::identity, sizeof(Matrix4x4f));
    std::memset(expected.data() + 192, 0, 4);
    const int32_t buffer = 77;
    std::memcpy(expected.data() + 196, &buffer, 4);
    EXPECT_EQ(std::vector<uint8_t>(inPlace->GetData(), inPlace->GetData() + 200), expected);

    // Through a stream: the values travel list by list and land at the same places.
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeGrowable, 0, kMemGfxThread);
    inPlace->WritePatchValues(stream, &sheet);
    // 204 bytes, not 200: both floats are sent, also the one past the end of the block. A reader
    // has to consume that value too, or what follows it would be read from the wrong place.
    EXPECT_EQ(stream.GetCurrentSize(), 4u + 4u + 64u + 128u + 4u);
    ThreadedDisplayList* streamed = HandMadeList(200, patches);
    ThreadedStreamBuffer view(stream.GetReadBlock(), stream.GetCurrentSize(), kMemGfxThread);
    // This list starts out as plain 0xAB and gets no sheet, so its values can only come from the
    // stream.
    streamed->ReadPatchValues(view);
    EXPECT_EQ(std::vector<uint8_t>(streamed->GetData(), streamed->GetData() + 200), expected);
    inPlace->Release();
    streamed->Release();
}

// Nothing in the stream tells how many values follow: the reader learns that from the list, so a
// list without patches adds no bytes, not even a count.
TEST(ThreadedDisplayList, AListWithoutPatchesSendsOnlyTheCallAndThePointer)
{
    ThreadedDisplayList* list = HandMadeList(4, {});
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeGrowable, 0, kMemGfxThread);
    list->WritePatchValues(stream, nullptr);
    EXPECT_EQ(stream.GetCurrentSize(), 0u);
    list->Release();
}

// Two signals in opposite directions: the worker reports on g_WorkerHolding that it has stopped,
// and the test lets it go through g_WorkerHeld.
Semaphore g_WorkerHeld;
Semaphore g_WorkerHolding;
void HoldTheRenderThread(int32_t)
{
    g_WorkerHolding.Signal();
    g_WorkerHeld.WaitForSignal();
}

TEST_F(GfxDeviceClientDisplayListsTest, EveryPlayInFlightHoldsAReference)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    ASSERT_TRUE(device.BeginRecording());
    device.SetViewport(RectInt{1, 2, 3, 4});
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(device.EndRecording(&list, nullptr));
    Keep(list);
    // Parks the render thread between the play made by EndRecording and the two below. Without the
    // submit the marker could stay in the stream, and the wait would not end.
    device.InsertCustomMarkerCallback(&HoldTheRenderThread, 1);
    device.SubmitCommands(1);
    g_WorkerHolding.WaitForSignal();
    list->Call(nullptr);
    list->Call(nullptr);
    // The fixture's reference plus one for each waiting call; the play before the marker is over
    // and has dropped its own.
    EXPECT_EQ(list->GetRefCount(), 3);
    // Must come before Drain(), which would otherwise wait for a thread that is held.
    g_WorkerHeld.Signal();
    Drain();
    EXPECT_EQ(list->GetRefCount(), 1);
    EXPECT_EQ(Real().CountCalls("SetViewport"), 3u);
    Resume();
}
} // namespace

} // namespace GfxDeviceClientDisplayListsTests
