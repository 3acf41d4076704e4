// The ETC decoders against Mesa's: random blocks (every ETC2 mode occurs) are uploaded natively,
// drawn texel for texel into an RGBA8 target and read back.
#include "Platform/EGL/EGLContextGL.h"
#include "Runtime/Image/ETCDecoder.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A multiple of 4, so the texture is 16 x 16 whole blocks. The fragment shader in DrawThroughMesa
// divides by a literal 64.0, which has to change together with this value.
constexpr int32_t kSize = 64;

// The compile status is not read here. A program with a shader that failed to compile does not
// link, so the GL_LINK_STATUS check in DrawThroughMesa reports the failure.
GLuint Compile(GLenum type, const char* source)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// Draws the texture's texels one to one into an RGBA8 target and reads them back.
std::vector<uint8_t> DrawThroughMesa(GLenum internalFormat, const std::vector<uint8_t>& blocks)
{
    GLuint texture = 0, target = 0, framebuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter needs mipmaps, and with level 0 alone the texture would be
    // incomplete and sample as black. Nearest filtering also keeps neighbouring texels from
    // blending.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // GL checks the byte count against the format: 256 blocks need 2048 bytes at 8 per block and
    // 4096 at 16. A mismatch uploads nothing and sets the error tested next.
    glCompressedTexImage2D(GL_TEXTURE_2D, 0, internalFormat, kSize, kSize, 0, GLsizei(blocks.size()), blocks.data());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, kSize, kSize);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));

    const GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, "#version 300 es\nin vec2 p;\n"
                                                      "void main() { gl_Position = vec4(p, 0.0, 1.0); }\n"));
    // gl_FragCoord lies at pixel centres, so pixel 5 samples at 5.5 / 64, the centre of texel 5,
    // and each pixel receives exactly one texel.
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, "#version 300 es\nprecision highp float;\n"
                                                        "uniform highp sampler2D t;\nout vec4 c;\n"
                                                        "void main() { c = texture(t, gl_FragCoord.xy / 64.0); }\n"));
    // Attribute locations take effect at the next link, so this has to come before glLinkProgram.
    glBindAttribLocation(program, 0, "p");
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    glUseProgram(program);
    glActiveTexture(GL_TEXTURE0);
    // Creating the render target left it bound to this unit. Without rebinding, the shader would
    // sample the texture it is drawing into.
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(glGetUniformLocation(program, "t"), 0);
    // One triangle whose long edge passes through (1, 1), so it covers the whole viewport. The
    // array is client memory that GL reads during glDrawArrays and must stay alive until then.
    const float quad[] = {-1, -1, 3, -1, -1, 3};
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quad);
    glEnableVertexAttribArray(0);
    // The viewport does not follow the bound framebuffer, so it is set to the target's size.
    glViewport(0, 0, kSize, kSize);
    glDrawArrays(GL_TRIANGLES, 0, 3);

    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
    // Row 0 of the result is texture row 0, the first row of blocks, so no flip is needed to
    // compare with the decoders. Rows of 256 bytes need no padding under the default pack
    // alignment.
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glDeleteProgram(program);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &target);
    glDeleteTextures(1, &texture);
    return pixels;
}

// A linear congruential generator that wraps modulo 2^32, so a seed gives the same bytes on every
// run. The top byte is taken because the low bits of such a generator repeat after short periods.
std::vector<uint8_t> RandomBlocks(size_t bytes, uint32_t seed)
{
    std::vector<uint8_t> out(bytes);
    for (uint8_t& b : out)
    {
        seed = seed * 1664525u + 1013904223u;
        b = uint8_t(seed >> 24);
    }
    return out;
}

