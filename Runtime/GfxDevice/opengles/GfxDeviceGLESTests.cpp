// The OpenGL ES device's life on Mesa: creation per renderer and level, the creation log, frames,
// plug-in boundaries, contexts, lost-context recovery and teardown.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "Platform/EGL/EGLContextGL.h"
#include "Runtime/GfxDevice/FramePresent.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsPluginInterface.h"
#include "Runtime/GfxDevice/InstancingProps.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferPoolGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaGfxDeviceGLES.h"
#include "Runtime/Graphics/ScreenManager/GLES/GLESPlatformBridges.h"
#include "Runtime/TestSupport/AssertDeathTest.h"
#include "Runtime/TestSupport/ConsoleCapture.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/CommandLine.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace GfxDeviceGLESTests
{

namespace
{
// Cuts the creation line out of captured console text, from its marker through the closing
// newline. Text without the marker gives an empty string, which the failed-creation test reads as
// proof that no device was announced.
std::string CreationLine(const std::string& console)
{
    const size_t start = console.find("OPENGL LOG: Creating OpenGL");
    // The added 1 keeps the newline: a marker at 10 and a newline at 60 give a length of 51,
    // covering positions 10 to 60.
    return start == std::string::npos ? std::string() : console.substr(start, console.find('\n', start) - start + 1);
}

// The shell's API number steers the level for the ES 3.x renderer, while the ES 2.0 renderer stays
// at ES 2.0 even when the shell says 3.
TEST(GfxDeviceGLES, RequestedLevelFollowsRendererAndShellAPI)
{
    EXPECT_EQ(GetRequestedContextLevelGLES(kGfxRendererOpenGLES20, 3), kGLContextLevelES20);
    EXPECT_EQ(GetRequestedContextLevelGLES(kGfxRendererOpenGLES3x, 2), kGLContextLevelES20);
    EXPECT_EQ(GetRequestedContextLevelGLES(kGfxRendererOpenGLES3x, 3), kGLContextLevelES30);
    EXPECT_EQ(GetRequestedContextLevelGLES(kGfxRendererOpenGLES3x, 4), kGLContextLevelES31);
    EXPECT_EQ(GetRequestedContextLevelGLES(kGfxRendererOpenGLES3x, 5), kGLContextLevelES31AEP);
    // A number beyond the table's last entry lands on the highest ES level instead of being
    // refused: 9 gives the same answer as 5.
    EXPECT_EQ(GetRequestedContextLevelGLES(kGfxRendererOpenGLES3x, 9), kGLContextLevelES31AEP);
    EXPECT_EQ(GetRequestedContextLevelGLES(kGfxRendererOpenGLCore, 3), kGLContextLevelGL45);
    EXPECT_EQ(GetRequestedContextLevelGLES(kGfxRendererMetal, 3), kGLContextLevelNone);
}

// Names begin with a space and are compared in full. Clamping changes the ES names checked here
// but leaves level 0 as it is.
TEST(GfxDeviceGLES, LevelNamesHaveAClampedForm)
{
    EXPECT_STREQ(GetContextLevelName(0), " <OpenGL>");
    EXPECT_STREQ(GetContextLevelName(2), " <OpenGL ES 3.0>");
    EXPECT_STREQ(GetContextLevelName(12), " <OpenGL 4.5>");
    const char* const arguments[] = {"player", "-force-clamped"};
    ParseCommandLineFlags(2, arguments);
    EXPECT_STREQ(GetContextLevelName(0), " <OpenGL>");
    EXPECT_STREQ(GetContextLevelName(2), " <OpenGL ES 3.0 (no extensions)>");
    EXPECT_STREQ(GetContextLevelName(4), " <OpenGL ES 3.1 AEP (no extensions)>");
    // The parsed flags are process-wide, so a command line without the flag is parsed last;
    // otherwise later tests would read clamped names.
    const char* const none[] = {"player"};
    ParseCommandLineFlags(1, none);
}

// One row of the creation test: the first two fields are what is asked for, the rest is what the
// running device must report.
struct CreationCase
{
    GfxDeviceRenderer renderer;
    int32_t shellAPI;
    int32_t level;
    // Can differ from the renderer asked for: OpenGLES3x with shell API 2 ends as OpenGLES20,
    // because the level reached decides what the device reports.
    GfxDeviceRenderer finalRenderer;
    // A prefix rather than the whole line. The ES 2.0 rows stop before the version number, so they
    // accept whichever version is printed there.
    const char* lineStart;
    const char* levelName;
    // ES 2.0 has no uniform buffers, so it draws no instances.
    bool instancing;
};

class GfxDeviceGLESCreationTest : public ::testing::TestWithParam<CreationCase>
{
};

// Starts a device for the row, then compares its level, renderer and log line, and the instancing
// globals derived from its capabilities.
TEST_P(GfxDeviceGLESCreationTest, RunsAtTheLevelAndLogsIt)
{
    const CreationCase& c = GetParam();
    // Has to exist before Start, since the creation line is printed while the device is being
    // made.
    ConsoleCapture console;
    MesaGfxDeviceGLES mesa;
    ASSERT_TRUE(mesa.Start(c.renderer, c.shellAPI));
    EXPECT_EQ(mesa.device->GetContextLevel(), c.level);
    EXPECT_EQ(mesa.device->GetRenderer(), c.finalRenderer);
    const std::string line = CreationLine(console.GetText());
    // Searching backwards from position 0 can match nowhere but at 0, so a result of 0 means that
    // the line starts with the expected text.
    EXPECT_EQ(line.rfind(c.lineStart, 0), 0u) << line;
    // The level name brings its own leading space, so the finished line has two spaces after
    // "Context level".
    EXPECT_NE(line.find(std::string("Context level ") + c.levelName + " ; Context handle "), std::string::npos) << line;
    EXPECT_EQ(mesa.device->GetDefaultRTFormat(), 0);
    EXPECT_EQ(mesa.device->GetDefaultHDRRTFormat(), 2);
    // The default vertex buffers exist after Init.
    uint32_t stride = 0;
    EXPECT_NE(mesa.device->GetDefaultVertexBuffer(0, 1, stride), nullptr);
    EXPECT_NE(mesa.device->GetDefaultVertexBuffer(1, 1, stride), nullptr);
    // The instancing the render loops and particles use is the probe's capability bit.
    InitInstancingCapabilities();
    EXPECT_EQ(IsInstancingEnabled(), c.instancing);
    // The buffer size is nonzero exactly when instancing is on; the ES 2.0 rows expect 0.
    EXPECT_EQ(GetMaxInstancingBufferSize() != 0, c.instancing);
    mesa.Stop();
    // Computed again once the device has stopped, so the global instancing answer does not carry
    // this row's result into the next test.
    InitInstancingCapabilities();
}

// ES 2.0 is reached in two ways, by a shell API of 2 under the ES 3.x renderer and by asking for
// the ES 2.0 renderer outright. Both must end in the same state.
INSTANTIATE_TEST_SUITE_P(
    Levels, GfxDeviceGLESCreationTest,
    ::testing::Values(CreationCase{kGfxRendererOpenGLES3x, 3, kGLContextLevelES30, kGfxRendererOpenGLES3x,
                                   "OPENGL LOG: Creating OpenGL ES 3.2 graphics device", " <OpenGL ES 3.0>", true},
                      CreationCase{kGfxRendererOpenGLES3x, 2, kGLContextLevelES20, kGfxRendererOpenGLES20,
                                   "OPENGL LOG: Creating OpenGL ES ", " <OpenGL ES 2.0>", false},
                      CreationCase{kGfxRendererOpenGLES20, 3, kGLContextLevelES20, kGfxRendererOpenGLES20,
                                   "OPENGL LOG: Creating OpenGL ES ", " <OpenGL ES 2.0>", false},
                      CreationCase{kGfxRendererOpenGLCore, 3, kGLContextLevelGL45, kGfxRendererOpenGLCore,
                                   "OPENGL LOG: Creating OpenGL 4.5 graphics device", " <OpenGL 4.5>", true}));

// Checks that the flag reaches the logged level name of a real device, not just the name lookup.
TEST(GfxDeviceGLES, ForceClampedNamesTheLevelWithoutExtensions)
{
    const char* const arguments[] = {"player", "-force-clamped"};
    ParseCommandLineFlags(2, arguments);
    ConsoleCapture console;
    MesaGfxDeviceGLES mesa;
    // The result is kept and asserted after the flags are restored: a failing ASSERT returns from
    // the test at once and would leave the clamp switched on.
    const bool started = mesa.Start();
    const char* const none[] = {"player"};
    ParseCommandLineFlags(1, none);
    ASSERT_TRUE(started);
    EXPECT_NE(CreationLine(console.GetText()).find(" <OpenGL ES 3.0 (no extensions)>"), std::string::npos);
}

TEST(GfxDeviceGLES, ScriptedES30DriverAskedForLevel4RunsAtLevel2)
{
    // This test builds its device by hand, so it also prepares the capabilities and the texture-id
    // map itself and removes them at the end in reverse order.
    CleanupGraphicsCaps();
    CreateTextureIdMap();
    ScriptedGLDriver driver;
    driver.SetForwarding(true);
    // The string and the two integers have to tell the same story, 3.0, because a version can be
    // read from either source.
    driver.SetString(GL_VERSION, "OpenGL ES 3.0 Scripted");
    driver.SetInteger(GL_MAJOR_VERSION, 3);
    driver.SetInteger(GL_MINOR_VERSION, 0);
    ConsoleCapture console;
    {
        // The inner scope destroys the device before the texture-id map and the capabilities are
        // taken down below.
        GfxDeviceGLES device;
        ASSERT_TRUE(device.Init(kGLContextLevelES31AEP, ScriptedGLDriver::Lookup));
        EXPECT_EQ(device.GetContextLevel(), kGLContextLevelES30);
        EXPECT_EQ(device.GetRenderer(), kGfxRendererOpenGLES3x);
        const std::string line = CreationLine(console.GetText());
        EXPECT_EQ(
            line.rfind("OPENGL LOG: Creating OpenGL ES 3.0 graphics device ; Context level  <OpenGL ES 3.0> ;", 0), 0u)
            << line;
    }
    DestroyTextureIdMap();
    CleanupGraphicsCaps();
}

// A failed creation must return null and leave nothing behind: no log line and no global call
// layer.
TEST(GfxDeviceGLES, InitFailsWithoutAMasterContextAndNoDeviceIsMade)
{
    CleanupGraphicsCaps();
    CreateTextureIdMap();
    EGLSetUnavailableForTesting(true);
    ConsoleCapture console;
    GfxDevice* device = CreateGfxDeviceGLES(kGfxRendererOpenGLES3x);
    // EGL is made available again before the first expectation, so a failure below cannot affect
    // later tests.
    EGLSetUnavailableForTesting(false);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(CreationLine(console.GetText()), "");
    // A pointer left here would refer to the call layer of a device that nobody received.
    EXPECT_EQ(gCallLayerGLES, nullptr);
    DestroyTextureIdMap();
    CleanupGraphicsCaps();
}

// Goes through the generic factory: registration installs the creators, and the shell's query is
// consulted when a device is made.
TEST(GfxDeviceGLES, CreateRealGfxDeviceMakesTheGLESDeviceForItsRenderersAtTheShellsRenderingAPI)
{
    RegisterGfxDeviceGLES();
    struct Case
    {
        ShellRenderingAPIQuery query;
        int32_t level;
    };
    // Without a query the device follows API 3; with one, the API the shell selected.
    const Case cases[] = {{nullptr, kGLContextLevelES30},
                          {[] { return int32_t{2}; }, kGLContextLevelES20},
                          {[] { return int32_t{3}; }, kGLContextLevelES30}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        SetShellRenderingAPIQuery(c.query);
        // Capabilities and map are rebuilt for each row, so the level found for one row cannot
        // influence the next.
        CleanupGraphicsCaps();
        CreateTextureIdMap();
        GfxDevice* device = CreateRealGfxDevice(kGfxRendererOpenGLES3x);
        ASSERT_NE(device, nullptr);
        // The type is proven with dynamic_cast first, which makes the static_cast on the next line
        // valid.
        ASSERT_NE(dynamic_cast<GfxDeviceGLES*>(device), nullptr);
        EXPECT_EQ(static_cast<GfxDeviceGLES*>(device)->GetContextLevel(), c.level);
        // The caller owns the device the factory returns. It is deleted while the texture-id map
        // still exists.
        VORUN_DELETE(device, kMemGfxDevice);
        DestroyTextureIdMap();
    }
    // Query and creators are process-wide; they are put back to null so that later tests do not
    // pick up this registration.
    SetShellRenderingAPIQuery(nullptr);
    for (GfxDeviceRenderer renderer : {kGfxRendererOpenGLES20, kGfxRendererOpenGLES3x, kGfxRendererOpenGLCore})
        SetRealGfxDeviceCreator(renderer, nullptr);
    CleanupGraphicsCaps();
}

// The present hook is a plain function with no user data, so what it receives is gathered in a
// global. The statistics are copied, which lets the test read them after the hook has returned.
std::vector<VorunFrameStats> g_Presented;
void RecordPresent(const VorunFrameStats* stats) { g_Presented.push_back(*stats); }

// Gives each test a freshly started device. A failed ASSERT in SetUp makes the framework skip the
// test body, so Device() is not dereferenced without one.
class GfxDeviceGLESMesaTest : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(m_Mesa.Start()); }
    GfxDeviceGLES& Device() { return *m_Mesa.device; }
    MesaGfxDeviceGLES m_Mesa;
};

