/*
 * Checks the layer against a real GL context, from storage through presenting to the PNG files on
 * disk. The first test walks the whole life of a drawable, including the calls that must fail
 * because a step before them is missing. The fixture's tests aim the writer at a folder that
 * cannot be made and check where the failure is reported and how often. GL objects are created and
 * deleted while their context is current, which dictates the order of setup and teardown.
 */
#include "Platform/QuartzCore/GL/CAEAGLLayer.h"

#include "Platform/EAGL/EAGLContext.h"
#include "Runtime/Files/FilesTestHelpers.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{
// A renderbuffer bound for the layer's storage, attached to a framebuffer to draw with.
struct ShownRenderbuffer
{
    ShownRenderbuffer()
    {
        glGenRenderbuffers(1, &renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    }
    ~ShownRenderbuffer()
    {
        // GL ignores the name 0 here, so this also works when Attach was never called.
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &renderbuffer);
    }
    // Leaves the framebuffer bound, so that the test's later clears land in the layer's
    // renderbuffer.
    void Attach()
    {
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    }
    GLuint renderbuffer = 0;
    GLuint framebuffer = 0;
};

TEST(CAEAGLLayer, APresentedFrameIsAPNGOfTheLayersSizeAndContent)
{
    std::unique_ptr<EAGLContext> context = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(EAGLContext::SetCurrentContext(context.get()));
    ScopedTemporaryDirectory folder;
    {
        // The inner scope ends before the context is unset, so the destructor of the shown
        // renderbuffer still has a context for its deletes.
        CAEAGLLayer layer;
        EXPECT_FALSE(layer.PresentRenderbuffer()) << "no storage yet";
        EXPECT_FALSE(layer.RenderbufferStorageFromDrawable()) << "no renderbuffer bound";
        // Created only now because its constructor binds the renderbuffer, which would spoil the
        // check above.
        ShownRenderbuffer shown;
        EXPECT_FALSE(layer.RenderbufferStorageFromDrawable()) << "no drawable size";
        layer.SetDrawableSize(8, 6);
        ASSERT_TRUE(layer.RenderbufferStorageFromDrawable());
        EXPECT_EQ(layer.GetRenderbuffer(), shown.renderbuffer);
        shown.Attach();
        layer.SetFrameWriter(std::make_unique<PNGFrameWriter>(folder / "frames"));
        // Nothing has been drawn yet, so this frame holds just the black that making the storage
        // left behind.
        ASSERT_TRUE(layer.PresentRenderbuffer());
        // The top half red: GL's rows 3-5 are the file's first three.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 3, 8, 3);
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        ASSERT_TRUE(layer.PresentRenderbuffer());
        EXPECT_EQ(layer.GetFrameWriter()->GetFramesWritten(), 2u);
        layer.ReleaseDrawableStorage();
        EXPECT_EQ(layer.GetRenderbuffer(), 0u);
        EXPECT_FALSE(layer.PresentRenderbuffer()) << "storage given back";
        // The presents without storage, before and after, return before counting.
        EXPECT_EQ(layer.GetFramesPresented(), 2u);
    }
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(ReadPNG(folder / "frames/frame-000000.png", width, height, pixels));
    EXPECT_EQ(width, 8u);
    EXPECT_EQ(height, 6u);
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4), (std::vector<uint8_t>{0, 0, 0, 255}));
    ASSERT_TRUE(ReadPNG(folder / "frames/frame-000001.png", width, height, pixels));
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4), (std::vector<uint8_t>{255, 0, 0, 255}));
    // Start of the sixth row, 5 * 8 * 4 = 160 bytes in: GL's row 0, which the scissored clear left
    // black.
    const size_t lastRow = size_t{5} * 8 * 4;
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + lastRow, pixels.begin() + lastRow + 4),
              (std::vector<uint8_t>{0, 0, 0, 255}));
    EAGLContext::SetCurrentContext(nullptr);
}

// A 4x4 layer on its own ES 2 context, storage made, for the presents that cannot be written.
class CAEAGLLayerUnwritable : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        context = EAGLContext::Create(kEAGLRenderingAPIOpenGLES2);
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(EAGLContext::SetCurrentContext(context.get()));
        // Held in an optional because its constructor calls GL, which needs the context made
        // current just above.
        shown.emplace();
        layer.SetDrawableSize(4, 4);
        ASSERT_TRUE(layer.RenderbufferStorageFromDrawable());
    }
    void TearDown() override
    {
        // Deletes the GL objects while the context is still current.
        shown.reset();
        EAGLContext::SetCurrentContext(nullptr);
    }
    std::unique_ptr<EAGLContext> context;
    CAEAGLLayer layer;
    std::optional<ShownRenderbuffer> shown;
};

TEST_F(CAEAGLLayerUnwritable, AnUnwritableFolderFailsThePresent)
{
    // The /proc file system takes no new folders, so the writer fails before it opens a file.
    layer.SetFrameWriter(std::make_unique<PNGFrameWriter>("/proc/no-such-folder"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(layer.PresentRenderbuffer());
    EXPECT_FALSE(layer.PresentRenderbuffer());
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors.find("vorun-player: cannot write the frame: /proc/no-such-folder: "), 0u) << errors;
    // The first newline is also the last character, so the second failed present printed nothing
    // more.
    EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "reported once";
}

// The shell takes the first failure into its log: the report gets it once, standard error nothing.
TEST_F(CAEAGLLayerUnwritable, AFrameWritersReportGetsItsFirstFailure)
{
    std::vector<std::string> reported;
    layer.SetFrameWriter(std::make_unique<PNGFrameWriter>("/proc/no-such-folder", [&reported](const std::string& error)
                                                          { reported.push_back(error); }));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(layer.PresentRenderbuffer());
    EXPECT_FALSE(layer.PresentRenderbuffer());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(reported.size(), 1u);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(reported[0].rfind("/proc/no-such-folder: ", 0), 0u) << reported[0];
}
} // namespace
