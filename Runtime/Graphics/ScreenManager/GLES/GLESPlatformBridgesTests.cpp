/*
 * Exercises the bridges against a real EGL layer and the real present path. The state under test
 * is process-wide: the contexts made by one test are still there in the next, so the context
 * sequence has to run before anything else initialises the platform. Tests that install a hook, a
 * surface context or timing words take them back before they end, and the context tests leave no
 * context current on the thread.
 */
#include "Runtime/Graphics/ScreenManager/GLES/GLESPlatformBridges.h"

#include "Platform/EGL/EGLContextGL.h"
#include "Runtime/GfxDevice/FramePresent.h"
#include "Runtime/GfxDevice/FrameTimingManager.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace
{
// Written out here instead of taken from the EGL header, so the tests pin the value that callers
// see.
constexpr uint64_t kNoContext = 0xDEADDEADDEADDEADull;

VorunFrameStats g_PresentedStats{};
// Copies the record during the call, because NotifyPresent passes the address of a local that is
// gone once it returns.
void KeepPresentedStats(const VorunFrameStats* stats) { g_PresentedStats = *stats; }

TEST(GLESPlatformBridges, ThePresentHandsTheShellTheFrameTimingAndTheFramesCounters)
{
    FrameTimingRecord& timing = GetFrameTimingRecord();
    // The timing record is shared by the process, so its contents are saved here and put back
    // before the checks.
    const FrameTimingRecord saved = timing;
    // Each word gets its own value, 0x2000 to 0x2007, so a shifted or swapped word shows up. The
    // first seven must arrive in frameTiming and the eighth, 0x2007, in frameTimingFlags.
    for (uint64_t i = 0; i < 8; ++i)
        timing.words[i] = 0x2000 + i;
    GfxFrameStats frame{};
    frame.draw.triangles = 12;
    frame.draw.drawCalls = 3;
    frame.screen.width = 8;
    frame.textureUploads = 5;
    g_PresentedStats = VorunFrameStats{};
    SetFramePresentHook(&KeepPresentedStats);
    NotifyPresent(frame);
    // The hook comes off before the checks, so later presents no longer reach this test's record.
    SetFramePresentHook(nullptr);
    timing = saved;
    for (uint64_t i = 0; i < 7; ++i)
        EXPECT_EQ(g_PresentedStats.frameTiming[i], 0x2000 + i) << i;
    EXPECT_EQ(g_PresentedStats.frameTimingFlags, 0x2007);
    EXPECT_EQ(g_PresentedStats.triangles, 12u);
    EXPECT_EQ(g_PresentedStats.drawCalls, 3);
    EXPECT_EQ(g_PresentedStats.screenWidth, 8);
    EXPECT_EQ(g_PresentedStats.textureUploads, 5);
}

// One sequence: the main context is made once per process, so the steps depend on their order.
TEST(GLESPlatformBridges, MainContextIsMadeOnceAndMovesInAndOutOfCurrent)
{
    // Holds only while no InitializeGLESPlatform has run in this process, since a context made
    // once stays available.
    EXPECT_FALSE(MakeMainContextCurrent());
    EXPECT_EQ(GetCurrentGLESContext(), kNoContext);

    ASSERT_TRUE(InitializeGLESPlatform(3));
    const uint64_t mainId = GetCurrentGLESContext();
    EXPECT_NE(mainId, kNoContext);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::strncmp(version, "OpenGL ES 3", 11), 0) << version;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    EXPECT_TRUE(ClearCurrentContext());
    EXPECT_EQ(GetCurrentGLESContext(), kNoContext);
    // Clearing again with nothing current must still report success.
    EXPECT_TRUE(ClearCurrentContext());
    EXPECT_EQ(GetCurrentGLESContext(), kNoContext);

    EXPECT_TRUE(MakeMainContextCurrent());
    EXPECT_EQ(GetCurrentGLESContext(), mainId);

    // A second start-up at the same version keeps the context every other one shares; another
    // kind of context is made once too, and the first comes back with its version.
    ASSERT_TRUE(ClearCurrentContext());
    // The context was cleared just before, so getting mainId back proves that the call both finds
    // the old context and makes it current.
    ASSERT_TRUE(InitializeGLESPlatform(3));
    EXPECT_EQ(GetCurrentGLESContext(), mainId);
    ASSERT_TRUE(InitializeGLESPlatform(kGLESPlatformDesktopCore));
    const uint64_t desktopId = GetCurrentGLESContext();
    EXPECT_NE(desktopId, mainId);
    version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    // Desktop GL version strings start with the version number, while OpenGL ES ones start with
    // "OpenGL ES", so nine characters tell the two apart.
    EXPECT_NE(std::strncmp(version, "OpenGL ES", 9), 0) << version;
    ASSERT_TRUE(InitializeGLESPlatform(kGLESPlatformDesktopCore));
    EXPECT_EQ(GetCurrentGLESContext(), desktopId);
    ASSERT_TRUE(InitializeGLESPlatform(3));
    EXPECT_EQ(GetCurrentGLESContext(), mainId);
    ASSERT_TRUE(ClearCurrentContext());
}