// Follows one frame from BeginFrame to the present hook, checking the target request, the pool's
// frame counter and the statistics on the way.
TEST_F(GfxDeviceGLESMesaTest, FramesRequestTheBackBufferFenceThePoolAndPresent)
{
    g_Presented.clear();
    SetFramePresentHook(&RecordPresent);
    m_Mesa.Record();
    const uint32_t frameBefore = DataBufferPoolGLES::Get().GetCurrentFrame();
    Device().BeginFrame();
    EXPECT_TRUE(Device().IsInsideFrame());
    const FramebufferGLES& framebuffer = Device().GetFramebuffer();
    // Compared by address, because the request names the framebuffer's own back buffer record and
    // not a copy of it.
    EXPECT_EQ(framebuffer.GetRequestedSetup().color[0], &Device().GetFramebuffer().GetBackBufferColor());
    // With a don't-care load, a frame cannot count on finding the previous frame's pixels in the
    // back buffer.
    EXPECT_EQ(framebuffer.GetRequestedSetup().colorLoadAction[0], kLoadActionDontCare);
    EXPECT_EQ(framebuffer.GetRequestedSetup().depthLoadAction, kLoadActionDontCare);
    // A marker value: the 7 has to survive EndFrame and turn up in the statistics handed to the
    // present hook.
    Device().GetFrameStats().draw.drawCalls = 7;
    Device().EndFrame();
    EXPECT_FALSE(Device().IsInsideFrame());
    EXPECT_EQ(DataBufferPoolGLES::Get().GetCurrentFrame(), frameBefore + 1);
    // One frame costs one fence, matching the single step of the pool's frame counter.
    EXPECT_EQ(m_Mesa.driver->CountCalls("glFenceSync"), 1u);
    Device().PresentFrame();
    // Unhooked before the ASSERT, which could otherwise return with the hook still installed.
    SetFramePresentHook(nullptr);
    ASSERT_EQ(g_Presented.size(), 1u);
    EXPECT_EQ(g_Presented[0].drawCalls, 7);
}

