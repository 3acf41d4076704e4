// The display glue on Mesa: a shell texture wrapped as an engine surface takes clears through the
// display targets, placeholders have no storage, release forgets the texture; and the device's
// render-target change detection.
#include "Runtime/Graphics/ScreenManager/DisplaySurfaceGLES/DisplaySurfaceGLES.h"

#include "Runtime/GfxDevice/opengles/GLTextureRecord.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaGfxDeviceGLES.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
constexpr int32_t kSize = 8;
constexpr uint32_t kClearColorBit = 1;

// Each test gets its own Mesa device. The fatal assertion in SetUp keeps a test body from running
// without one, so Device() can dereference the pointer.
class DisplaySurfaceGLESTest : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(m_Mesa.Start()); }
    GfxDeviceGLES& Device() { return *m_Mesa.device; }

    // A texture the way the shell makes one, outside the device.
    static GLuint MakeShellTexture()
    {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The default minifying filter needs mipmaps. With only level 0 defined, the texture would
        // be incomplete for sampling without this.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
        return name;
    }

    // An 8 x 8 back buffer of one layer and one sample.
    static RenderSurfaceDescGLES Request() { return RenderSurfaceDescGLES{kSize, kSize, 1, 1, true}; }

    MesaGfxDeviceGLES m_Mesa;
};

TEST_F(DisplaySurfaceGLESTest, APlaceholderHasNoStorageAndTheRequestsSize)
{
    // A null surface asks for a new one; passing an existing surface, as further down, resets it
    // in place.
    RenderSurfaceGLES* surface = InitPlaceholderSurface(Device(), nullptr, true, Request());
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->flags, kSurfaceCreateFailed);
    EXPECT_EQ(surface->dim, kTextureDimension2D);
    EXPECT_EQ(surface->samples, 1);
    EXPECT_EQ(surface->colorSurface, 1);
    EXPECT_EQ(surface->backBuffer, 1);
    EXPECT_EQ(surface->width, kSize);
    EXPECT_EQ(surface->height, kSize);
    EXPECT_FALSE(surface->textureID.IsValid());

    // Re-initialising a wrapped surface deletes its texture.
    const GLuint name = MakeShellTexture();
    WrapGLDisplayBuffer(Device(), surface, true, name, Request());
    const TextureID texture = surface->textureID;
    // Proves the record exists now, so that its absence after the re-initialisation means it was
    // removed and not that it was never made.
    ASSERT_NE(FindGLTextureRecord(texture), nullptr);
    RenderSurfaceDescGLES smaller = Request();
    smaller.width = 2;
    smaller.backBuffer = false;
    // The same pointer comes back although the surface turns from colour to depth and from back
    // buffer to ordinary, so pointers held elsewhere stay usable.
    EXPECT_EQ(InitPlaceholderSurface(Device(), surface, false, smaller), surface);
    // Looked up through the id copied earlier, because the surface's own id may have been reset by
    // then.
    EXPECT_EQ(FindGLTextureRecord(texture), nullptr);
    EXPECT_EQ(surface->flags, kSurfaceCreateFailed);
    EXPECT_EQ(surface->width, 2);
    EXPECT_EQ(surface->colorSurface, 0);
    EXPECT_EQ(surface->backBuffer, 0);
    ReleaseDisplaySurface(Device(), Device(), surface);
}