TEST(GLESPlatformBridges, TheShellsSurfaceContextStandsForTheMainContextOfItsKind)
{
    std::string error;
    const std::unique_ptr<EGLContextGL> surface = EGLContextGL::Create(EGLContextAPI::kOpenGLES3, 4, 4, nullptr, error);
    ASSERT_NE(surface, nullptr) << error;
    // Only the raw pointer is handed over; `surface` keeps the ownership and has to outlive its
    // use as main context.
    SetMainDisplaySurfaceContext(surface.get());
    ASSERT_TRUE(InitializeGLESPlatform(3));
    EXPECT_EQ(GetCurrentGLESContext(), surface->GetNativeId());
    ASSERT_TRUE(ClearCurrentContext());
    EXPECT_TRUE(MakeMainContextCurrent());
    EXPECT_EQ(GetCurrentGLESContext(), surface->GetNativeId());
    ASSERT_TRUE(InitializeGLESPlatform(kGLESPlatformDesktopCore));
    EXPECT_NE(GetCurrentGLESContext(), surface->GetNativeId()) << "another kind keeps its own context";

    // Taken back before `surface` is destroyed at the end of the scope, otherwise the process-wide
    // state would keep a dangling pointer.
    SetMainDisplaySurfaceContext(nullptr);
    ASSERT_TRUE(InitializeGLESPlatform(3));
    EXPECT_NE(GetCurrentGLESContext(), surface->GetNativeId());
    ASSERT_TRUE(ClearCurrentContext());
}

TEST(GLESPlatformBridges, TheBlitRecordIsReleasedThroughItsOwnRelease)
{
    // Static, because a lambda has to be free of captures to convert to the plain function pointer
    // in `release`.
    static int s_Released = 0;
    BackBufferBlit& record = GetBackbufferBlitRecord();
    record.program = 7;
    record.release = [](BackBufferBlit& released)
    {
        EXPECT_EQ(released.program, 7u);
        ++s_Released;
    };
    DestroyBackbufferBlitProgram();
    EXPECT_EQ(s_Released, 1);
    EXPECT_EQ(GetBackbufferBlitRecord().program, 0u);
    EXPECT_EQ(GetBackbufferBlitRecord().release, nullptr);
    // The first call cleared `release` too, so this one finds nothing to run and the count stays
    // at 1.
    DestroyBackbufferBlitProgram();
    EXPECT_EQ(s_Released, 1);
}

TEST(GLESPlatformBridges, ContextIsNeverReportedLost)
{
    // Starts as true so that the check below proves that false was really written.
    bool lost = true;
    EXPECT_TRUE(QueryOptionalFeature(&lost));
    EXPECT_FALSE(lost);
    EXPECT_TRUE(QueryOptionalFeature(nullptr));
}
} // namespace