// Runs the plug-in boundary twice, first with a GL error left behind and then without one.
TEST_F(GfxDeviceGLESMesaTest, PluginErrorsAreReportedAndStateIsAlwaysInvalidatedAfter)
{
    LogCapture log;
    m_Mesa.Record();
    Device().BeforePluginRender();
    // A plug-in leaves an error behind: an invalid enum.
    Device().GetCallLayer().GL().glEnable(0x1234);
    // Dropping the calls recorded so far makes the count below belong to AfterPluginRender alone.
    m_Mesa.driver->ClearCalls();
    Device().AfterPluginRender();
    bool reported = false;
    for (const CapturedLogEntry& entry : log.GetEntries())
        reported = reported || entry.message.find("OPENGL NATIVE PLUG-IN ERROR") != std::string::npos;
    EXPECT_TRUE(reported);
    // The full invalidation resets the context's state, with or without an error.
    EXPECT_GT(m_Mesa.driver->CountCalls("glStencilFuncSeparate"), 0u);
    m_Mesa.driver->ClearCalls();
    // No error is planted this time. State must be restated regardless, since a plug-in can change
    // GL state without raising an error.
    Device().AfterPluginRender();
    EXPECT_GT(m_Mesa.driver->CountCalls("glStencilFuncSeparate"), 0u);
    // The plug-in may have bound a framebuffer of its own, so the device has to bind its target
    // again before drawing.
    EXPECT_TRUE(Device().GetFramebuffer().IsBindPending());
}

