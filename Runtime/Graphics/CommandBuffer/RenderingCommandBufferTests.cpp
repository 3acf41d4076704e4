/*
 * Records commands into a buffer, executes them and compares the outcome with the property sheet,
 * the device's state and recorded calls, or the captured log. Most tests make their own buffer,
 * shader context and node queue, so property values do not carry over between them. The device and
 * the active render target come from outside the buffer, which is why tests that bind a target set
 * it back to null at the end. After Execute the results are read, and CleanupAfterExecution then
 * gives temporary targets back to the pool.
 */
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"

#include "Runtime/GfxDevice/BuiltinParamValues.h"
#include "Runtime/Graphics/CommandBuffer/RenderCommandRecords.h"
#include "Runtime/Graphics/RenderTexture/RenderTextureTestSupport.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Misc/PlayerLoop/PlayerLoopSystems.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <cstring>
#include <string>

namespace
{
using RenderingCommandBufferTest = RenderTextureTest;

// Owns the one reference that Create returns and drops it at the end of the scope, even when a
// failed ASSERT leaves the test early. It must not be copied, since both copies would release the
// same reference.
struct BufferHandle
{
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
    ~BufferHandle() { buffer->Release(); }
    RenderingCommandBuffer* operator->() const { return buffer; }
};

// Records store a property name as its int32 index, whereas the sheet is searched with a
// FastPropertyName; this gives the first form.
int32_t NameID(const char* name) { return FastPropertyName(name).index; }

TEST_F(RenderingCommandBufferTest, ANewBufferIsEmptyNamedAndHoldsOneReference)
{
    BufferHandle b;
    EXPECT_EQ(b->GetStream().GetSize(), 0u);
    EXPECT_EQ(b->GetStream().GetCapacity(), RenderCommandStream::kInitialCapacity);
    EXPECT_STREQ(b->GetName().c_str(), "Unnamed command buffer");
    EXPECT_EQ(b->GetRefCount(), 1);
    EXPECT_EQ(b->GetQueueType(), RenderingCommandBuffer::kGraphicsQueue);
}

TEST_F(RenderingCommandBufferTest, TheStreamGrowsByWholeStepsAndKeepsItsMemoryWhenCleared)
{
    BufferHandle b;
    for (int32_t i = 0; i < 20; ++i)
        b->RecordSetGlobalVector(NameID("_V"), Vector4f(1.0f, 2.0f, 3.0f, 4.0f));
    // The sum holds because this record needs no padding after the 4-byte id and none before the
    // next command.
    EXPECT_EQ(b->GetStream().GetSize(), 20u * (4 + sizeof(RenderCommandSetGlobalVector)));
    // Twenty commands outgrow the initial capacity and fit after a single growth step, so this
    // also shows that memory is added in whole steps and not to the exact size.
    EXPECT_EQ(b->GetStream().GetCapacity(), RenderCommandStream::kInitialCapacity + RenderCommandStream::kGrowthStep);
    b->Clear();
    EXPECT_EQ(b->GetStream().GetSize(), 0u);
    EXPECT_EQ(b->GetStream().GetCapacity(), RenderCommandStream::kInitialCapacity + RenderCommandStream::kGrowthStep);
}

TEST_F(RenderingCommandBufferTest, EachBlitAddsOneEntryToEachTable)
{
    BufferHandle b;
    RenderTexture& source = Make(32, 32);
    RenderTexture& target = Make(32, 32);
    // The two blits are identical, yet each table ends with two entries: ids are appended without
    // a search for duplicates. The absent material takes an entry as well.
    for (int32_t i = 0; i < 2; ++i)
        b->AddBlit(source.GetInstanceID(), RenderCommandFullTarget{0, -1, target.GetInstanceID()}, kInstanceIDNone, -1,
                   Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
    EXPECT_EQ(b->GetTextureIDs().size(), 2u);
    EXPECT_EQ(b->GetTargetIDs().size(), 2u);
    EXPECT_EQ(b->GetMaterialIDs().size(), 2u);
    EXPECT_EQ(b->GetTextureIDs()[1], source.GetInstanceID());
    EXPECT_EQ(b->GetTargetIDs()[0], target.GetInstanceID());
}

TEST_F(RenderingCommandBufferTest, ACopySharesTheRecordingButNotTheReferenceCount)
{
    BufferHandle b;
    b->SetName("copied");
    // A queue type other than the default, so the expectation below proves that the copy starts on
    // the graphics queue and does not inherit this value.
    b->SetQueueType(1);
    b->RecordSetGlobalFloat(NameID("_F"), 2.0f);
    RenderingCommandBuffer* copy = b->Copy();
    // The copy has its own count, starting at 1, so it is released separately from the handle's
    // buffer.
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_EQ(copy->GetQueueType(), RenderingCommandBuffer::kGraphicsQueue);
    EXPECT_STREQ(copy->GetName().c_str(), "copied");
    // An ASSERT, because the comparison after it reads that many bytes from both streams.
    ASSERT_EQ(copy->GetStream().GetSize(), b->GetStream().GetSize());
    EXPECT_EQ(std::memcmp(copy->GetStream().GetData(), b->GetStream().GetData(), b->GetStream().GetSize()), 0);
    copy->Release();
}

TEST_F(RenderingCommandBufferTest, GlobalValuesReachTheContextsSheet)
{
    BufferHandle b;
    ShaderPassContext context;
    RenderNodeQueue queue(kMemTempAlloc);
    b->RecordSetGlobalFloat(NameID("_CBFloat"), 0.5f);
    b->RecordSetGlobalVector(NameID("_CBVector"), Vector4f(1.0f, 2.0f, 3.0f, 4.0f));
    b->Execute(context, queue, 0, nullptr, RenderingCommandBuffer::kGraphicsQueue, nullptr);
    const int32_t f = context.properties.FindFloat(FastPropertyName("_CBFloat"));
    const int32_t v = context.properties.FindVector(FastPropertyName("_CBVector"));
    // A search returns a negative index when the property is missing, so the test stops here
    // before using one to read a value.
    ASSERT_GE(f, 0);
    ASSERT_GE(v, 0);
    EXPECT_EQ(context.properties.GetFloat(f), 0.5f);
    EXPECT_EQ(context.properties.GetVector(v).z, 3.0f);
    b->CleanupAfterExecution();
}

TEST_F(RenderingCommandBufferTest, AGlobalBufferReachesTheContextsSheet)
{
    BufferHandle b;
    ShaderPassContext context;
    RenderNodeQueue queue(kMemTempAlloc);
    // The handle 41 is just a number to recognize; the test checks that it arrives unchanged in
    // the sheet, and no buffer is created for it.
    b->AddCommand(kRenderCommandSetGlobalBuffer, RenderCommandSetGlobalBuffer{NameID("_CBBuffer"), 41});
    b->RecordSetGlobalFloat(NameID("_CBAfterBuffer"), 1.0f);
    b->Execute(context, queue, 0, nullptr, RenderingCommandBuffer::kGraphicsQueue, nullptr);
    const int32_t index = context.properties.FindProperty(kShaderPropBuffer, FastPropertyName("_CBBuffer"));
    ASSERT_GE(index, 0);
    int32_t handle = 0;
    // The value is copied out as raw bytes and compared as an int32, the form in which the record
    // supplied it.
    std::memcpy(&handle, context.properties.GetValueBytes(index), sizeof(handle));
    EXPECT_EQ(handle, 41);
    // The walk goes on after it.
    EXPECT_GE(context.properties.FindFloat(FastPropertyName("_CBAfterBuffer")), 0);
    b->CleanupAfterExecution();
}

TEST_F(RenderingCommandBufferTest, ABuiltinVectorGoesToTheDevicesValues)
{
    BufferHandle b;
    ShaderPassContext context;
    RenderNodeQueue queue(kMemTempAlloc);
    // The tag bit marks a built-in vector and the low bits give slot 3, so the y component, 8,
    // must appear in vectors[3] and not in the context's sheet.
    b->RecordSetGlobalVector(int32_t(0x40000000u | 3u), Vector4f(7.0f, 8.0f, 9.0f, 10.0f));
    // Zeroed just before the run, so the 1 found afterwards can only come from this execution.
    m_Device->GetBuiltinParamValuesForWrite().changed = 0;
    b->Execute(context, queue, 0, nullptr, RenderingCommandBuffer::kGraphicsQueue, nullptr);
    EXPECT_EQ(m_Device->GetBuiltinParamValues().vectors[3].y, 8.0f);
    EXPECT_EQ(m_Device->GetBuiltinParamValues().changed, 1);
    b->CleanupAfterExecution();
}

TEST_F(RenderingCommandBufferTest, AnUnknownCommandEndsTheWalkWithItsError)
{
    BufferHandle b;
    ShaderPassContext context;
    RenderNodeQueue queue(kMemTempAlloc);
    b->SetName("damaged");
    b->RecordSetGlobalFloat(NameID("_Before"), 1.0f);
    // Any number outside the valid command ids would do; it must not match a real command, or the
    // walk would go on with that command's layout.
    const int32_t unknown = 77;
    b->AddCommand(kRenderCommandSetGlobalFloat, RenderCommandSetGlobalFloat{NameID("_Shifted"), 1.0f});
    // Overwrite the last command's id.
    uint8_t* data = const_cast<uint8_t*>(b->GetStream().GetData());
    // The first command takes 4 bytes of id plus its record, so this offset is where the id of the
    // second command begins.
    std::memcpy(data + 4 + sizeof(RenderCommandSetGlobalFloat), &unknown, sizeof(unknown));
    LogCapture log;
    b->Execute(context, queue, 0, nullptr, RenderingCommandBuffer::kGraphicsQueue, nullptr);
    // 25 is the id of SetGlobalFloat, the command that ran just before the damaged one. The first
    // value is in the sheet and the second is not, which shows that the walk stopped exactly
    // there.
    EXPECT_TRUE(log.Contains("Unknown RenderingCommandBuffer command: 77 (previous command: 25) in damaged"));
    EXPECT_GE(context.properties.FindFloat(FastPropertyName("_Before")), 0);
    EXPECT_LT(context.properties.FindFloat(FastPropertyName("_Shifted")), 0);
    b->CleanupAfterExecution();
}

TEST_F(RenderingCommandBufferTest, ATemporaryTargetIsCreatedClearedAndReturnedToThePool)
{
    BufferHandle b;
    ShaderPassContext context;
    RenderNodeQueue queue(kMemTempAlloc);
    RenderTexture& previous = Make(64, 64);
    ASSERT_TRUE(previous.CreateWithoutSurfaceReuse());
    // Bound beforehand so that the test can tell a restored target from one the commands left
    // active.
    RenderTexture::SetActive(&previous, 0, -1, 0, 0);
    const int32_t name = NameID("_CBTemp");
    RenderTextureDesc desc;
    desc.width = 128;
    desc.height = 64;
    b->RecordGetTemporaryRT(name, desc, 0);
    // The target carries no object id, just the name, so it can be found only through the list
    // entry that GetTemporaryRT adds during the same execution.
    b->RecordSetRenderTarget(RenderCommandFullTarget{0, name, kInstanceIDNone}, 0, -1, 0);
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    b->RecordClearRenderTarget(false, true, red, 1.0f);
    m_Device->ClearCalls();
    b->Execute(context, queue, 0, nullptr, RenderingCommandBuffer::kGraphicsQueue, nullptr);

    ASSERT_EQ(b->GetOwnTempRTs().size(), 1u);
    RenderTexture* temporary = b->GetOwnTempRTs()[0].texture;
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->GetWidth(), 128);
    EXPECT_EQ(temporary->GetSettings().m_FilterMode, 0);
    const auto clears = Calls("Clear");
    ASSERT_EQ(clears.size(), 1u);
    // The arguments are the clear flags, the color, the depth and the stencil. Flag value 1 comes
    // from recording with depth off and color on.
    EXPECT_EQ(clears[0].arguments, "1,(1 0 0 1),1,0") << "colour only, red";
    EXPECT_EQ(RenderTexture::GetActive(0), &previous) << "the target before the execution is active again";
    // Execute does not hand the texture back; it counts as taken until the cleanup below.
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 1);

