// Textures streamed from a file by the asynchronous upload manager onto the OpenGL ES device on
// Mesa: a 2D texture with mips reads back, through a framebuffer and glReadPixels, equal to the
// texels the file holds.
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaGfxDeviceGLES.h"
#include "Runtime/Graphics/Texture/AsyncUploadManager.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/TextureSettings/GLTextureSettings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// Not zero, so an upload that ignored the file offset would fetch different bytes and fail the
// comparison.
constexpr uint64_t k2DOffset = 16;
// 4x4, 2x2 and 1x1 RGBA32 levels.
constexpr uint64_t k2DSize = (16 + 4 + 1) * 4;

// Each test gets its own device, a file of known bytes and an upload manager that reads through
// m_Reader. The manager keeps a pointer to the reader and is declared after it, so it is also
// destroyed first.
class AsyncUploadGLESTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // If the device does not start, the fatal failure ends SetUp and the test body is skipped,
        // but TearDown still runs, with no manager made.
        ASSERT_TRUE(m_Mesa.Start());
        // The process id keeps test processes running at the same time from writing each other's
        // file.
        m_Path = testing::TempDir() + "AsyncUploadGLESTest-" + std::to_string(::getpid()) + ".res";
        m_Bytes.resize(1024);
        // The multiplier is odd, so any 256 neighbouring bytes are all different and a shifted
        // read shows up. Byte 16, the first texel byte, is 467 modulo 256, which is 211.
        for (size_t i = 0; i < m_Bytes.size(); ++i)
            m_Bytes[i] = static_cast<uint8_t>(i * 29 + 3);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anything reads it.
        std::ofstream(m_Path, std::ios::binary)
            .write(reinterpret_cast<const char*>(m_Bytes.data()), std::streamsize(m_Bytes.size()));
        m_Manager = std::make_unique<AsyncUploadManager>(&m_Reader);
    }
    void TearDown() override
    {
        // The manager goes before the file it reads from is deleted.
        m_Manager.reset();
        std::remove(m_Path.c_str());
    }

    GfxDeviceGLES& Device() { return *m_Mesa.device; }
    // A 2D RGBA32 texture of `size` bytes at `offset` of the file, uploaded before this returns.
    void Stream(int32_t textureID, int32_t width, int32_t mips, uint64_t offset, uint64_t size)
    {
        AsyncUploadCommand* command = m_Manager->AcquireCommand();
        command->textureID = textureID;
        command->textureName = ("streamed" + std::to_string(textureID)).c_str();
        command->packedSampler = PackAsyncUploadWord(mips, 1, 2, 0, GLTextureSettings());
        command->flags = mips > 1 ? AsyncUploadCommand::kHasMips : 0;
        command->format = kTexFormatRGBA32;
        command->width = width;
        command->height = width;
        command->depth = 1;
        // The command holds a single image, so the image and the element both span all levels, 84
        // bytes for the 4 x 4 texture.
        command->imageSize = size;
        command->elementSize = size;
        command->faceDataSize = 0;
        command->imageCount = 1;
        command->filePath = m_Path.c_str();
        command->fileOffset = offset;
        const AsyncUploadHandle handle = m_Manager->QueueUploadCommand(command);
        m_Manager->SyncAsyncResourceUpload(Device(), handle, 1);
        // A failure here leaves only this helper; the calling test carries on to its own
        // comparisons.
        ASSERT_TRUE(AsyncUploadManager::IsCommandDone(handle));
    }
    std::vector<uint8_t> FileBytes(uint64_t offset, uint64_t size) const
    {
        return std::vector<uint8_t>(m_Bytes.begin() + std::ptrdiff_t(offset),
                                    m_Bytes.begin() + std::ptrdiff_t(offset + size));
    }
    // The RGBA8 texels of one level, through a framebuffer of its own.
    std::vector<uint8_t> ReadLevel(TextureID texture, int32_t mip, int32_t width)
    {
        const GLEntryPointsGLES& gl = Device().GetCallLayer().GL();
        // The native pointer carries the GL texture name as an integer, not an address.
        const auto name = static_cast<GLuint>(reinterpret_cast<uintptr_t>(Device().GetNativeTexturePointer(texture)));
        GLuint framebuffer = 0;
        gl.glGenFramebuffers(1, &framebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        // Attaching the level itself makes glReadPixels return that level, with no sampling or
        // filtering in between.
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, mip);
        std::vector<uint8_t> pixels(static_cast<size_t>(width * width * 4), 0);
        // RGBA rows are multiples of 4 bytes, so GL's default pack alignment adds no padding, even
        // for the 1 x 1 level.
        gl.glReadPixels(0, 0, width, width, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.glDeleteFramebuffers(1, &framebuffer);
        // The calls above went straight to GL, behind the device's record of what is bound, so
        // that record must be dropped.
        Device().InvalidateState();
        return pixels;
    }

    MesaGfxDeviceGLES m_Mesa;
    AsyncReadManager m_Reader;
    std::string m_Path;
    std::vector<uint8_t> m_Bytes;
    std::unique_ptr<AsyncUploadManager> m_Manager;
};

TEST_F(AsyncUploadGLESTest, AStreamed2DTextureReadsBackEqualToTheFilesTexelsLevelByLevel)
{
    Stream(500, 4, 3, k2DOffset, k2DSize);
    // The levels lie one after another: 64 bytes at 16, 16 bytes at 80 and 4 bytes at 96, ending
    // at 100.
    EXPECT_EQ(ReadLevel(TextureID(500), 0, 4), FileBytes(k2DOffset, 64));
    EXPECT_EQ(ReadLevel(TextureID(500), 1, 2), FileBytes(k2DOffset + 64, 16));
    EXPECT_EQ(ReadLevel(TextureID(500), 2, 1), FileBytes(k2DOffset + 80, 4));
    EXPECT_TRUE(Device().GetCallLayer().CheckErrors("streamed 2D", "", 0));
    Device().DeleteTexture(TextureID(500));
}

} // namespace