// Framebuffer and vertex array objects are not shared between GL contexts, so a context seen for
// the first time needs its own record holding both.
TEST_F(GfxDeviceGLESMesaTest, APlugInContextGetsItsOwnRecordAndSwitchingBackCreatesNothing)
{
    ContextMapGLES& contexts = *Device().GetContextMap();
    ASSERT_EQ(contexts.GetRecordCount(), 1u);
    ContextRecordGLES* master = contexts.GetMasterRecord();
    std::string error;
    const EGLContextGL* shared = nullptr;
    auto plugin = EGLContextGL::Create(EGLContextAPI::kOpenGLES3, 4, 4, shared, error);
    ASSERT_NE(plugin, nullptr) << error;
    // The context is made current before the device hears of it, because GL objects are created in
    // whichever context is current.
    ASSERT_TRUE(plugin->MakeCurrent());
    Device().SetActiveContext(reinterpret_cast<void*>(plugin->GetNativeId()));
    EXPECT_EQ(contexts.GetRecordCount(), 2u);
    ContextRecordGLES* record = contexts.GetCurrentRecord();
    EXPECT_NE(record, master);
    // The record's framebuffer cache holds only its back buffer.
    EXPECT_EQ(record->framebuffer.GetCachedFramebufferCount(), 1u);
    if (GetGraphicsCaps().gles.hasIndirectBuffers)
    {
        EXPECT_NE(record->vertexArray.name, 0u);
    }

    ASSERT_TRUE(MakeMainContextCurrent());
    Device().SetActiveContext(reinterpret_cast<void*>(ContextMapGLES::kMainContext));
    // The plug-in's record is kept, so the count stays at 2, and the record in use is the very one
    // read at the start.
    EXPECT_EQ(contexts.GetRecordCount(), 2u);
    EXPECT_EQ(contexts.GetCurrentRecord(), master);
}