// Valid ETC1 data: blocks whose differential colours would overflow use individual mode.
std::vector<uint8_t> RandomETC1Blocks(size_t bytes, uint32_t seed)
{
    std::vector<uint8_t> blocks = RandomBlocks(bytes, seed);
    for (size_t b = 0; b < blocks.size(); b += 8)
    {
        bool overflow = false;
        for (int channel = 0; channel < 3; ++channel)
        {
            // The upper five bits are the base and the lower three a two's complement difference.
            // Byte 0x07 gives base 0 and difference 3 - 4 = -1, which is out of range.
            const int base = blocks[b + channel] >> 3;
            const int difference = (blocks[b + channel] & 3) - (blocks[b + channel] & 4);
            overflow = overflow || base + difference < 0 || base + difference > 31;
        }
        // Bit 1 of byte 3 selects differential mode. ETC2 gives overflowing differences a meaning
        // of their own, so leaving the bit set would turn the block into another mode.
        if (overflow)
            blocks[b + 3] &= uint8_t(~0x02);
    }
    return blocks;
}
} // namespace

TEST(ETCDecoderMesa, ETC1BlocksDecodeAsMesaDecodesThem)
{
    std::string error;
    auto context = EGLContextGL::Create(EGLContextAPI::kOpenGLES3, 4, 4, nullptr, error);
    ASSERT_NE(context, nullptr) << error;
    ASSERT_TRUE(context->MakeCurrent());
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // The null test comes first because a std::string cannot be built from a null pointer.
    if (extensions == nullptr ||
        std::string(extensions).find("GL_OES_compressed_ETC1_RGB8_texture") == std::string::npos)
    {
        EGLClearCurrentContext();
        GTEST_SKIP() << "Mesa offers no ETC1 textures here";
    }
    // Declared here because the core GLES3 header has no name for this extension format.
    constexpr GLenum kETC1RGB8 = 0x8D64;
    const std::vector<uint8_t> blocks = RandomETC1Blocks(size_t(kSize / 4) * (kSize / 4) * 8, 99);
    const std::vector<uint8_t> mesa = DrawThroughMesa(kETC1RGB8, blocks);
    // The fill value makes bytes that the decoder leaves unwritten show up as differences.
    std::vector<uint8_t> ours(mesa.size(), 0xCD);
    DecompressETCToRGBA32(ours.data(), blocks.data(), kSize, kSize, kSize, kSize);
    EXPECT_EQ(ours, mesa);
    EGLClearCurrentContext();
}

TEST(ETCDecoderMesa, DecodesByteForByteAsMesa)
{
    std::string error;
    auto context = EGLContextGL::Create(EGLContextAPI::kOpenGLES3, 4, 4, nullptr, error);
    ASSERT_NE(context, nullptr) << error;
    ASSERT_TRUE(context->MakeCurrent());
    const struct
    {
        const char* name;
        GLenum internalFormat;
        size_t blockBytes;
        void (*decode)(uint8_t*, const uint8_t*, int32_t, int32_t, int32_t, int32_t);
    } cases[] = {
        {"ETC2 RGB", GL_COMPRESSED_RGB8_ETC2, 8, DecompressETCToRGBA32},
        {"ETC2 punch-through", GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 8, DecompressETC2PunchthroughToRGBA32},
        {"ETC2 RGBA8", GL_COMPRESSED_RGBA8_ETC2_EAC, 16, DecompressETC2RGBAToRGBA32},
    };
    uint32_t seed = 7;
    for (const auto& c : cases)
    {
        const std::vector<uint8_t> blocks = RandomBlocks(size_t(kSize / 4) * (kSize / 4) * c.blockBytes, seed++);
        const std::vector<uint8_t> mesa = DrawThroughMesa(c.internalFormat, blocks);
        std::vector<uint8_t> ours(mesa.size(), 0xCD);
        c.decode(ours.data(), blocks.data(), kSize, kSize, kSize, kSize);
        size_t differing = 0;
        // Mismatches are counted so that a failure prints one number and the format's name, not
        // two dumps of 16384 bytes.
        for (size_t i = 0; i < ours.size(); ++i)
            differing += ours[i] != mesa[i];
        EXPECT_EQ(differing, 0u) << c.name;
    }
    EGLClearCurrentContext();
}
