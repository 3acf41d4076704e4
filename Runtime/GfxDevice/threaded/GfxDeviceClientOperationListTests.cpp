#include "Runtime/GfxDevice/BuiltinParamValues.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClientTestFixture.h"
#include "Runtime/GfxDevice/threaded/GfxOperationThreads.h"

#include "Platform/System/PlatformThreadIdentity.h"
#include "Runtime/Jobs/JobSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kThreeVertices = 3;

// Every command has an id of its own: the worker dispatches by id and recorded display lists keep
// them, so an id shared or moved would run another command's body on its arguments.
TEST(GfxDeviceOperationThreadTest, EveryCommandHasAnIdOfItsOwnInTheCommandRange)
{
    std::map<int32_t, std::string> owners;
    for (int32_t i = 0; i < static_cast<int32_t>(GfxOperation::Count); ++i)
    {
        const GfxOperationThreadInfo& info = kGfxOperationThreadInfo[i];
        const char* name = kGfxOperationInfo[i].name;
        if (info.thread != GfxOperationThread::Record)
        {
            EXPECT_EQ(info.command, 0) << name;
            EXPECT_FALSE(info.once) << name;
            continue;
        }
        EXPECT_TRUE(owners.emplace(info.command, name).second) << name << " shares " << info.command;
    }
    for (const GfxCommandInfo& info : kGfxStreamCommandInfo)
        EXPECT_TRUE(owners.emplace(info.id, "stream").second) << info.id;
    EXPECT_EQ(owners.size(), std::size(kGfxCommandInfo));
    EXPECT_EQ(owners.begin()->first, kGfxCommandFirst);
    EXPECT_EQ(owners.rbegin()->first, kGfxCommandLast);
    // The ids that steer the stream and end a replay stay where the worker and the stored lists
    // expect them.
    EXPECT_EQ(kGfxCommandFirst, 10001);
    EXPECT_EQ(kGfxCmd_Quit, 10118);
    EXPECT_EQ(kGfxCmd_EndDisplayList, 10130);
    EXPECT_EQ(kGfxCmd_EndStream, 10193);
}

// A recording holding a command that makes or frees an object, or drops a reference, must not be
// kept for replay; every other command may run again.
TEST(GfxDeviceOperationThreadTest, TheCommandsThatMustRunOnceAreTheOnesThatMakeOrFreeOrRelease)
{
    std::vector<std::string> once;
    for (int32_t i = 0; i < static_cast<int32_t>(GfxOperation::Count); ++i)
    {
        if (kGfxOperationThreadInfo[i].once)
        {
            once.push_back(kGfxOperationInfo[i].name);
            EXPECT_TRUE(IsOneShotGfxCommand(kGfxOperationThreadInfo[i].command)) << once.back();
        }
        else if (kGfxOperationThreadInfo[i].command != 0)
        {
            EXPECT_FALSE(IsOneShotGfxCommand(kGfxOperationThreadInfo[i].command)) << kGfxOperationInfo[i].name;
        }
    }
    std::sort(once.begin(), once.end());
    const std::vector<std::string> expected = {"AllocRenderSurface",
                                               "CreateAsyncReadbackData",
                                               "CreateBuffer",
                                               "CreateComputeConstantBuffers",
                                               "CreateGPUSkinPoseBuffer",
                                               "DeallocRenderSurface",
                                               "DeleteAsyncReadbackData",
                                               "DeleteBuffer",
                                               "DeleteGPUSkinPoseBuffer",
                                               "DeleteTexture",
                                               "DestroyComputeConstantBuffers",
                                               "DestroyComputeProgram",
                                               "FreeBufferID",
                                               "FreeTextureID",
                                               "InsertGPUFenceRecord",
                                               "QueueAsyncReadback",
                                               "ReleaseAsyncCommandArg",
                                               "ReleaseSharedMeshData",
                                               "ReleaseSharedTextureData",
                                               "UpdateConstantBuffersAndFree",
                                               "WaitOnGPUFenceRecord"};
    EXPECT_EQ(once, expected);
    EXPECT_TRUE(IsOneShotGfxCommand(kGfxCmd_DynamicVBOReleaseChunk));
    for (int32_t id : std::initializer_list<int32_t>{kGfxCmd_DynamicVBODrawChunk, kGfxCmd_CallDisplayList,
                                                     kGfxCmd_EndDisplayList, kGfxCmd_Quit, kGfxCmd_RunStream,
                                                     kGfxCmd_EndStream, kGfxCommandFirst - 1, kGfxCommandLast + 1})
        EXPECT_FALSE(IsOneShotGfxCommand(id)) << id;
}