// A framebuffer object can be deleted only in the context that owns it, so destroying its surface
// elsewhere has to defer the deletion.
TEST_F(GfxDeviceGLESMesaTest, ASurfaceDestroyedWhileAnotherContextTargetsItIsPurgedThere)
{
    ContextMapGLES& contexts = *Device().GetContextMap();
    std::string error;
    auto plugin = EGLContextGL::Create(EGLContextAPI::kOpenGLES3, 4, 4, nullptr, error);
    ASSERT_NE(plugin, nullptr) << error;
    ASSERT_TRUE(plugin->MakeCurrent());
    Device().SetActiveContext(reinterpret_cast<void*>(plugin->GetNativeId()));
    ContextRecordGLES* other = contexts.GetCurrentRecord();
    RenderSurfaceHandle color = Device().CreateRenderColorSurface(TextureID(900), 16, 16, 1, 1, 2, 8, 0);
    GfxRenderTargetSetup setup;
    InitRenderTargetSetup(setup, color.object, nullptr);
    Device().SetRenderTargets(setup);
    // Two entries: the back buffer and the framebuffer for the new color surface.
    EXPECT_EQ(other->framebuffer.GetCachedFramebufferCount(), 2u);

    ASSERT_TRUE(MakeMainContextCurrent());
    Device().SetActiveContext(reinterpret_cast<void*>(ContextMapGLES::kMainContext));
    Device().DestroyRenderSurface(color);
    // The plug-in context keeps its framebuffer until it is current again.
    EXPECT_EQ(other->framebuffer.GetCachedFramebufferCount(), 2u);
    // The request is dropped at once even though the deletion waits; otherwise the other context
    // would still point at a destroyed surface.
    EXPECT_EQ(other->framebuffer.GetRequestedSetup().colorCount, 0);
    ASSERT_TRUE(plugin->MakeCurrent());
    Device().SetActiveContext(reinterpret_cast<void*>(plugin->GetNativeId()));
    // Returning to the context runs the postponed purge, which leaves the back buffer's entry and
    // an empty queue.
    EXPECT_EQ(other->framebuffer.GetCachedFramebufferCount(), 1u);
    EXPECT_EQ(other->framebuffer.GetDeferredPurgeCount(), 0u);
    // The main context is current again before the local plug-in context goes out of scope and the
    // fixture shuts the device down.
    ASSERT_TRUE(MakeMainContextCurrent());
    Device().SetActiveContext(reinterpret_cast<void*>(ContextMapGLES::kMainContext));
}

