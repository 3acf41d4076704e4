// Render textures and a command buffer's temporary target on the OpenGL ES device over Mesa, as
// the main device: creation refuses what the driver cannot render and falls back to the samples
// it can, and a temporary target is set, cleared and read back with glReadPixels, its GL texture
// gone once the command buffer cleaned up and the pool aged it out.
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/GfxDevice/DelayedDeletor.h"
#include "Runtime/GfxDevice/opengles/GLTextureRecord.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MainGfxDeviceGLES.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/RenderTexture/TestRenderTextures.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kSize = 16;

// Asks the driver through an entry point looked up at run time. GL answers true only for a name
// that has been bound at least once and not deleted, so a name that was merely generated would not
// pass.
GLboolean IsTexture(GLuint name)
{
    using IsTextureFunction = GLboolean(GL_APIENTRY*)(GLuint);
    return reinterpret_cast<IsTextureFunction>(LookupGLFunction("glIsTexture"))(name);
}

class RenderTextureGLESTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_Device = CreateMainGfxDeviceGLES();
        ASSERT_NE(m_Device, nullptr);
        CreateRenderManager();
        // The temporary pool, which command buffers take their targets from.
        GetRenderBufferManager();
    }
    void TearDown() override
    {
        // Teardown runs from users to owners: the active target is let go first, then the
        // temporary pool is emptied and destroyed, then the test's own objects go in reverse order
        // of creation. The render manager and the device come last, so the device still exists
        // while textures are released.
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        GetRenderBufferManager().Cleanup();
        RenderBufferManager::Destroy();
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroySingleObject(*it);
        DestroyRenderManager();
        DestroyMainGfxDeviceGLES();
    }
    RenderTexture& Make() { return ProduceTestRenderTexture(m_Objects, kSize, kSize); }
    // The active target's pixels, read with glReadPixels.
    std::vector<uint8_t> ReadActive()
    {
        // Holds 16 * 16 pixels of 4 bytes, 1024 in all. They start at zero, so a read that writes
        // nothing cannot match the opaque colours the tests expect.
        std::vector<uint8_t> pixels(kSize * kSize * 4, 0);
        m_Device->CaptureScreenshot(RectInt{0, 0, kSize, kSize}, pixels.data());
        return pixels;
    }

    GfxDeviceGLES* m_Device = nullptr;
    std::vector<Object*> m_Objects;
};

// Runs the creation twice, first with the probed capabilities and then with the colour format's 8
// and 4 sample bits cleared, and each time compares the surfaces with a sample count worked out
// separately. A format that cannot be rendered at all must then fail with one message.
TEST_F(RenderTextureGLESTest, CreationRefusesWhatTheDriverCannotRenderAndFallsBackToItsSamples)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    ASSERT_TRUE(caps.hasMultisample);
    const uint32_t color = GetRenderTextureGraphicsFormat(0, false);
    const uint32_t depth = GetDepthGraphicsFormat(2);
    // The most samples the probe found both formats render, which the device holds to the
    // driver's sample limit; then the same with 8 and 4 samples taken from the colour format's
    // word: 8 asked for falls to what both render.
    const auto most = [&]()
    {
        // Usage n stands for 1 << n samples, so 1, 2 and 3 mean 2, 4 and 8. The loop does not stop
        // at a gap: the highest count both formats support wins. If both support 8 and the device
        // limit is 4, the result is 4.
        int32_t samples = 1;
        for (int32_t usage = 1; usage <= 3; ++usage)
        {
            if (caps.IsFormatSupported(color, usage, 0) && caps.IsFormatSupported(depth, usage, 0))
                samples = 1 << usage;
        }
        return std::min(samples, std::max(caps.gles.maxSamples, 1));
    };
    for (const bool lowered : {false, true})
    {
        // Only the colour format's word is changed, while the depth format keeps its bits. The
        // count must therefore come from what both formats share: with 8 and 4 gone, 2 is the
        // highest left.
        if (lowered)
            caps.formatCaps[color] &= ~((kGraphicsFormatCapRender << 3) | (kGraphicsFormatCapRender << 2));
        const int32_t expected = most();
        // With a single sample there would be nothing to resolve, and the checks below would say
        // nothing about multisampling.
        ASSERT_GT(expected, 1) << lowered;
        RenderTexture& multisampled = Make();
        multisampled.SetDepthFormat(2);
        multisampled.SetAntiAliasing(8);
        ASSERT_TRUE(multisampled.CreateWithoutSurfaceReuse());
        // Colour and depth must agree, since attachments of one framebuffer with different sample
        // counts make it incomplete.
        EXPECT_EQ(multisampled.GetColorSurfaceHandle().object->samples, expected);
        EXPECT_EQ(multisampled.GetDepthSurfaceHandle().object->samples, expected);
        ASSERT_TRUE(multisampled.GetResolvedColorSurfaceHandle().IsValid());
        // It renders and resolves for real.
        RenderTexture::SetActive(&multisampled, 0, -1, 0, 0);
        m_Device->Clear(1, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
        // glReadPixels cannot read a multisampled framebuffer, so the samples are resolved first
        // and the resolved surface is then set as the render target for the read.
        multisampled.ResolveAntiAliasedSurface();
        GfxRenderTargetSetup setup;
        InitRenderTargetSetup(setup, multisampled.GetResolvedColorSurfaceHandle().object, nullptr);
        m_Device->SetRenderTargets(setup);
        const std::vector<uint8_t> resolved = ReadActive();
        // The clear to green (0, 1, 0, 1) must come back as the bytes 0, 255, 0, 255. The first
        // pixel stands for the whole target here.
        EXPECT_EQ((std::vector<uint8_t>(resolved.begin(), resolved.begin() + 4)),
                  (std::vector<uint8_t>{0, 255, 0, 255}))
            << expected;
        // The target is deactivated before the next round makes another one, and before the
        // refused creation further down.
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    }

    // The first colour format the driver cannot render is refused with its number.
    int32_t unrenderable = -1;
    // The second loop condition ends the search at the first hit. Formats that map to graphics
    // format 0 are passed over, because they have no format to ask the driver about.
    for (int32_t format = 0; format <= 27 && unrenderable < 0; ++format)
    {
        const uint32_t graphics = GetRenderTextureGraphicsFormat(format, false);
        if (graphics != 0 && !caps.IsFormatSupported(graphics, 0, 0))
            unrenderable = format;
    }
    ASSERT_GE(unrenderable, 0) << "Mesa renders every colour format";
    RenderTexture& refused = Make();
    refused.SetColorFormat(unrenderable);
    // The capture starts right before the refused creation, so the count of 1 covers that attempt
    // and not the earlier ones.
    LogCapture log;
    EXPECT_FALSE(refused.CreateWithoutSurfaceReuse());
    const std::string message =
        "RenderTexture.Create failed: format unsupported - " + std::to_string(unrenderable) + ".";
    EXPECT_EQ(log.CountMessage(message.c_str()), 1u);
    EXPECT_FALSE(refused.IsCreated());
    EXPECT_TRUE(m_Device->GetCallLayer().CheckErrors("render texture creation", "", 0));
}