// Only operations without an effect to order reach the real device on the calling thread: every
// direct one answers something, except the surface hook the client itself calls before it writes
// the creation command.
TEST(GfxDeviceOperationThreadTest, AnOperationWithoutAResultIsDirectOnlyForTheSurfaceHook)
{
    std::vector<std::string> directWithoutResult;
    for (int32_t i = 0; i < static_cast<int32_t>(GfxOperation::Count); ++i)
    {
        if (kGfxOperationThreadInfo[i].thread == GfxOperationThread::Direct &&
            kGfxOperationInfo[i].call == GfxOperationCall::Async)
            directWithoutResult.push_back(kGfxOperationInfo[i].name);
    }
    EXPECT_EQ(directWithoutResult, (std::vector<std::string>{"BeforeRenderSurfaceCreation"}));
}

// Remembers the thread each of the operations that used to bypass the command stream ran on.
class ThreadNotingDevice : public RecordingGfxDevice
{
  public:
    // Every owner the device was given; the render thread is the one that is not the main thread.
    void SetOwnerThread(Platform::ThreadId thread) override
    {
        owners.push_back(thread);
        if (thread != mainThread)
            renderThread = thread;
    }
    void FreeTextureID(TextureID) override { Note("FreeTextureID"); }
    void FreeBufferID(int32_t) override { Note("FreeBufferID"); }
    void RestoreTransformState(const GfxTransformState& state) override
    {
        RecordingGfxDevice::RestoreTransformState(state);
        Note("RestoreTransformState");
    }
    void ReservedAction1() override { Note("ReservedAction1"); }
    void ReservedAction2() override { Note("ReservedAction2"); }
    void ReservedAction3() override { Note("ReservedAction3"); }
    void ReservedAction4() override { Note("ReservedAction4"); }
    void ReservedAction5() override { Note("ReservedAction5"); }
    void ReservedAction6() override { Note("ReservedAction6"); }
    void SetActiveTier(int32_t) override { Note("SetActiveTier"); }
    void AfterDrawCall() override { Note("AfterDrawCall"); }
    void ExecuteAsync(int32_t, GfxDeviceAsyncCommandFunction, GfxDeviceAsyncCommandArg**, const void*,
                      JobFence&) override
    {
        Note("ExecuteAsync");
    }
    void DrawNullGeometry(int32_t, int32_t vertexCount, int32_t) override
    {
        Note("DrawNullGeometry " + std::to_string(vertexCount));
    }

    void Note(const std::string& operation)
    {
        threads[operation] = Platform::GetCurrentThreadId();
        ++counts[operation];
    }

    const Platform::ThreadId mainThread = Platform::GetCurrentThreadId();
    Platform::ThreadId renderThread{};
    std::vector<Platform::ThreadId> owners;
    // Written by the render thread; read by the test after the client's drain.
    std::map<std::string, Platform::ThreadId> threads;
    std::map<std::string, int32_t> counts;
};

class GfxDeviceClientOperationThreadTest : public GfxDeviceClientTest
{
  protected:
    void SetUp() override
    {
        GfxDeviceClientTest::SetUp();
        SetRealGfxDeviceCreator(kGfxRendererMetal, &CreateRecordingDevice<ThreadNotingDevice>);
    }
    ThreadNotingDevice& Noting() { return static_cast<ThreadNotingDevice&>(Real()); }
};