// Goes through three answers to the loss query: it fails, it reports a loss, and it reports none.
// Just the failed query makes HandleInvalidState return false.
TEST_F(GfxDeviceGLESMesaTest, LostContextRecoveryRunsItsSequenceAndAFailedQueryTouchesNothing)
{
    GfxBufferDesc desc{};
    desc.size = 256;
    desc.target = kGfxBufferTargetVertex;
    desc.usageMode = 1;
    GfxBuffer* buffer = Device().CreateBuffer(desc, nullptr, 0);
    Device().DeleteBuffer(buffer);
    // The deleted buffer waits in the pool for reuse. This one free entry shows below whether
    // recovery touched the pool.
    ASSERT_EQ(DataBufferPoolGLES::Get().GetFreeCount(1), 1u);

    m_Mesa.Record();
    EGLSetContextLossForTesting(EGLContextLossForTesting::kQueryFails);
    EXPECT_FALSE(Device().HandleInvalidState());
    // Without a reliable answer no GL call may be made, and the pool keeps its entry.
    EXPECT_TRUE(m_Mesa.driver->GetCalls().empty());
    EXPECT_EQ(DataBufferPoolGLES::Get().GetFreeCount(1), 1u);

    LogCapture log;
    EGLSetContextLossForTesting(EGLContextLossForTesting::kLost);
    EXPECT_TRUE(Device().HandleInvalidState());
    EGLSetContextLossForTesting(EGLContextLossForTesting::kNone);
    // The pool forgot its buffers without deleting their dead names.
    EXPECT_EQ(DataBufferPoolGLES::Get().GetFreeCount(1), 0u);
    // The names died with the old context. Deleting them in a new one could hit unrelated objects
    // that were given the same numbers.
    EXPECT_EQ(m_Mesa.driver->CountCalls("glDeleteBuffers"), 0u);
    EXPECT_TRUE(log.Contains("Cannot reload shaders on this platform"));
    // The master's framebuffer cache was emptied and it is current again.
    ASSERT_NE(Device().GetContextMap()->GetCurrentRecord(), nullptr);
    // Allows 0 or 1, as the back buffer's entry may or may not have been made again by now.
    EXPECT_LE(Device().GetFramebuffer().GetCachedFramebufferCount(), 1u);
    EXPECT_TRUE(Device().GetFramebuffer().IsBindPending());

    m_Mesa.driver->ClearCalls();
    // With the context intact the call still succeeds and still restates the state.
    EXPECT_TRUE(Device().HandleInvalidState());
    EXPECT_GT(m_Mesa.driver->CountCalls("glStencilFuncSeparate"), 0u);
}

