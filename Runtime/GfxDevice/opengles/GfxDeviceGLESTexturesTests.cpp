// The OpenGL ES device's texture slots on Mesa: uploads read back equal to the written texels (2D
// with mips, cube faces), short data refused level by level, the copy checks, deletion and native
// registration, sampling parameters by dimension, single-channel formats sampled as alpha and the
// plug-in update callback.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "Runtime/GfxDevice/opengles/GLTextureRecord.h"
#include "Runtime/GfxDevice/opengles/TestSupport/GLTestProgram.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaGfxDeviceGLES.h"
#include "Runtime/Graphics/Formats/TextureFormat.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace GfxDeviceGLESTexturesTests
{

namespace
{
// These are graphics format numbers, the numbering that TextureUploadDesc::format takes. The
// plug-in test at the end shows that kTexFormatRGBA32 belongs to a different numbering, so the two
// must not be mixed.
constexpr int32_t kFormatRGBA8 = 8;
constexpr int32_t kFormatRGBA8SRGB = 4;
constexpr int32_t kFormatR8 = 5;

// Calls glIsTexture through a pointer looked up by name. GL answers GL_FALSE for a name that was
// generated but never bound, so a texture has to be bound once before this can report it.
GLboolean IsTexture(GLuint name)
{
    using IsTextureFunction = GLboolean(GL_APIENTRY*)(GLuint);
    return reinterpret_cast<IsTextureFunction>(LookupGLFunction("glIsTexture"))(name);
}

// Byte i is i * 13 + seed modulo 256, so seed 1 gives 1, 14, 27, 40 and wraps at i = 20 to 5. As
// 13 is odd, no value repeats within 256 bytes, which makes a shifted row, level or face show up
// as a mismatch.
std::vector<uint8_t> Texels(size_t count, uint8_t seed)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(i * 13 + seed);
    return bytes;
}

// Each test runs on a fresh fixture with its own Mesa device. Texture records are found by id
// alone, without naming a device, so ids are kept to one range that TearDown can empty.
class GfxDeviceGLESTextureTest : public ::testing::Test
{
  protected:
    // A fatal failure here skips the test body, but GoogleTest still calls TearDown, which is why
    // that checks the device for null.
    void SetUp() override { ASSERT_TRUE(m_Mesa.Start()); }
    // The tests use ids 300 to 399.
    void TearDown() override
    {
        if (m_Mesa.device == nullptr)
            return;
        // The whole range is deleted without tracking which ids a test used, since deleting an
        // unknown id does nothing. A test that uses an id outside the range would leave its
        // texture behind.
        for (int32_t id = 300; id < 400; ++id)
            Device().DeleteTexture(TextureID(id));
    }

    GfxDeviceGLES& Device() { return *m_Mesa.device; }
    const GLEntryPointsGLES& GL() { return m_Mesa.device->GetCallLayer().GL(); }
    // The native texture pointer is the GL name itself, widened to a pointer. An id without a
    // texture gives a null pointer and so 0, which GL never hands out as a texture name.
    uint32_t NameOf(TextureID texture)
    {
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(Device().GetNativeTexturePointer(texture)));
    }
    // The RGBA8 texels of one level (and cube face) of a texture, through a framebuffer of its own.
    std::vector<uint8_t> ReadLevel(uint32_t name, GLenum imageTarget, int32_t mip, int32_t width, int32_t height)
    {
        // OpenGL ES has no glGetTexImage, so the level is attached to a temporary framebuffer and
        // read as pixels. This works only for formats that GL can render to.
        GLuint framebuffer = 0;
        GL().glGenFramebuffers(1, &framebuffer);
        GL().glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        // imageTarget is GL_TEXTURE_2D or a single cube face, never GL_TEXTURE_CUBE_MAP, because
        // an attachment is one 2D image.
        GL().glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, imageTarget, name, mip);
        // RGBA8 rows are multiples of 4 bytes, so the default pack alignment adds no padding. If
        // the read fails the zeros stay and the comparison with the written pattern fails.
        std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4), 0);
        GL().glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        GL().glBindFramebuffer(GL_FRAMEBUFFER, 0);
        GL().glDeleteFramebuffers(1, &framebuffer);
        // The raw GL calls above bypass the state that the device caches, so the cache must be
        // dropped before the device is used again.
        Device().InvalidateState();
        return pixels;
    }
    // The descriptor only borrows the vector's memory, so data has to outlive the upload call that
    // uses the result. dataSize is the full vector size, which lets tests pass too few bytes on
    // purpose.
    static TextureUploadDesc Upload(const std::vector<uint8_t>& data, int32_t width, int32_t height, int32_t mips,
                                    int32_t format = kFormatRGBA8)
    {
        TextureUploadDesc upload;
        upload.data = data.data();
        upload.dataSize = static_cast<int32_t>(data.size());
        upload.width = width;
        upload.height = height;
        upload.format = format;
        upload.mipCount = mips;
        return upload;
    }

    MesaGfxDeviceGLES m_Mesa;
};