TEST_F(GfxDeviceClientOperationThreadTest, OperationsThatWereDirectNowRunOnTheRenderThread)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    device.FreeTextureID(TextureID(7));
    device.FreeBufferID(9);
    GfxTransformState state{};
    InitBuiltinParamValues(state.builtins);
    state.worldMatrix.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    device.RestoreTransformState(state);
    device.ReservedAction1();
    device.ReservedAction2();
    device.ReservedAction3();
    device.ReservedAction4();
    device.ReservedAction5();
    device.ReservedAction6();
    Drain();
    const ThreadNotingDevice& real = Noting();
    ASSERT_NE(real.renderThread, Platform::ThreadId{});
    const std::vector<std::string> expected = {"FreeBufferID",    "FreeTextureID",   "ReservedAction1",
                                               "ReservedAction2", "ReservedAction3", "ReservedAction4",
                                               "ReservedAction5", "ReservedAction6", "RestoreTransformState"};
    std::vector<std::string> ran;
    for (const auto& [operation, thread] : real.threads)
    {
        ran.push_back(operation);
        EXPECT_EQ(thread, real.renderThread) << operation;
    }
    EXPECT_EQ(ran, expected);
    // Both the client's mirror and the real device hold the restored matrix.
    EXPECT_EQ(device.GetWorldMatrix(), state.worldMatrix);
    EXPECT_EQ(real.GetWorldMatrix(), state.worldMatrix);
    Resume();
}

TEST_F(GfxDeviceClientOperationThreadTest, TheClientsOwnOperationsDoNotReachTheRealDevice)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    const Platform::ThreadId stranger = static_cast<Platform::ThreadId>(12345);
    device.SetOwnerThread(stranger);
    device.SetActiveTier(1);
    device.AfterDrawCall();
    Drain();
    EXPECT_EQ(std::count(Noting().owners.begin(), Noting().owners.end(), stranger), 0);
    EXPECT_TRUE(Noting().threads.empty());
    Resume();
}

// The functions of ExecuteAsync see the client as their device (one job) or a job client of it
// (each of several jobs its own), so what they draw is recorded and drawn by the render thread.
TEST_F(GfxDeviceClientOperationThreadTest, ExecuteAsyncRunsTheFunctionsOverTheClient)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    GfxDeviceAsyncCommandArg only;
    GfxDeviceAsyncCommandArg first;
    GfxDeviceAsyncCommandArg second;
    GfxDeviceAsyncCommandArg* one[1] = {&only};
    GfxDeviceAsyncCommandArg* args[2] = {&first, &second};
    const GfxDeviceAsyncCommandFunction draw = [](GfxDeviceAsyncCommandArg* arg, const void* userData)
    { arg->device->DrawNullGeometry(0, *static_cast<const int32_t*>(userData), 1); };
    JobFence none;
    device.ExecuteAsync(1, draw, one, &kThreeVertices, none);
    device.ExecuteAsync(2, draw, args, &kThreeVertices, none);
    Drain();
    EXPECT_EQ(only.device, &device);
    for (GfxDeviceAsyncCommandArg* arg : args)
    {
        auto* job = dynamic_cast<GfxDeviceClient*>(arg->device);
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(job->GetJobParent(), &device);
    }
    EXPECT_NE(first.device, second.device);
    const ThreadNotingDevice& real = Noting();
    EXPECT_EQ(real.threads.count("ExecuteAsync"), 0u);
    ASSERT_EQ(real.threads.count("DrawNullGeometry 3"), 1u);
    ASSERT_NE(real.renderThread, Platform::ThreadId{});
    EXPECT_EQ(real.threads.at("DrawNullGeometry 3"), real.renderThread);
    Resume();
}
// Freeing an id twice would hand it out twice: a recording that frees one runs once and gives no
// list.
TEST_F(GfxDeviceClientOperationThreadTest, AFreedIdMakesARecordingRunOnce)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    ASSERT_TRUE(device.BeginRecording());
    device.FreeTextureID(TextureID(4));
    device.FreeBufferID(5);
    GfxDisplayList* list = nullptr;
    EXPECT_FALSE(device.EndRecording(&list, nullptr));
    EXPECT_EQ(list, nullptr);
    Drain();
    EXPECT_EQ(Noting().counts, (std::map<std::string, int32_t>{{"FreeBufferID", 1}, {"FreeTextureID", 1}}));
    EXPECT_EQ(Noting().threads.at("FreeTextureID"), Noting().renderThread);
    Resume();
}
} // namespace