    // The id is kept because the texture is destroyed later in the test, when its pointer may no
    // longer be used.
    const InstanceID id = temporary->GetInstanceID();
    b->CleanupAfterExecution();
    EXPECT_TRUE(b->GetOwnTempRTs().empty());
    EXPECT_EQ(GetRenderBufferManager().GetFreeCount(), 1);
    // The player loop ages the pool once a frame; the 16th frame destroys the unused texture.
    RegisterCorePlayerLoopCallbacks();
    m_Device->ClearCalls();
    // The expectations come before the call in each pass, so in the last pass, frame 15, the
    // texture has survived 15 updates and the 16th then destroys it.
    for (int32_t frame = 0; frame < 16; ++frame)
    {
        EXPECT_NE(LookUpRegistered(id), nullptr) << frame;
        EXPECT_EQ(m_Device->CountCalls("DestroyRenderSurfacePlatform"), 0u) << frame;
        GetPlayerLoopCallbacks().updateFunctions[kEarlyUpdatePlayerCleanupCachedData]();
    }
    EXPECT_EQ(LookUpRegistered(id), nullptr);
    // Its surfaces went from the device with it.
    EXPECT_GT(m_Device->CountCalls("DestroyRenderSurfacePlatform"), 0u);
    // Unbinds the local target so that no later test starts with it active.
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
}