TEST_F(GfxDeviceGLESTextureTest, A2DTextureWithMipsReadsBackEqualToItsTexels)
{
    // Levels are packed without gaps, largest first: 64 bytes for 4x4, 16 for 2x2 and 4 for 1x1,
    // 84 in all. The reads below therefore start at offsets 0, 64 and 80.
    const std::vector<uint8_t> texels = Texels(4 * 4 * 4 + 2 * 2 * 4 + 4, 1);
    Device().UploadTexture2D(TextureID(300), Upload(texels, 4, 4, 3));
    const uint32_t name = NameOf(TextureID(300));
    ASSERT_NE(name, 0u);
    EXPECT_EQ(ReadLevel(name, GL_TEXTURE_2D, 0, 4, 4), std::vector<uint8_t>(texels.begin(), texels.begin() + 64));
    EXPECT_EQ(ReadLevel(name, GL_TEXTURE_2D, 1, 2, 2), std::vector<uint8_t>(texels.begin() + 64, texels.begin() + 80));
    EXPECT_EQ(ReadLevel(name, GL_TEXTURE_2D, 2, 1, 1), std::vector<uint8_t>(texels.begin() + 80, texels.end()));
    const GLTextureRecord* record = FindGLTextureRecord(TextureID(300));
    EXPECT_EQ(record->width, 4u);
    EXPECT_EQ(record->format, static_cast<uint32_t>(kFormatRGBA8));
    // The counter goes up once per upload call, not once per level, so three levels still count as
    // 1.
    EXPECT_EQ(Device().GetFrameStats().textureUploads, 1);

    // A sub-image replaces only its rectangle.
    const std::vector<uint8_t> patch = Texels(2 * 2 * 4, 200);
    Device().UploadTextureSubData2D(TextureID(300), patch.data(), 0, RectInt{2, 2, 2, 2}, kFormatRGBA8);
    const std::vector<uint8_t> level = ReadLevel(name, GL_TEXTURE_2D, 0, 4, 4);
    // Texel (2, 2) in a row of 4 is number 2 * 4 + 2 = 10, so the patch's first row lands in bytes
    // 40 to 47 of the level.
    EXPECT_EQ(std::vector<uint8_t>(level.begin() + (2 * 4 + 2) * 4, level.begin() + (2 * 4 + 4) * 4),
              std::vector<uint8_t>(patch.begin(), patch.begin() + 8));
    // The first two texels of row 0 lie outside the rectangle and must still hold the original
    // upload.
    EXPECT_EQ(std::vector<uint8_t>(level.begin(), level.begin() + 8),
              std::vector<uint8_t>(texels.begin(), texels.begin() + 8));
    EXPECT_TRUE(Device().GetCallLayer().CheckErrors("texture test", "", 0));
}