// An EGL context can be current on just one thread at a time, so the giving thread must release it
// before the taking thread acquires it.
TEST_F(GfxDeviceGLESMesaTest, ThreadOwnershipMovesTheMasterContextToTheTakingThread)
{
    const uint64_t master = EGLGetCurrentContextId();
    ASSERT_NE(master, kEGLNoContextId);
    Device().ReleaseThreadOwnership();
    EXPECT_EQ(EGLGetCurrentContextId(), kEGLNoContextId);

    uint64_t onRenderThread = kEGLNoContextId;
    uint64_t afterRelease = 0;
    std::array<uint8_t, 4> pixel{};
    // The thread stores its findings in locals, and join makes them readable here, so the
    // expectations run on the test's own thread.
    std::thread renderThread(
        [&]
        {
            Device().AcquireThreadOwnership();
            onRenderThread = EGLGetCurrentContextId();
            const GLEntryPointsGLES& gl = Device().GetCallLayer().GL();
            // Clearing to green and reading one pixel proves that the context really works on this
            // thread: 0, 1, 0, 1 comes back as 0, 255, 0, 255.
            gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
            gl.glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
            gl.glClear(GL_COLOR_BUFFER_BIT);
            gl.glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
            // Must happen before the thread ends, or the main thread could not take the context
            // back below.
            Device().ReleaseThreadOwnership();
            afterRelease = EGLGetCurrentContextId();
        });
    renderThread.join();
    EXPECT_EQ(onRenderThread, master);
    EXPECT_EQ(afterRelease, kEGLNoContextId);
    EXPECT_EQ(pixel, (std::array<uint8_t, 4>{0, 255, 0, 255}));

    Device().AcquireThreadOwnership();
    EXPECT_EQ(EGLGetCurrentContextId(), master);
    // The thread bound a framebuffer and set a clear color through raw entry points, past the
    // device's state tracking, so the tracked state is discarded.
    Device().InvalidateState();
}

// Counts by event type: starting a device raises entry 0 and stopping it raises entry 1.
int32_t g_DeviceEvents[2] = {0, 0};
void CountDeviceEvent(int32_t eventType)
{
    // Other event types are ignored, which also keeps the index inside the two-entry array.
    if (eventType == 0 || eventType == 1)
        ++g_DeviceEvents[eventType];
}