TEST_F(RenderingCommandBufferTest, KeepStateLeavesTheCommandsTarget)
{
    BufferHandle b;
    ShaderPassContext context;
    RenderNodeQueue queue(kMemTempAlloc);
    RenderTexture& target = Make(64, 64);
    ASSERT_TRUE(target.CreateWithoutSurfaceReuse());
    // Starting from no target means that finding the test's target active afterwards must be the
    // work of the recorded command.
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    b->RecordSetRenderTarget(RenderCommandFullTarget{0, -1, target.GetInstanceID()}, 0, -1, 0);
    // The flag skips Restore, which would otherwise bind the null target again.
    b->Execute(context, queue, RenderingCommandBuffer::kExecuteKeepState, nullptr,
               RenderingCommandBuffer::kGraphicsQueue, nullptr);
    EXPECT_EQ(RenderTexture::GetActive(0), &target);
    b->CleanupAfterExecution();
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
}

TEST_F(RenderingCommandBufferTest, TheRestoredTargetKeepsItsCubeFace)
{
    BufferHandle b;
    ShaderPassContext context;
    RenderNodeQueue queue(kMemTempAlloc);
    RenderTexture& cube = Make(64, 64);
    cube.SetDimension(4);
    ASSERT_TRUE(cube.CreateWithoutSurfaceReuse());
    RenderTexture& target = Make(64, 64);
    ASSERT_TRUE(target.CreateWithoutSurfaceReuse());
    // Face 3 is bound before the run and the command binds a plain target with face -1, so reading
    // 3 afterwards shows that Restore passed on the saved face.
    RenderTexture::SetActive(&cube, 0, 3, 0, 0);
    b->RecordSetRenderTarget(RenderCommandFullTarget{0, -1, target.GetInstanceID()}, 0, -1, 0);
    b->Execute(context, queue, 0, nullptr, RenderingCommandBuffer::kGraphicsQueue, nullptr);
    EXPECT_EQ(RenderTexture::GetActive(0), &cube);
    EXPECT_EQ(m_Device->GetActiveCubemapFace(), 3);
    b->CleanupAfterExecution();
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
}

