// An ASTC texture on Mesa at level 2 with "force-clamped": without the ASTC extension the upload
// decodes the blocks through the format's fallback chain, warns once per upload, and the level
// reads back within ASTC's error of the pixels the data writer's encoder was given.
#include "Runtime/GfxDevice/opengles/GLTextureRecord.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaGfxDeviceGLES.h"
#include "Runtime/TestSupport/ConsoleCapture.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Tools/DataWriter/AstcTextureEncoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace TextureUploadGLESAstcTests
{

namespace
{
// Encodes an 8x8 gradient into ASTC blocks, uploads it to a device whose capability table refuses
// the format, and reads the level back for a comparison channel by channel. The order counts: the
// command line flag is set only around the device start, the console is captured from just before
// the upload, and the raw GL calls are followed by a state invalidation before the device is used
// again.
constexpr int32_t kFormatASTC4x4 = 128;
constexpr int32_t kSize = 8;
constexpr int32_t kTextureID = 310;

TEST(TextureUploadGLESAstc, AstcWithoutTheExtensionIsDecodedThroughTheFallbackChain)
{
    // The bare argument list is parsed before the ASSERT on the start, because a failing ASSERT
    // returns from the test and would skip it.
    const char* const arguments[] = {"player", "-force-clamped"};
    ParseCommandLineFlags(2, arguments);
    MesaGfxDeviceGLES mesa;
    const bool started = mesa.Start();
    const char* const none[] = {"player"};
    ParseCommandLineFlags(1, none);
    ASSERT_TRUE(started);
    GfxDeviceGLES& device = *mesa.device;
    EXPECT_EQ(device.GetContextLevel(), kGLContextLevelES30);
    ASSERT_FALSE(GetGraphicsCaps().IsFormatSupportedForSampling(kFormatASTC4x4, 0)) << "no ASTC word";

    std::vector<uint8_t> pixels(kSize * kSize * 4);
    // Rows are identical; colour climbs by 32 per pixel and 40 per channel, and the cast wraps at
    // 256. Green at x = 3 is 96 + 40 = 136, blue at x = 6 is 192 + 80 = 272, stored as 16.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>((i % 4) == 3 ? 255 : (i / 4 % kSize) * 32 + (i % 4) * 40);
    // A 4x4 block takes 16 bytes, so 2 x 2 blocks make 64.
    std::vector<uint8_t> blocks((kSize / 4) * (kSize / 4) * 16);
    ASSERT_TRUE(EncodeAstcLevel(pixels.data(), kSize, kSize, 4, blocks.data(), blocks.size()));

    TextureUploadDesc upload;
    upload.data = blocks.data();
    upload.dataSize = static_cast<int32_t>(blocks.size());
    upload.width = kSize;
    upload.height = kSize;
    upload.format = kFormatASTC4x4;
    upload.mipCount = 1;
    ConsoleCapture console;
    device.UploadTexture2D(TextureID(kTextureID), upload);
    const std::string text = console.GetText();
    const std::string warning =
        "WARNING: RGBA Compressed ASTC4X4 UNorm format is not supported, decompressing texture\n";
    EXPECT_NE(text.find(warning), std::string::npos) << text;
    // First and last match coincide only for a single occurrence; the check above rules out both
    // being npos.
    EXPECT_EQ(text.find(warning), text.rfind(warning)) << "once per upload";

    const GLTextureRecord* record = FindGLTextureRecord(TextureID(kTextureID));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->format, static_cast<uint32_t>(kFormatASTC4x4)) << "the record keeps the texture's format";
    const GLEntryPointsGLES& gl = device.GetCallLayer().GL();
    GLuint framebuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // OpenGL ES has no glGetTexImage, so the level is attached to a framebuffer and read from
    // there.
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, record->name, 0);
    std::vector<uint8_t> read(pixels.size(), 0);
    gl.glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glDeleteFramebuffers(1, &framebuffer);
    device.InvalidateState();
    int worst = 0;
    for (size_t i = 0; i < pixels.size(); ++i)
        worst = std::max(worst, std::abs(int(read[i]) - int(pixels[i])));
    // The bound is on the worst single channel, alpha included, not on an average.
    EXPECT_LE(worst, 12);
    EXPECT_TRUE(device.GetCallLayer().CheckErrors("ASTC fallback", "", 0));
    device.DeleteTexture(TextureID(kTextureID));
}
} // namespace

} // namespace TextureUploadGLESAstcTests