// Follows one temporary target through its life: recorded, made during execution, read back,
// returned to the pool and finally aged out. The GL name is remembered outside the engine objects,
// so the driver can still be asked about it after they are gone.
TEST_F(RenderTextureGLESTest, ACommandBuffersTemporaryTargetIsClearedReadBackAndItsGLTextureAgesOut)
{
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
    ShaderPassContext context;
    const int32_t name = FastPropertyName("_CBTemp").index;
    RenderTextureDesc desc;
    desc.width = kSize;
    desc.height = kSize;
    buffer->RecordGetTemporaryRT(name, desc, 0);
    // The target is addressed by the same property index the temporary was requested under, which
    // ties the two recorded commands together.
    buffer->RecordSetRenderTarget(RenderCommandFullTarget{0, name, kInstanceIDNone}, 0, -1, 0);
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    buffer->RecordClearRenderTarget(false, true, red, 1.0f);
    RenderNodeQueue queue(kMemTempAlloc);
    // The recorded commands take effect here. No release of the temporary was recorded, so the
    // buffer still owns it afterwards and the list below holds one entry.
    buffer->Execute(context, queue, 0, nullptr, RenderingCommandBuffer::kGraphicsQueue, nullptr);

    ASSERT_EQ(buffer->GetOwnTempRTs().size(), 1u);
    RenderTexture* temporary = buffer->GetOwnTempRTs()[0].texture;
    ASSERT_NE(temporary, nullptr);
    const GLTextureRecord* record = FindGLTextureRecord(temporary->GetDeviceTextureID());
    ASSERT_NE(record, nullptr);
    const GLuint glName = record->name;
    ASSERT_NE(glName, 0u);
    EXPECT_TRUE(IsTexture(glName));
    RenderTexture::SetActive(temporary, 0, -1, 0, 0);
    const std::vector<uint8_t> pixels = ReadActive();
    // Steps over 4 bytes per pixel, so i / 4 in the failure text is the index of the pixel, from 0
    // to 255.
    for (size_t i = 0; i < pixels.size(); i += 4)
        ASSERT_EQ((std::vector<uint8_t>(pixels.begin() + i, pixels.begin() + i + 4)),
                  (std::vector<uint8_t>{255, 0, 0, 255}))
            << i / 4;
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);

    // The id is taken while the texture is alive. The pool destroys the object further down, so
    // the pointer must not be used then; the lookup by id shows that the object is gone.
    const InstanceID id = temporary->GetInstanceID();
    // Cleaning up hands the temporary back to the pool rather than destroying it, so the free
    // count becomes 1 and the GL texture still exists.
    buffer->CleanupAfterExecution();
    buffer->Release();
    EXPECT_EQ(GetRenderBufferManager().GetFreeCount(), 1);
    EXPECT_TRUE(IsTexture(glName)) << "kept in the pool";
    // Sixteen passes, one more than the 15 passed in, by which the unused texture must have been
    // given up.
    for (int32_t frame = 0; frame < 16; ++frame)
        GetRenderBufferManager().GarbageCollect(15);
    // The checks that the object and its GL texture are gone come after the deferred main-thread
    // callbacks have run.
    ExecuteDeferredMainThreadCallbacks();
    ExecuteDeferredMainThreadCallbacks();
    EXPECT_EQ(LookUpRegistered(id), nullptr);
    EXPECT_FALSE(IsTexture(glName));
    EXPECT_TRUE(m_Device->GetCallLayer().CheckErrors("temporary target", "", 0));
}
} // namespace