TEST_F(RenderingCommandBufferTest, AnIndexOutsideItsTableIsReportedOnceAndSkipped)
{
    BufferHandle b;
    ShaderPassContext context;
    RenderNodeQueue queue(kMemTempAlloc);
    b->SetName("bad index");
    // Filled in by hand, since no target id is added to the buffer: its table has 0 entries and
    // index 5 must fail the range check.
    RenderCommandSetRenderTarget record{};
    record.targetIndex = 5;
    record.target = {0, -1};
    record.cubeFace = -1;
    b->AddCommand(kRenderCommandSetRenderTarget, record);
    // The second identical command yields the same message text, which is what lets the test
    // expect a count of 1 for two failures.
    b->AddCommand(kRenderCommandSetRenderTarget, record);
    b->RecordSetGlobalFloat(NameID("_After"), 1.0f);
    LogCapture log;
    m_Device->ClearCalls();
    b->Execute(context, queue, 0, nullptr, RenderingCommandBuffer::kGraphicsQueue, nullptr);
    EXPECT_EQ(log.CountMessage("RenderingCommandBuffer: render target index 5 out of range (0 entries) in command 11 "
                               "of bad index"),
              1u);
    // Neither command bound anything, so the changed flag stayed off and Restore made no binding
    // call either.
    EXPECT_TRUE(Calls("SetRenderTargetsImpl").empty());
    EXPECT_GE(context.properties.FindFloat(FastPropertyName("_After")), 0) << "the walk goes on";
    b->CleanupAfterExecution();
}

