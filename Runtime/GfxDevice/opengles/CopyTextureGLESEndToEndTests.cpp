// A region copy between two readable RGBA32 textures with this device as the main device on Mesa:
// the destination's GL texture, read back through a framebuffer with glReadPixels, and its CPU
// pixels both hold the source rectangle at the destination offset and nothing else changed.
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MainGfxDeviceGLES.h"
#include "Runtime/Graphics/Texture/CopyTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
constexpr int32_t kSize = 8;

class CopyTextureGLESTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_Device = CreateMainGfxDeviceGLES();
        ASSERT_NE(m_Device, nullptr);
    }
    void TearDown() override
    {
        for (Object* object : m_Textures)
            DestroySingleObject(object);
        DestroyMainGfxDeviceGLES();
    }
    // A readable kSize x kSize RGBA32 texture with the bytes of `fill`, uploaded.
    Texture2D& MakeUploaded(uint8_t (*fill)(size_t))
    {
        Object* object = Object::Produce(nullptr, Texture2D::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
        m_Textures.push_back(object);
        auto& texture = *static_cast<Texture2D*>(object);
        EXPECT_TRUE(texture.InitTexture(kSize, kSize, kTexFormatRGBA32, 0));
        SharedTextureData* pixels = texture.GetWritableTextureData();
        for (size_t i = 0; i < size_t(pixels->imageSize); ++i)
            pixels->data[i] = fill(i);
        texture.UploadTexture();
        return texture;
    }
    std::vector<uint8_t> ReadBack(const Texture& texture)
    {
        const GLEntryPointsGLES& gl = m_Device->GetCallLayer().GL();
        const auto name = static_cast<GLuint>(
            reinterpret_cast<uintptr_t>(m_Device->GetNativeTexturePointer(texture.GetDeviceTextureID())));
        GLuint framebuffer = 0;
        gl.glGenFramebuffers(1, &framebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
        std::vector<uint8_t> pixels(size_t(kSize * kSize * 4), 0);
        gl.glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.glDeleteFramebuffers(1, &framebuffer);
        m_Device->InvalidateState();
        return pixels;
    }
    static std::vector<uint8_t> CpuPixels(const Texture2D& texture)
    {
        const SharedTextureData& pixels = *texture.GetTextureData();
        return std::vector<uint8_t>(pixels.GetImageData(0), pixels.GetImageData(0) + pixels.imageSize);
    }

    GfxDeviceGLES* m_Device = nullptr;
    std::vector<Object*> m_Textures;
};

TEST_F(CopyTextureGLESTest, ARegionCopyReadsBackTheCopiedTexelsOnTheDeviceAndInTheCpuPixels)
{
    Texture2D& source = MakeUploaded([](size_t i) { return uint8_t(i * 7 + 1); });
    Texture2D& destination = MakeUploaded([](size_t) { return uint8_t(0xEE); });
    const std::vector<uint8_t> sourceBytes = CpuPixels(source);
    ASSERT_EQ(ReadBack(source), sourceBytes);

    // The 5 x 3 rectangle at (2, 1) of the source lands at (3, 5), touching the right edge.
    const int32_t sx = 2, sy = 1, width = 5, height = 3, dx = 3, dy = 5;
    LogCapture log;
    ASSERT_TRUE(CopyTextureRegion(&source, 0, 0, sx, sy, width, height, &destination, 0, 0, dx, dy));
    EXPECT_EQ(log.GetCount(), 0u);
    std::vector<uint8_t> expected(size_t(kSize * kSize * 4), 0xEE);
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(&expected[size_t(((dy + y) * kSize + dx) * 4)], &sourceBytes[size_t(((sy + y) * kSize + sx) * 4)],
                    size_t(width * 4));
    EXPECT_EQ(ReadBack(destination), expected);
    EXPECT_EQ(CpuPixels(destination), expected);
    EXPECT_EQ(ReadBack(source), sourceBytes);
    EXPECT_TRUE(m_Device->GetCallLayer().CheckErrors("region copy", "", 0));
}
} // namespace
