// A textured triangle through the call layer on Mesa at ES 3.0: a texture made and uploaded by
// the texture operations, a renderbuffer framebuffer cleared by Clear, and an indexed draw.
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"

#include "Runtime/GfxDevice/opengles/TestSupport/GLTestProgram.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaCallLayerGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
constexpr int32_t kFormatRGBA8 = 8;
constexpr int32_t kSize = 8;
// Allows each 8-bit channel to be off by one step for rounding.
constexpr int32_t kTolerance = 1;

// The text starts right after the opening parenthesis because the version directive must come
// before anything but blanks and comments; a newline there would also push it off the first line.
const char* const kFragmentShader = R"(#version 300 es
precision mediump float;
uniform sampler2D image;
in vec2 texcoord;
out vec4 color;
void main() { color = texture(image, texcoord); }
)";

TEST(CallLayerGLESEndToEnd, TexturedTriangleReadsBackTheTexels)
{
    CleanupGraphicsCaps();
    MesaCallLayerGLES mesa;
    std::string error;
    ASSERT_TRUE(mesa.Start(kGLContextLevelES30, 16, 16, error)) << error;
    ASSERT_EQ(GetGraphicsCaps().gles.level, kGLContextLevelES30);
    CallLayerGLES& layer = mesa.layer;
    const GLEntryPointsGLES& gl = layer.GL();

    // A 2x2 texture, one colour per texel, sampled with point filtering.
    const unsigned char texels[2][2][4] = {{{255, 0, 0, 255}, {0, 255, 0, 255}},
                                           {{0, 0, 255, 255}, {255, 255, 0, 128}}};
    uint32_t texture = layer.CreateTexture(GL_TEXTURE_2D, kFormatRGBA8, 1, 1, 2, 2, 1);
    // The byte count is 16: 2 by 2 texels of 4 bytes each.
    layer.UploadTextureLevel(texture, GL_TEXTURE_2D, 0, kFormatRGBA8, 0, 2, 2, 1, sizeof(texels), texels);
    // Unit 0 must agree with the value given to the image uniform below.
    layer.BindTexture(0, texture, GL_TEXTURE_2D);
    TextureParamsGLES params;
    params.wrapU = 1;
    params.wrapV = 1;
    layer.SetTextureParams(GL_TEXTURE_2D, params, 1);

    // One sample, so glReadPixels can read the framebuffer directly without a resolve.
    uint32_t renderbuffer = layer.CreateRenderbuffer(1, kFormatRGBA8, kSize, kSize);
    GLObjectHandle framebuffer = layer.GenFramebuffer();
    layer.BindFramebuffer(0, framebuffer);
    gl.glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    ASSERT_EQ(gl.glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    gl.glViewport(0, 0, kSize, kSize);
    const float clearColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    layer.Clear(GL_COLOR_BUFFER_BIT, clearColor, false, 0, 1.0f);

    // The lower-left triangle below x + y = 0.2 in clip space; uv follows position.
    const float vertices[] = {-1.0f, -1.0f, 0.0f, 0.0f, 1.2f, -1.0f, 1.1f, 0.0f, -1.0f, 1.2f, 0.0f, 1.1f};
    // Two-byte indices, matching the stride 2 passed to DrawElements.
    const uint16_t indices[] = {0, 1, 2};
    GLuint buffers[2] = {};
    gl.glGenBuffers(2, buffers);
    // Bound through the layer, so its cached state agrees with GL. The raw upload fills this
    // buffer, which then supplies the draw's indices.
    layer.BindIndexBuffer(buffers[1]);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
    // The layer picks the target, so the upload uses the returned value rather than assuming one.
    const GLenum vertexTarget = layer.BindBuffer(buffers[0], 1);
    gl.glBufferData(vertexTarget, sizeof(vertices), vertices, GL_STATIC_DRAW);

    const GLuint program = CompileTestProgramGLES(gl, kTexturedVertexShaderGLES, kFragmentShader);
    ASSERT_NE(program, 0u);
    layer.UseProgram(program, false);
    // glUniform1i writes to the program in use, so UseProgram has to come first.
    gl.glUniform1i(gl.glGetUniformLocation(program, "image"), 0);
    layer.SetCullMode(0);
    // A vertex is four floats, 16 bytes: the position at byte 0 and the uv at byte 8, two
    // components each.
    layer.SetVertexAttrib(0, buffers[0], 0, 2, 16, 0);
    layer.SetVertexAttrib(1, buffers[0], 0, 2, 16, 8);
    layer.DrawElements(0, 0, 3, 0, 1, 2);

    unsigned char pixels[kSize][kSize][4] = {};
    // The draw bound the framebuffer to slot 0 only; reading pixels needs it in slot 1.
    layer.BindFramebuffer(1, framebuffer);
    gl.glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    EXPECT_TRUE(layer.CheckErrors("draw", "", 0));

    // A pixel is covered when its centre's clip-space sum is below 0.2; its uv is (clip + 1) / 2,
    // and point sampling picks the texel of that quadrant.
    for (int32_t y = 0; y < kSize; ++y)
    {
        for (int32_t x = 0; x < kSize; ++x)
        {
            // Maps a pixel centre to clip space: x = 0 gives 0.5 / 8 * 2 - 1 = -0.875, and each
            // further pixel adds 0.25.
            const float clipX = (x + 0.5f) / kSize * 2.0f - 1.0f;
            const float clipY = (y + 0.5f) / kSize * 2.0f - 1.0f;
            // The sums are multiples of 0.25: x + y = 7 gives 0, covered, and x + y = 8 gives
            // 0.25, not covered. No centre lies on the 0.2 edge, so rasterisation rules cannot
            // sway the result.
            const bool covered = clipX + clipY < 0.2f;
            const float u = (clipX + 1.0f) * 0.5f;
            const float v = (clipY + 1.0f) * 0.5f;
            // Row 0 of the texels was uploaded first and sits at v = 0, the bottom of the image.
            // Uncovered pixels must hold the clear colour, opaque black.
            const unsigned char* expected = covered ? texels[v < 0.5f ? 0 : 1][u < 0.5f ? 0 : 1]
                                                    : reinterpret_cast<const unsigned char*>("\0\0\0\xff");
            for (int c = 0; c < 4; ++c)
                EXPECT_LE(std::abs(pixels[y][x][c] - expected[c]), kTolerance) << x << "," << y << " channel " << c;
        }
    }

    // The program is still in use, so GL defers the actual deletion until it no longer is.
    gl.glDeleteProgram(program);
    for (GLuint& buffer : buffers)
        layer.DeleteBuffer(buffer);
    layer.DeleteFramebuffer(framebuffer, kGLDefaultObjectHandle);
    layer.DeleteRenderbuffer(renderbuffer);
    layer.DeleteTexture(texture);
    // Catches errors raised by the deletions themselves.
    EXPECT_TRUE(layer.CheckErrors("clean-up", "", 0));
    CleanupGraphicsCaps();
}
} // namespace