TEST_F(GfxDeviceGLESTextureTest, ACubeMapReadsBackFaceByFace)
{
    // The faces follow each other in one block, 2 * 2 * 4 = 16 bytes each and 96 in total.
    const std::vector<uint8_t> texels = Texels(6 * 2 * 2 * 4, 7);
    Device().UploadTextureCube(TextureID(301), Upload(texels, 2, 2, 1));
    const uint32_t name = NameOf(TextureID(301));
    ASSERT_NE(name, 0u);
    // A cube map's record counts its faces as depth.
    EXPECT_EQ(FindGLTextureRecord(TextureID(301))->depth, 6u);
    // The six face targets are consecutive GL constants starting at POSITIVE_X, so adding the face
    // index selects the image. Face 5 is compared with bytes 80 to 95.
    for (int32_t face = 0; face < 6; ++face)
        EXPECT_EQ(ReadLevel(name, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, 2, 2),
                  std::vector<uint8_t>(texels.begin() + face * 16, texels.begin() + face * 16 + 16))
            << "face " << face;
    EXPECT_TRUE(Device().GetCallLayer().CheckErrors("cube test", "", 0));
}

TEST_F(GfxDeviceGLESTextureTest, LevelsThatDoNotFitTheDataAreNotUploaded)
{
    LogCapture log;
    // Level 0 fits, level 1 lacks 4 of its 16 bytes.
    const std::vector<uint8_t> texels = Texels(4 * 4 * 4 + 12, 3);
    Device().UploadTexture2D(TextureID(302), Upload(texels, 4, 4, 2));
    EXPECT_TRUE(log.Contains("Texture upload: level 1 of 2x2 needs 16 bytes, but only 12 of the 76 bytes given "
                             "remain; it is not uploaded"));
    // A refused level does not undo the ones before it: level 0 is complete in the data and must
    // be readable.
    EXPECT_EQ(ReadLevel(NameOf(TextureID(302)), GL_TEXTURE_2D, 0, 4, 4),
              std::vector<uint8_t>(texels.begin(), texels.begin() + 64));
    // Nothing readable at all, and invalid sizes.
    log.Clear();
    // Three bytes are less than one RGBA8 texel, so the first upload fails on its data, the second
    // on its zero width and the third on its unknown format. Each logs exactly one message.
    const std::vector<uint8_t> few(3, 0);
    Device().UploadTexture2D(TextureID(303), Upload(few, 4, 4, 1));
    Device().UploadTexture2D(TextureID(304), Upload(few, 0, 4, 1));
    Device().UploadTexture2D(TextureID(305), Upload(few, 1, 1, 1, 9999));
    EXPECT_EQ(log.GetCount(), 3u);
    EXPECT_TRUE(Device().GetCallLayer().CheckErrors("short data test", "", 0));
}

TEST_F(GfxDeviceGLESTextureTest, SupportedFormatsSampleThroughTheSwizzleOfTheirDescriptor)
{
    constexpr int32_t kFormatBGRA8 = 63;
    constexpr int32_t kFormatAlpha8 = 58;
    ASSERT_TRUE(GetGraphicsCaps().gles.hasTextureSwizzle);
    // Returns the four swizzle values in R, G, B, A order, or an empty vector when the id has no
    // record, which then fails the comparison instead of dereferencing null.
    const auto swizzleOf = [this](TextureID texture)
    {
        const GLTextureRecord* record = FindGLTextureRecord(texture);
        std::vector<GLint> values;
        if (record == nullptr)
            return values;
        // glGetTexParameteriv reads from the texture bound to the active unit, so the texture is
        // bound directly for the query and the device's cached state is dropped afterwards.
        GL().glBindTexture(GL_TEXTURE_2D, record->name);
        for (const GLenum pname :
             {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B, GL_TEXTURE_SWIZZLE_A})
        {
            GLint value = 0;
            GL().glGetTexParameteriv(GL_TEXTURE_2D, pname, &value);
            values.push_back(value);
        }
        GL().glBindTexture(GL_TEXTURE_2D, 0);
        Device().InvalidateState();
        return values;
    };
    const std::vector<uint8_t> texels = Texels(4 * 4 * 4, 1);
    Device().UploadTexture2D(TextureID(307), Upload(texels, 4, 4, 1, kFormatBGRA8));
    Device().UploadTexture2D(TextureID(308), Upload(texels, 4, 4, 1, kFormatAlpha8));
    Device().UploadTexture2D(TextureID(309), Upload(texels, 4, 4, 1));
    // The lookup returns its argument when the format can be sampled as it is. Any other result
    // means the device would use a different format, whose swizzle these expectations do not
    // describe.
    const auto supported = [](int32_t format)
    {
        return GetGraphicsCaps().FindSupportedFormatForSampling(static_cast<uint32_t>(format)) ==
               static_cast<uint32_t>(format);
    };
    ASSERT_TRUE(supported(kFormatBGRA8));
    // The stored bytes run blue, green, red, alpha and fill GL's channels in that order, so a
    // shader's red has to come from GL's blue channel and the other way round.
    EXPECT_EQ(swizzleOf(TextureID(307)), (std::vector<GLint>{GL_BLUE, GL_GREEN, GL_RED, GL_ALPHA}));
    if (supported(kFormatAlpha8))
    {
        // The single stored channel is GL's red. Alpha reads from it, while the colour channels
        // read as constant zero.
        EXPECT_EQ(swizzleOf(TextureID(308)), (std::vector<GLint>{GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}));
    }
    EXPECT_EQ(swizzleOf(TextureID(309)), (std::vector<GLint>{GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}));
    EXPECT_TRUE(Device().GetCallLayer().CheckErrors("swizzle test", "", 0));
}