// Gives the device some resources, stops it, and checks that the plug-in was told and the global
// pointers are null.
TEST(GfxDeviceGLES, TeardownNotifiesPlugInsAndReleasesEverything)
{
    GetGraphicsPluginInterface().AddDeviceEventCallback(&CountDeviceEvent);
    g_DeviceEvents[0] = g_DeviceEvents[1] = 0;
    {
        MesaGfxDeviceGLES mesa;
        ASSERT_TRUE(mesa.Start());
        EXPECT_EQ(g_DeviceEvents[0], 1);
        EXPECT_EQ(GetGraphicsPluginInterface().GetRendererCode(), kGfxRendererOpenGLES3x);
        GfxBufferDesc desc{};
        desc.size = 64;
        desc.target = kGfxBufferTargetIndex;
        // Neither this buffer nor the constant buffer is deleted by the test, so teardown has to
        // deal with resources that are still alive.
        mesa.device->CreateBuffer(desc, nullptr, 0);
        mesa.device->UpdateConstantBuffer(5, nullptr, 16);
        RenderSurfaceHandle color = mesa.device->CreateRenderColorSurface(TextureID(901), 8, 8, 1, 1, 2, 8, 0);
        mesa.device->DestroyRenderSurface(color);
        mesa.Record();
        // Stopped explicitly, so the shutdown event can be counted while the callback is still
        // registered.
        mesa.Stop();
        EXPECT_EQ(g_DeviceEvents[1], 1);
    }
    GetGraphicsPluginInterface().RemoveDeviceEventCallback(&CountDeviceEvent);
    EXPECT_EQ(DataBufferPoolGLES::GetIfExists(), nullptr);
    EXPECT_EQ(gCallLayerGLES, nullptr);
    EXPECT_EQ(gDeviceStateGLES, nullptr);
}

// One operation from each part of the device, called off the render thread.
struct OffThreadOperation
{
    // Printed when the expectation fails, since the loop would otherwise not show which operation
    // did not abort.
    const char* name;
    std::function<void(GfxDeviceGLES&)> call;
};

using GfxDeviceGLESMesaDeathTest = GfxDeviceGLESMesaTest;

// Each call runs in a child process, so the abort leaves this process and its device intact for
// the next operation.
TEST_F(GfxDeviceGLESMesaDeathTest, OperationsOffTheRenderThreadAbort)
{
    // Without asserts there would be no abort to observe.
    VORUN_SKIP_UNLESS_ASSERTS_ENABLED();
    // This style runs the test binary afresh for the child instead of carrying on from a fork,
    // which suits a test that starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const OffThreadOperation operations[] = {
        {"BeginFrame", [](GfxDeviceGLES& device) { device.BeginFrame(); }},
        {"SetWireframe", [](GfxDeviceGLES& device) { device.SetWireframe(true); }},
        {"ClearRandomWriteTargets", [](GfxDeviceGLES& device) { device.ClearRandomWriteTargets(); }},
        {"DeleteTexture", [](GfxDeviceGLES& device) { device.DeleteTexture(TextureID(77)); }},
        {"DrawNullGeometry", [](GfxDeviceGLES& device) { device.DrawNullGeometry(0, 3, 1); }},
    };
    for (const OffThreadOperation& operation : operations)
    {
        // The pattern demands a GfxDeviceGLES source file in the message, so the check must fire
        // in the device's own method and not somewhere deeper.
        EXPECT_DEATH(
            RunOnAnotherThread([&] { operation.call(Device()); }),
            "GfxDeviceGLES[A-Za-z]*\\.cpp:[0-9]+: VORUN_ASSERT\\(CurrentThread::IsRenderThread\\(\\)\\) failed: "
            "called off the render thread")
            << operation.name;
    }
}

// Ownership goes by thread id: once another thread is recorded as owner, the main thread is
// refused too, even though that thread has already ended. The change happens in the child process
// and does not reach other tests.
TEST_F(GfxDeviceGLESMesaDeathTest, TheMainThreadAbortsOnceAnotherThreadOwnsTheDevice)
{
    VORUN_SKIP_UNLESS_ASSERTS_ENABLED();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            std::thread owner([] { SetRealGfxDeviceThreadOwner(Platform::GetCurrentThreadId()); });
            owner.join();
            Device().InvalidateState();
        },
        "failed: called off the render thread");
}
} // namespace

} // namespace GfxDeviceGLESTests
