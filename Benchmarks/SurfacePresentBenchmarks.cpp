// The steps before a present and the present of a screen whose engine target is 1280 x 720 with 4
// samples on a 1920 x 1080 screen: PreparePresentGLES (resolve, the copy to the screen through the
// device's blitter, the discards) and GLESSurfacePresent, against a raw OpenGL ES loop that does
// the same resolve, copy draw and invalidations with framebuffers of its own, on the same Mesa
// context. Each frame first clears the multisample target and ends with glFinish, so the GPU's
// work is in the time.
#include "Classes/EAGLContextGuard.h"
#include "Classes/VorunDisplaySurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaGfxDeviceGLES.h"
#include "Runtime/Graphics/ScreenManager/GLES/GLESPlatformBridges.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace
{
// The screen is 1.5 times the target in both directions, so the copy draw scales the image and
// keeps its aspect ratio.
constexpr GLsizei kTargetWidth = 1280;
constexpr GLsizei kTargetHeight = 720;
constexpr GLsizei kScreenWidth = 1920;
constexpr GLsizei kScreenHeight = 1080;
constexpr GLsizei kSamples = 4;

struct Setup
{
    std::unique_ptr<EAGLContext> selection;
    std::unique_ptr<EAGLContext> context;
    MesaGfxDeviceGLES mesa;
    CAEAGLLayer layer;
    VorunDisplaySurfaceGLES surface;
    bool ready = false;

    Setup()
    {
        selection = EAGLContext::Create(apiOpenGLES3);
        if (selection == nullptr)
            return;
        context = EAGLContext::Create(apiOpenGLES3, selection->GetSharegroup());
        SetMainDisplaySurfaceContext(&context->GetEGLContext());
        if (!mesa.Start() || !EAGLContext::SetCurrentContext(context.get()))
            return;
        SetRealGfxDevice(mesa.device);
        InitRenderingGLES();
        surface.api = apiOpenGLES3;
        surface.context = context.get();
        surface.layer = &layer;
        layer.SetDrawableSize(kScreenWidth, kScreenHeight);
        RecreateDisplaySurface(surface, {kSamples, kTargetWidth, kTargetHeight}, kScreenWidth, kScreenHeight,
                               GetDisplaySurfaceStepsGLES());
        // Both framebuffers must exist: the multisample one feeds the resolve and the target feeds
        // the copy. A surface lacking either would not do the same work as the raw loop.
        ready = surface.msaaFramebuffer != 0 && surface.targetFramebuffer != 0;
    }
};
// Built on the first call, which falls before a timed loop, and shared by both benchmarks, so they
// run on one context.
Setup& GetSetup()
{
    static Setup s_Setup;
    return s_Setup;
}

// Both frames start with this clear, so it is the same work on each side. It leaves the viewport
// at the target's size, which the raw loop's draw to the screen has to replace.
void ClearTarget(GLuint framebuffer)
{
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, kTargetWidth, kTargetHeight);
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void BM_SurfacePresent(benchmark::State& state)
{
    Setup& setup = GetSetup();
    if (!setup.ready)
    {
        state.SkipWithError("no multisampled surface on Mesa");
        return;
    }
    for (auto _ : state)
    {
        // The engine's bind goes first; the direct bind in ClearTarget then names the same
        // framebuffer, and so does not move the binding behind the engine's back.
        VorunBindFramebuffer(0, setup.surface.msaaFramebuffer);
        ClearTarget(setup.surface.msaaFramebuffer);
        PreparePresentGLES(setup.surface);
        GLESSurfacePresent(setup.surface);
        glFinish();
    }
}
BENCHMARK(BM_SurfacePresent)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same work without the engine: a resolve blit, a textured full-screen triangle and the
// invalidations, on framebuffers of the raw loop's own.
struct RawPresent
{
    GLuint msaaFramebuffer = 0, msaaColor = 0, msaaDepth = 0;
    GLuint targetFramebuffer = 0, targetTexture = 0;
    GLuint screenFramebuffer = 0, screenColor = 0;
    GLuint program = 0, vao = 0;

    bool Build()
    {
        glGenRenderbuffers(1, &msaaColor);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
        // The colour format has to match the target texture's, since OpenGL ES 3.0 rejects a
        // multisample resolve between different formats.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, kSamples, GL_RGBA8, kTargetWidth, kTargetHeight);
        glGenRenderbuffers(1, &msaaDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, kSamples, GL_DEPTH24_STENCIL8, kTargetWidth, kTargetHeight);
        glGenFramebuffers(1, &msaaFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFramebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
        glGenTextures(1, &targetTexture);
        glBindTexture(GL_TEXTURE_2D, targetTexture);
        // The default minifying filter expects mipmaps. With level 0 alone the texture would be
        // incomplete and sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTargetWidth, kTargetHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &targetFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targetTexture, 0);
        glGenRenderbuffers(1, &screenColor);
        glBindRenderbuffer(GL_RENDERBUFFER, screenColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kScreenWidth, kScreenHeight);
        glGenFramebuffers(1, &screenFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, screenColor);

        // Makes one triangle from gl_VertexID, without a vertex buffer: IDs 0, 1 and 2 give p =
        // (0,0), (2,0) and (0,2), so the positions are (-1,-1), (3,-1) and (-1,3). It covers the
        // whole viewport, and uv runs from 0 to 1 across the visible part.
        const char* vertex = "#version 300 es\n"
                             "out vec2 uv;\n"
                             "void main() {\n"
                             "  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));\n"
                             "  uv = p; gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);\n"
                             "}\n";
        const char* fragment = "#version 300 es\n"
                               "precision mediump float;\n"
                               "uniform sampler2D source; in vec2 uv; out vec4 color;\n"
                               "void main() { color = texture(source, uv); }\n";
        program = glCreateProgram();
        for (const auto& [type, source] :
             {std::pair{GLenum(GL_VERTEX_SHADER), vertex}, std::pair{GLenum(GL_FRAGMENT_SHADER), fragment}})
        {
            const GLuint shader = glCreateShader(type);
            glShaderSource(shader, 1, &source, nullptr);
            glCompileShader(shader);
            glAttachShader(program, shader);
            glDeleteShader(shader);
        }
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        glGenVertexArrays(1, &vao);
        // A shader that failed to compile makes the link fail too, so the link status covers both.
        // The framebuffer checked is screenFramebuffer, the last one bound.
        return linked == GL_TRUE && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    void Frame() const
    {
        ClearTarget(msaaFramebuffer);
        // Resolve.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, targetFramebuffer);
        const GLenum depthStencil[] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
        const GLenum all[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
        // Depth and stencil are not resolved, so their contents can be dropped before the blit;
        // colour must stay until the blit has read it.
        glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, 2, depthStencil);
        // A multisample source needs equal source and destination rectangles in OpenGL ES 3.0, so
        // the scaling is left to the draw below.
        glBlitFramebuffer(0, 0, kTargetWidth, kTargetHeight, 0, 0, kTargetWidth, kTargetHeight, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        // The copy draw onto the screen.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, screenFramebuffer);
        // ClearTarget left a 1280 x 720 viewport; with it the triangle would fill just the lower
        // left part of the screen.
        glViewport(0, 0, kScreenWidth, kScreenHeight);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program);
        glBindVertexArray(vao);
        // The sampler uniform is never set, so it keeps its initial value 0 and reads texture unit
        // 0.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, targetTexture);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        // The discards.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFramebuffer);
        glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, 3, all);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, targetFramebuffer);
        // The draw has sampled the target, so its colour may go as well. The target has no depth
        // or stencil attachment, and OpenGL ES ignores names that are not attached.
        glInvalidateFramebuffer(GL_DRAW_FRAMEBUFFER, 3, all);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, screenFramebuffer);
        // Colour is left out of this list because it holds the finished image.
        glInvalidateFramebuffer(GL_DRAW_FRAMEBUFFER, 2, depthStencil);
        // The present binds the screen's renderbuffer.
        glBindRenderbuffer(GL_RENDERBUFFER, screenColor);
        glFinish();
    }
};

void BM_RawGLESSurfacePresent(benchmark::State& state)
{
    Setup& setup = GetSetup();
    static RawPresent s_Raw;
    // The library can call a benchmark function several times while it looks for an iteration
    // count; the statics build the objects once. setup.ready is tested first because Build needs
    // the current context that Setup makes.
    static const bool s_Built = setup.ready && s_Raw.Build();
    if (!s_Built)
    {
        state.SkipWithError("the raw loop's objects could not be made");
        return;
    }
    // The device's state cache is told nothing of the raw loop's bindings: it forgets them after.
    for (auto _ : state)
        s_Raw.Frame();
    setup.mesa.device->InvalidateState();
}
BENCHMARK(BM_RawGLESSurfacePresent)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