// Texels of a one-row texture fetched by a shader into an RGBA8 framebuffer, one pixel per texel.
const char* const kFetchVertexShader = R"(#version 300 es
void main() { gl_Position = vec4(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0, 0.0, 1.0); }
)";
// gl_FragCoord.x is a pixel centre such as 2.5, which int() truncates to texel 2. texelFetch
// ignores filtering and wrapping but still goes through the texture's swizzle, which is what this
// test depends on.
const char* const kFetchFragmentShader = R"(#version 300 es
precision mediump float;
uniform mediump sampler2D image;
out vec4 color;
void main() { color = texelFetch(image, ivec2(int(gl_FragCoord.x), 0), 0); }
)";

TEST_F(GfxDeviceGLESTextureTest, SingleChannelFormatsSampleTheirStoredValuesAsAlpha)
{
    // The light attenuation curve's formats: one 16-bit or 8-bit channel that shaders read as alpha.
    constexpr int32_t kFormatAlpha8 = 58;
    constexpr int32_t kFormatAlpha16 = 59;
    constexpr int32_t kWidth = 4;
    // The 16-bit values are the 8-bit ones times 257: 128 * 257 = 32896 and 64 * 257 = 16448. Both
    // formats therefore stand for the same fractions and share one table of expected alphas.
    const uint16_t words[kWidth] = {65535, 32896, 16448, 0};
    std::vector<uint8_t> wordBytes(sizeof(words));
    // The words are copied in the host's byte order, which is how GL reads multi-byte channels
    // from client memory.
    std::memcpy(wordBytes.data(), words, sizeof(words));
    const struct
    {
        int32_t format;
        std::vector<uint8_t> data;
    } cases[] = {{kFormatAlpha16, wordBytes}, {kFormatAlpha8, {255, 128, 64, 0}}};
    const uint8_t expectedAlpha[kWidth] = {255, 128, 64, 0};

    const GLuint program = CompileTestProgramGLES(GL(), kFetchVertexShader, kFetchFragmentShader);
    ASSERT_NE(program, 0u);
    GLuint target = 0;
    GL().glGenTextures(1, &target);
    GL().glBindTexture(GL_TEXTURE_2D, target);
    GL().glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, kWidth, 1);
    GLuint framebuffer = 0;
    GL().glGenFramebuffers(1, &framebuffer);
    GL().glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GL().glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    ASSERT_EQ(GL().glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    // No attribute is enabled in this vertex array, so the draw reads no vertex buffers; the
    // vertex shader builds its positions from gl_VertexID.
    GLuint vertexArray = 0;
    GL().glGenVertexArrays(1, &vertexArray);
    // The id advances only for formats that are actually drawn, which lets the check after the
    // loop notice that every case was skipped.
    int32_t id = 310;
    for (const auto& c : cases)
    {
        if (GetGraphicsCaps().FindSupportedFormatForSampling(static_cast<uint32_t>(c.format)) !=
            static_cast<uint32_t>(c.format))
            continue;
        const TextureID texture(id++);
        Device().UploadTexture2D(texture, Upload(c.data, kWidth, 1, 1, c.format));
        ASSERT_NE(NameOf(texture), 0u) << "format " << c.format;

        // The upload above went through the device and may have changed GL state, so everything
        // the draw depends on is set again for each case.
        GL().glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        GL().glViewport(0, 0, kWidth, 1);
        // Left enabled, any of these could blend, clip or reject the pixels and make a correct
        // texture look wrong.
        for (const GLenum cap : {GL_BLEND, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_SCISSOR_TEST, GL_CULL_FACE})
            GL().glDisable(cap);
        GL().glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        GL().glUseProgram(program);
        GL().glActiveTexture(GL_TEXTURE0);
        GL().glBindTexture(GL_TEXTURE_2D, NameOf(texture));
        // glUniform1i acts on the program in use, so it has to follow glUseProgram. The value is
        // the texture unit, 0, matching glActiveTexture above.
        GL().glUniform1i(GL().glGetUniformLocation(program, "image"), 0);
        GL().glBindVertexArray(vertexArray);
        // The three vertices are (-1, -1), (3, -1) and (-1, 3), one triangle large enough to cover
        // the whole viewport.
        GL().glDrawArrays(GL_TRIANGLES, 0, 3);
        // The fill value 0xCD (205) matches none of the expected bytes, so a read that writes
        // nothing cannot pass.
        std::vector<uint8_t> pixels(kWidth * 4, 0xCD);
        GL().glReadPixels(0, 0, kWidth, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        GL().glBindVertexArray(0);
        GL().glBindFramebuffer(GL_FRAMEBUFFER, 0);
        Device().InvalidateState();
        for (int32_t x = 0; x < kWidth; ++x)
        {
            EXPECT_EQ(pixels[x * 4 + 0], 0) << "format " << c.format << " texel " << x;
            EXPECT_EQ(pixels[x * 4 + 1], 0) << "format " << c.format << " texel " << x;
            EXPECT_EQ(pixels[x * 4 + 2], 0) << "format " << c.format << " texel " << x;
            // Alpha may be off by one because of rounding on the way to the 8-bit target; the
            // colour channels are constant zero and are compared exactly.
            EXPECT_NEAR(pixels[x * 4 + 3], expectedAlpha[x], 1) << "format " << c.format << " texel " << x;
        }
    }
    EXPECT_GT(id, 310) << "neither single-channel format samples on this device";
    GL().glDeleteVertexArrays(1, &vertexArray);
    GL().glDeleteFramebuffers(1, &framebuffer);
    GL().glDeleteTextures(1, &target);
    GL().glDeleteProgram(program);
    EXPECT_TRUE(Device().GetCallLayer().CheckErrors("single channel test", "", 0));
}

TEST_F(GfxDeviceGLESTextureTest, FormatsThatGLReadsWiderThanTheirTexelsAreNotUploaded)
{
    // D24 holds 3 bytes per texel, but GL reads its uploads as 32-bit values: 4x4 of them would
    // read 64 bytes from the 48 given.
    constexpr int32_t kFormatD24 = 89;
    LogCapture log;
    // The 48 bytes are exactly enough at 3 bytes per texel, so a check of the data size by the
    // format's own texel size would pass. Only comparing that size with what GL reads can refuse
    // this upload.
    const std::vector<uint8_t> texels = Texels(4 * 4 * 3, 5);
    Device().UploadTexture2D(TextureID(306), Upload(texels, 4, 4, 1, kFormatD24));
    EXPECT_TRUE(log.Contains("Texture upload: format 89 holds 3 bytes per texel but GL would read 4; it is not "
                             "uploaded"));
    EXPECT_TRUE(Device().GetCallLayer().CheckErrors("texel size test", "", 0));
}

TEST_F(GfxDeviceGLESTextureTest, CopiesCheckBothTexturesAndTheirBlockSizes)
{
    const std::vector<uint8_t> rgba = Texels(4 * 4 * 4, 5);
    const std::vector<uint8_t> r8 = Texels(4 * 4, 5);
    Device().UploadTexture2D(TextureID(310), Upload(rgba, 4, 4, 1));
    Device().UploadTexture2D(TextureID(311), Upload(rgba, 4, 4, 1, kFormatRGBA8SRGB));
    Device().UploadTexture2D(TextureID(312), Upload(r8, 4, 4, 1, kFormatR8));
    LogCapture log;
    // Ids 399 and 398 are never uploaded, so the first copy lacks its source and the second its
    // destination. Each side has its own message.
    Device().CopyTexture(TextureID(399), TextureID(310));
    EXPECT_TRUE(log.Contains("Graphics.CopyTexture could not find source GL texture object. Maybe it is a "
                             "RenderTexture that is not created yet?"));
    Device().CopyTextureElement(TextureID(310), 0, 0, TextureID(398), 0, 0);
    EXPECT_TRUE(log.Contains("Graphics.CopyTexture could not find destination GL texture object. Maybe it is a "
                             "RenderTexture that is not created yet?"));
    // RGBA8 has 4-byte blocks and R8 has 1-byte blocks, so the copy is refused even though both
    // textures exist and the rectangle fits.
    Device().CopyTextureRegion(TextureID(310), 0, 0, RectInt{0, 0, 2, 2}, TextureID(312), 0, 0, 0, 0);
    // This must be fatal, because the next checks index the third entry. They match only parts of
    // the message and so leave the internal format numbers open.
    ASSERT_EQ(log.GetCount(), 3u);
    EXPECT_NE(log.GetEntries()[2].message.find("Graphics.CopyTexture can only copy between same texture format groups "
                                               "(OpenGL internal formats: src="),
              std::string::npos);
    EXPECT_NE(log.GetEntries()[2].message.find("blockSize=4 ; dst="), std::string::npos);
    // Equal block sizes, different internal formats: copied.
    log.Clear();
    Device().CopyTexture(TextureID(310), TextureID(311));
    EXPECT_EQ(log.GetCount(), 0u);
    EXPECT_EQ(ReadLevel(NameOf(TextureID(311)), GL_TEXTURE_2D, 0, 4, 4).size(), rgba.size());
    EXPECT_TRUE(Device().GetCallLayer().CheckErrors("copy test", "", 0));
}

TEST_F(GfxDeviceGLESTextureTest, DeletingUnbindsAndDeletesButUnregisteringKeepsTheGLTexture)
{
    const std::vector<uint8_t> rgba = Texels(4, 1);
    Device().UploadTexture2D(TextureID(320), Upload(rgba, 1, 1, 1));
    const uint32_t name = NameOf(TextureID(320));
    const GfxTextureBinding binding{3, -1, 0, TextureID(320)};
    Device().SetTextures(2, 1, &binding);
    // The binding's first value, 3, is the texture unit, and the device's cached state must show
    // the GL name there.
    EXPECT_EQ(Device().GetDeviceState().units[3].name, static_cast<int32_t>(name));
    Device().DeleteTexture(TextureID(320));
    // GL may reuse a deleted name for a new texture. A unit that still cached the old name would
    // then seem to have that texture bound already, so deletion resets it to -1.
    EXPECT_EQ(Device().GetDeviceState().units[3].name, -1);
    EXPECT_EQ(FindGLTextureRecord(TextureID(320)), nullptr);
    EXPECT_EQ(IsTexture(name), GL_FALSE);

    GLuint native = 0;
    GL().glGenTextures(1, &native);
    // glGenTextures only reserves a name; the first bind creates the texture object. Without it
    // the later glIsTexture check would report GL_FALSE.
    GL().glBindTexture(GL_TEXTURE_2D, native);
    Device().InvalidateState();
    Device().RegisterNativeTexture(TextureID(321), native, 2);
    EXPECT_EQ(NameOf(TextureID(321)), native);
    // A registered texture stays the property of whoever created it. Unregistering drops the
    // device's record only, so the test deletes the GL texture itself.
    Device().UnregisterNativeTexture(TextureID(321));
    EXPECT_EQ(Device().GetNativeTexturePointer(TextureID(321)), nullptr);
    EXPECT_EQ(IsTexture(native), GL_TRUE);
    GL().glDeleteTextures(1, &native);
    // Unknown ids do nothing.
    Device().DeleteTexture(TextureID(322));
}

TEST_F(GfxDeviceGLESTextureTest, SamplingParametersNeedADimensionFrom2To6)
{
    GfxTextureSamplingParams params{};
    params.filterMode = 1;
    // 1 and 7 are the values just outside the accepted range. A refused call must not leave a
    // record behind.
    for (const int32_t dimension : {1, 7})
    {
        params.dimension = dimension;
        Device().SetTextureParams(TextureID(330), params);
        EXPECT_EQ(FindGLTextureRecord(TextureID(330)), nullptr) << dimension;
    }
    // Dimension 4 is a cube map. Setting parameters on an id that was never uploaded creates its
    // record and GL name at once, so the target is fixed before any texels arrive.
    params.dimension = 4;
    Device().SetTextureParams(TextureID(330), params);
    const GLTextureRecord* record = FindGLTextureRecord(TextureID(330));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->target, static_cast<uint32_t>(GL_TEXTURE_CUBE_MAP));
    EXPECT_NE(record->name, 0u);
    Device().DeleteTexture(TextureID(330));
}