TEST_F(RenderingCommandBufferTest, ARandomWriteTargetNeedsRandomWriteAndAShadowModeNeedsAShadowMap)
{
    BufferHandle b;
    ShaderPassContext context;
    RenderNodeQueue queue(kMemTempAlloc);
    RenderTexture& plain = Make(32, 32);
    plain.SetName("Scratch");
    // The texture was made without random write, so the command must log the error that names it.
    // The index comes from AddTargetID and is therefore valid, which keeps this apart from the
    // range check.
    RenderCommandSetRandomWriteTexture randomWrite{1, b->AddTargetID(plain.GetInstanceID())};
    b->AddCommand(kRenderCommandSetRandomWriteTexture, randomWrite);
    RenderCommandSetShadowSamplingMode shadow{b->AddTargetID(plain.GetInstanceID()), {0, -1}, 1};
    b->AddCommand(kRenderCommandSetShadowSamplingMode, shadow);
    // Mode 1 would force the filter to 0 on a shadow map, so a starting value of 2 makes an
    // unwanted change visible.
    plain.SetFilterMode(2);
    LogCapture log;
    b->Execute(context, queue, 0, nullptr, RenderingCommandBuffer::kGraphicsQueue, nullptr);
    EXPECT_TRUE(log.Contains("CommandBuffer: RenderTexture 'Scratch' cannot be used with SetRandomWriteTarget because "
                             "it does not have random write enabled"));
    EXPECT_EQ(plain.GetSettings().m_FilterMode, 2) << "not a shadow map: the mode command does nothing";
    b->CleanupAfterExecution();
}

TEST_F(RenderingCommandBufferTest, AsynchronousQueuesNameTheUnfitCommand)
{
    BufferHandle b;
    ShaderPassContext context;
    RenderNodeQueue queue(kMemTempAlloc);
    b->SetName("async");
    b->RecordSetGlobalFloat(NameID("_Async"), 1.0f);
    LogCapture log;
    // The queue type is passed to Execute directly; 1 is not the graphics queue, so each command
    // is checked for fitness.
    b->Execute(context, queue, 0, nullptr, 1, nullptr);
    // 25 is SetGlobalFloat. 46 is the number of commands, which serves as the previous id when the
    // reported command is the first.
    EXPECT_TRUE(log.Contains("Command buffer async contains at least one command (command type: 25) that is not "
                             "suitable to be executed in async compute: (previous command: 46)"));
    b->CleanupAfterExecution();
}

TEST_F(RenderingCommandBufferTest, AMissingTemporaryTargetWarnsAndTheCommandIsSkipped)
{
    BufferHandle b;
    ShaderPassContext context;
    RenderNodeQueue queue(kMemTempAlloc);
    b->SetName("missing");
    // No GetTemporaryRT was recorded for this name, so the lookup fails, the command returns
    // before binding and there is nothing for Restore to undo.
    b->RecordSetRenderTarget(RenderCommandFullTarget{0, NameID("_NeverGot"), kInstanceIDNone}, 0, -1, 0);
    LogCapture log;
    m_Device->ClearCalls();
    b->Execute(context, queue, 0, nullptr, RenderingCommandBuffer::kGraphicsQueue, nullptr);
    EXPECT_TRUE(log.Contains(
        "CommandBuffer: temporary render texture _NeverGot not found while executing missing (SetRenderTarget)"));
    EXPECT_TRUE(Calls("SetRenderTargetsImpl").empty());
    b->CleanupAfterExecution();
}
TEST_F(RenderingCommandBufferTest, SettingViewAndProjectionTogetherGivesTheirViewProjection)
{
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.5f, 0.5f, 50.0f);
    Matrix4x4f view;
    view.SetTranslate(Vector3f(1.0f, -2.0f, -5.0f));
    struct Case
    {
        bool setProjection;
        bool setView;
    };
    // The pairs cover both matrices, the projection alone and the view alone, because the
    // view-projection is refreshed by a different call when the view is not set.
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}})
    {
        SCOPED_TRACE(testing::Message() << c.setProjection << c.setView);
        // Reset for each case, so a matrix that the command does not set is the identity and not a
        // leftover from the case before.
        m_Device->SetProjectionMatrix(Matrix4x4f::identity);
        m_Device->SetViewMatrix(Matrix4x4f::identity);
        BufferHandle b;
        ShaderPassContext context;
        RenderNodeQueue queue(kMemTempAlloc);
        RenderCommandSetViewProjection record{projection, view, uint8_t(c.setProjection), uint8_t(c.setView)};
        b->AddCommand(kRenderCommandSetViewProjectionMatrices, record);
        // Flags bit 0: the device keeps what the commands left.
        b->Execute(context, queue, 1, nullptr, RenderingCommandBuffer::kGraphicsQueue, nullptr);
        const BuiltinParamValues& values = m_Device->GetBuiltinParamValues();
        Matrix4x4f expected;
        // Both factors are read back from the device and not taken from the matrices above, so the
        // check concerns the product alone, whatever form the device keeps them in.
        MultiplyMatrices4x4(&values.matrices[kShaderMatProj], &values.matrices[kShaderMatView], &expected);
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(values.matrices[kShaderMatViewProj].m_Data[i], expected.m_Data[i]) << i;
        b->CleanupAfterExecution();
    }
}
} // namespace