TEST_F(DisplaySurfaceGLESTest, AWrappedShellTextureTakesClearsThroughTheDisplayTargets)
{
    RenderSurfaceGLES* surface = InitPlaceholderSurface(Device(), nullptr, true, Request());
    // Without a name nothing is registered and the placeholder stays.
    EXPECT_EQ(WrapGLDisplayBuffer(Device(), surface, true, 0, Request()), surface);
    // 0 is OpenGL's name for no texture, so the wrap leaves the placeholder as it was.
    EXPECT_FALSE(surface->textureID.IsValid());
    // Unlike InitPlaceholderSurface, the wrap does not make a surface when given null, even with a
    // non-zero name.
    EXPECT_EQ(WrapGLDisplayBuffer(Device(), nullptr, true, 5, Request()), nullptr);

    const GLuint name = MakeShellTexture();
    WrapGLDisplayBuffer(Device(), surface, true, name, Request());
    ASSERT_TRUE(surface->textureID.IsValid());
    const GLTextureRecord* record = FindGLTextureRecord(surface->textureID);
    ASSERT_NE(record, nullptr);
    // The record refers to the shell's own texture name; the wrap makes no copy, which is why a
    // clear can reach the shell's pixels.
    EXPECT_EQ(record->name, name);
    EXPECT_EQ(record->target, static_cast<uint32_t>(GL_TEXTURE_2D));
    // The wrap lifts the placeholder's failed flag. Only that bit is tested, so other flags may be
    // set.
    EXPECT_EQ(surface->flags & kSurfaceCreateFailed, 0);
    EXPECT_EQ(surface->width, kSize);

    // A second wrap keeps the surface's texture id.
    const TextureID texture = surface->textureID;
    WrapGLDisplayBuffer(Device(), surface, true, name, Request());
    EXPECT_EQ(surface->textureID, texture);

    SetDisplayRenderTargets(Device(), surface, nullptr);
    const GfxRenderTargetSetup& requested = Device().GetFramebuffer().GetRequestedSetup();
    EXPECT_EQ(requested.color[0], surface);
    EXPECT_EQ(requested.colorCount, 1);
    EXPECT_EQ(requested.mipLevel, 0);
    EXPECT_EQ(requested.cubemapFace, -1);
    // Setting the targets only records a request. Applying it binds the framebuffer, so the clear
    // lands in the wrapped texture and not in whatever was bound before.
    Device().GetFramebuffer().ApplyPendingTargets();
    Device().GetFramebuffer().Clear(kClearColorBit, ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f), 1.0f, 0);

    // The clear reached the shell's texture.
    GLuint readFramebuffer = 0;
    // The pixels are read through a framebuffer of the test's own, attached to the shell's texture
    // name, so the check does not rely on the device's binding.
    glGenFramebuffers(1, &readFramebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    std::vector<uint8_t> pixels(kSize * kSize * 4, 0);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &readFramebuffer);
    // Green 0.5 is 127.5 in eight bits and may be stored as 127 or 128, hence the tolerance of 1
    // in the comparison.
    const uint8_t expected[4] = {255, 128, 0, 255};
    for (size_t i = 0; i < pixels.size(); ++i)
        ASSERT_LE(std::abs(int(pixels[i]) - int(expected[i % 4])), 1) << "byte " << i;

    // The framebuffer's setup still names this surface, so the targets are changed before the
    // surface is released.
    Device().GetFramebuffer().SetRenderTargetsFrom(0, false);
    ReleaseDisplaySurface(Device(), Device(), surface);
    EXPECT_EQ(FindGLTextureRecord(texture), nullptr);
}

TEST_F(DisplaySurfaceGLESTest, TheSameTargetsChangeOnceUnlessAskedToApplyAtOnce)
{
    RenderSurfaceHandle color = Device().CreateRenderColorSurface(TextureID(980), kSize, kSize, 1, 1, 2, 8, 0);
    ASSERT_TRUE(color.IsValid());
    GfxRenderTargetSetup setup;
    InitRenderTargetSetup(setup, color.object, nullptr);
    // The counter is compared with its value at this point, so changes made while starting the
    // device do not matter.
    const int32_t before = Device().GetFrameStats().renderTargetChanges;
    Device().SetRenderTargets(setup);
    Device().SetRenderTargets(setup);
    // Two equal calls count as one change, and the bind is still pending because nothing has
    // applied it yet.
    EXPECT_EQ(Device().GetFrameStats().renderTargetChanges, before + 1);
    EXPECT_TRUE(Device().GetFramebuffer().IsBindPending());

    // With 0x10 in the flags the same colour target counts again, giving before + 2, and it is
    // bound within the call instead of being left pending.
    setup.flags = 0x10;
    Device().SetRenderTargets(setup);
    EXPECT_EQ(Device().GetFrameStats().renderTargetChanges, before + 2);
    EXPECT_FALSE(Device().GetFramebuffer().IsBindPending());
    EXPECT_EQ(Device().GetFramebuffer().GetBoundSetup().color[0], color.object);

    // The display targets bypass the detection.
    SetDisplayRenderTargets(Device(), color.object, nullptr);
    // The count stays at before + 2, yet a bind becomes pending even though this colour surface is
    // the one already bound.
    EXPECT_EQ(Device().GetFrameStats().renderTargetChanges, before + 2);
    EXPECT_TRUE(Device().GetFramebuffer().IsBindPending());

    Device().GetFramebuffer().SetRenderTargetsFrom(0, false);
    Device().DestroyRenderSurface(color);
}
} // namespace