// Holds the events in the order they arrive and the texels handed to the device. The texels live
// here because the device reads them after the callback has returned, when a local buffer would be
// gone.
struct CallbackLog
{
    std::vector<int32_t> events;
    std::vector<uint8_t> texels;
};
// The callback is a plain function whose data pointer carries the update parameters, so it reaches
// its log through a global. Tests reset it before each use.
CallbackLog g_CallbackLog;

void UpdateCallback(int32_t eventId, void* data)
{
    g_CallbackLog.events.push_back(eventId);
    auto* params = static_cast<VorunRenderingExtTextureUpdateParams*>(data);
    // Event 7 is the start, where the plug-in supplies the texels. Event 8 is the end and is only
    // recorded.
    if (eventId == 7)
    {
        // Width, height and bytes per texel are already filled in by the device at this point: 2 *
        // 2 * 4 gives 16 bytes.
        g_CallbackLog.texels.assign(params->width * params->height * params->bpp, 0x5A);
        params->texData = g_CallbackLog.texels.data();
    }
}

TEST_F(GfxDeviceGLESTextureTest, APlugInUpdateSeesStartAndEndAndItsDataIsUploaded)
{
    const std::vector<uint8_t> rgba = Texels(2 * 2 * 4, 9);
    Device().UploadTexture2D(TextureID(340), Upload(rgba, 2, 2, 1));
    g_CallbackLog = CallbackLog{};
    // Only the texture id is set by the caller; the size, format and bytes per texel checked below
    // come from the device.
    VorunRenderingExtTextureUpdateParams params{};
    params.textureID = TextureID(340);
    Device().UpdateTextureFromCallback(&UpdateCallback, &params);
    EXPECT_EQ(g_CallbackLog.events, (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(params.width, 2u);
    EXPECT_EQ(params.format, static_cast<int32_t>(kTexFormatRGBA32)) << "the texture format, not the graphics format";
    EXPECT_EQ(params.bpp, 4u);
    // All 16 bytes must be the callback's 0x5A, which shows that its buffer replaced the pattern
    // uploaded first.
    EXPECT_EQ(ReadLevel(NameOf(TextureID(340)), GL_TEXTURE_2D, 0, 2, 2), std::vector<uint8_t>(16, 0x5A));
    // A texture the device does not know is not reported to the plug-in.
    g_CallbackLog = CallbackLog{};
    params.textureID = TextureID(349);
    Device().UpdateTextureFromCallback(&UpdateCallback, &params);
    EXPECT_TRUE(g_CallbackLog.events.empty());
}
} // namespace

} // namespace GfxDeviceGLESTexturesTests
