// The player's boot of a bundle whose first scene preloads textures the data writer wrote from
// PNG files (RGBA32 with mips, ASTC, a cube map, an array, a volume, and streamed from the
// resource file a plain texture, a crunched one, a cube map and a readable texture, whose pixels
// the load reads from there) and whose quality settings hold
// three levels with a stored index of 9. The device is the OpenGL ES one on Mesa. Before the
// player cleans up, the test looks at what the boot loaded and reads the streamed textures back
// from the GPU by drawing them into a framebuffer of their size.
#include "Classes/ShellProcess.h"
#include "Classes/VorunAppController.h"
#include "Classes/VorunInitRuntime.h"
#include "Modules/ImageConversion/TestFiles/ImageTestFiles.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/UIKit/ShellEventScript.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/Views/UIScreen.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/GfxDevice/opengles/GLTextureRecord.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Texture/AsyncUploadManager.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/Texture2DArray.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Misc/PlayerSettings/QualitySettings.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kSize = 16;

const char* kProject = R"json({
  "managers": [
    {"class": "PlayerSettings", "fields": {"m_ShowVorunSplashScreen": false}},
    {"class": "QualitySettings", "quality": {"current": 9, "levels": [
      {"name": "Low", "textureQuality": 2, "anisotropicTextures": 0},
      {"name": "Medium", "textureQuality": 1, "anisotropicTextures": 1},
      {"name": "High", "textureQuality": 1, "anisotropicTextures": 2, "asyncUploadBufferSize": 8}]}}
  ],
  "scenes": [{
    "path": "Assets/Scenes/Textured.vorun",
    "objects": [
      {"class": "GameObject", "id": 1, "fields": {"m_Name": "Textured", "m_IsActive": true}},
      {"class": "PreloadData", "id": 2,
       "fields": {"m_Name": "Textured assets", "m_Assets": [
         {"file": "sharedassets0.assets", "ref": 3}, {"file": "sharedassets0.assets", "ref": 4},
         {"file": "sharedassets0.assets", "ref": 5}, {"file": "sharedassets0.assets", "ref": 6},
         {"file": "sharedassets0.assets", "ref": 7}, {"file": "sharedassets0.assets", "ref": 8},
         {"file": "sharedassets0.assets", "ref": 9}, {"file": "sharedassets0.assets", "ref": 10},
         {"file": "sharedassets0.assets", "ref": 11}]}}
    ],
    "assets": [
      {"class": "Texture2D", "id": 3, "fields": {"m_Name": "Pattern"}, "texture": {"image": "pattern.png", "mips": true}},
      {"class": "Texture2D", "id": 4, "fields": {"m_Name": "Packed"},
       "texture": {"image": "pattern.png", "format": "ASTC_RGBA_4x4"}},
      {"class": "Cubemap", "id": 5, "fields": {"m_Name": "Sky"},
       "cubemap": {"faces": ["pattern.png", "pattern.png", "pattern.png", "pattern.png", "pattern.png", "pattern.png"]}},
      {"class": "Texture2DArray", "id": 6, "fields": {"m_Name": "Layers"},
       "textureArray": {"slices": ["pattern.png", "pattern.png"]}},
      {"class": "Texture3D", "id": 7, "fields": {"m_Name": "Volume"},
       "volume": {"slices": ["pattern.png", "pattern.png"]}},
      {"class": "Texture2D", "id": 8, "fields": {"m_Name": "Streamed"},
       "texture": {"image": "bright.png", "stream": true, "readable": false}},
      {"class": "Texture2D", "id": 9, "fields": {"m_Name": "StreamedCrunched"},
       "texture": {"image": "bright.png", "format": "ETC_RGB4Crunched", "stream": true, "readable": false}},
      {"class": "Cubemap", "id": 10, "fields": {"m_Name": "StreamedSky"},
       "cubemap": {"faces": ["pattern.png", "pattern.png", "pattern.png", "pattern.png", "pattern.png", "pattern.png"],
                   "stream": true}},
      {"class": "Texture2D", "id": 11, "fields": {"m_Name": "StreamedReadable"},
       "texture": {"image": "bright.png", "stream": true}}
    ]}]
})json";

struct Seen
{
    bool ran = false;
    int32_t qualityIndex = -1;
    int32_t masterLimit = -1;
    int32_t anisoMode = -1;
    std::map<std::string, bool> uploaded;
    std::vector<ColorRGBA32> pattern;
    std::vector<ColorRGBA32> packed;
    // Streamed textures: no upload left pending, and their pixels as the GPU samples them.
    std::map<std::string, bool> pending;
    std::map<std::string, std::vector<uint8_t>> gpuPixels;
    std::vector<ColorRGBA32> streamedReadable;
    int32_t peakRing = 0;
};
Seen g_Seen;

// A program of our own that copies level 0 of a texture texel for texel (texelFetch: no sampler
// state takes part) over a kSize x kSize framebuffer; the pixels are read back bottom row first.
std::vector<uint8_t> ReadBackThroughTheGPU(const Texture& texture)
{
    std::vector<uint8_t> pixels;
    const GLTextureRecord* record = FindGLTextureRecord(texture.GetDeviceTextureID());
    if (record == nullptr || record->name == 0)
        return pixels;
    const char* vertex = "#version 300 es\n"
                         "void main() { vec2 p = vec2(gl_VertexID & 1, gl_VertexID >> 1) * 4.0 - 1.0;\n"
                         "  gl_Position = vec4(p, 0.0, 1.0); }\n";
    const char* fragment = "#version 300 es\nprecision highp float;\nuniform highp sampler2D t;\nout vec4 c;\n"
                           "void main() { c = texelFetch(t, ivec2(gl_FragCoord.xy), 0); }\n";
    auto compile = [](GLenum kind, const char* text)
    {
        const GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        return shader;
    };
    const GLuint program = glCreateProgram();
    const GLuint shaders[2] = {compile(GL_VERTEX_SHADER, vertex), compile(GL_FRAGMENT_SHADER, fragment)};
    for (GLuint shader : shaders)
        glAttachShader(program, shader);
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    GLuint target = 0, framebuffer = 0, vertexArray = 0;
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, kSize, kSize);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    glGenVertexArrays(1, &vertexArray);
    if (linked && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
    {
        glBindVertexArray(vertexArray);
        glUseProgram(program);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, record->name);
        glUniform1i(glGetUniformLocation(program, "t"), 0);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glViewport(0, 0, kSize, kSize);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        pixels.resize(size_t(kSize) * kSize * 4);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &target);
    for (GLuint shader : shaders)
        glDeleteShader(shader);
    glDeleteProgram(program);
    return pixels;
}

void LookAtTheLoadedTextures()
{
    if (const AsyncUploadManager* uploads = GetAsyncUploadManager())
        g_Seen.peakRing = uploads->GetPeakRingSize();
    g_Seen.ran = true;
    const QualitySettings* quality = GetQualitySettingsIfExists();
    if (quality != nullptr)
        g_Seen.qualityIndex = quality->GetCurrentIndex();
    g_Seen.masterLimit = Texture::GetMasterTextureLimit();
    g_Seen.anisoMode = Texture::GetAnisotropicFilteringMode();
    dynamic_array<Object*> textures(kMemTempAlloc);
    Object::FindObjectsOfType(Texture::GetClassType(), textures, true);
    for (Object* object : textures)
    {
        const std::string name = static_cast<Texture*>(object)->GetName();
        if (auto* texture = dynamic_cast<Texture2D*>(object))
        {
            g_Seen.uploaded[name] = texture->IsUploaded();
            g_Seen.pending[name] = texture->GetPendingUpload().command != nullptr;
            if (name == "Streamed" || name == "StreamedCrunched" || name == "StreamedReadable")
                g_Seen.gpuPixels[name] = ReadBackThroughTheGPU(*texture);
            if (name == "StreamedReadable")
            {
                g_Seen.streamedReadable.resize(kSize * kSize);
                if (!texture->GetPixels32(0, g_Seen.streamedReadable.data(), kSize * kSize))
                    g_Seen.streamedReadable.clear();
            }
            std::vector<ColorRGBA32>& pixels = name == "Pattern" ? g_Seen.pattern : g_Seen.packed;
            if (name == "Pattern" || name == "Packed")
            {
                pixels.resize(kSize * kSize);
                if (!texture->GetPixels32(0, pixels.data(), kSize * kSize))
                    pixels.clear();
            }
        }
        else if (auto* array = dynamic_cast<Texture2DArray*>(object))
            g_Seen.uploaded[name] = array->IsUploaded();
        else if (auto* volume = dynamic_cast<Texture3D*>(object))
            g_Seen.uploaded[name] = volume->IsUploaded();
    }
}

TEST(VorunTextureBoot, WrittenTexturesAndQualityLevelsLoadThroughThePlayer)
{
    ScopedTemporaryDirectory folder;
    const std::vector<uint8_t> pattern = MakeTestPattern(kSize, kSize, 4);
    const std::vector<uint8_t> png = WriteTestPng(kSize, kSize, pattern, PNG_COLOR_TYPE_RGBA);
    std::ofstream(folder / "pattern.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    // The streamed textures: strong gradients, so that the read-back tells texels apart.
    std::vector<uint8_t> bright(size_t(kSize) * kSize * 4);
    for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x)
        {
            uint8_t* pixel = &bright[size_t(y * kSize + x) * 4];
            pixel[0] = uint8_t(x * 16);
            pixel[1] = uint8_t(y * 16);
            pixel[2] = uint8_t(255 - x * 8);
            pixel[3] = 255;
        }
    const std::vector<uint8_t> brightPng = WriteTestPng(kSize, kSize, bright, PNG_COLOR_TYPE_RGBA);
    std::ofstream(folder / "bright.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(brightPng.data()), std::streamsize(brightPng.size()));
    std::ofstream(folder / "project.json") << kProject;
    const std::string bundle = folder / "bundle";
    const std::string command =
        std::string(VORUN_DATA_WRITER) + " " + (folder / "project.json") + " " + bundle + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    SetMainBundlePath(bundle);
    UIScreen::MainScreen().widthPoints = 16.0f;
    UIScreen::MainScreen().heightPoints = 16.0f;

    const char* argv[] = {"vorun-player", "-force-gfx-direct"};
    VorunInitRuntime(2, argv);
    RegisterManagedModules();
    RegisterGfxDeviceGLES();
    GlobalCallbacks::Get().beforePlayerCleanup.Register(&LookAtTheLoadedTextures);
    std::vector<ShellEvent> events;
    std::string error;
    ASSERT_TRUE(ParseShellEvents("0.1 terminate\n", events, error)) << error;
    ScriptedShellClock clock;
    UIApplication application(clock);
    application.SetEvents(events);
    VorunAppController controller;
    testing::internal::CaptureStdout();
    EXPECT_EQ(application.Run(controller), 0);
    const std::string log = testing::internal::GetCapturedStdout();

    ASSERT_TRUE(g_Seen.ran) << log;
    // Index 9 of three levels is the last; its texture quality skips one mip, anisotropy forced.
    EXPECT_EQ(g_Seen.qualityIndex, 2) << log;
    EXPECT_EQ(g_Seen.masterLimit, 1);
    EXPECT_EQ(g_Seen.anisoMode, 2);
    for (const char* name : {"Pattern", "Packed", "Sky", "Layers", "Volume"})
        EXPECT_EQ(g_Seen.uploaded.count(name), 1u) << name << "\n" << log;
    EXPECT_TRUE(g_Seen.uploaded["Pattern"]);
    EXPECT_TRUE(g_Seen.uploaded["Packed"]);
    EXPECT_TRUE(g_Seen.uploaded["Sky"]);
    // The pixels as stored (bottom row first), and the ASTC texture within ASTC's error.
    ASSERT_EQ(g_Seen.pattern.size(), size_t(kSize * kSize));
    ASSERT_EQ(g_Seen.packed.size(), size_t(kSize * kSize));
    int worst = 0;
    for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x)
        {
            const uint8_t* source = &pattern[size_t((kSize - 1 - y) * kSize + x) * 4];
            const ColorRGBA32& exact = g_Seen.pattern[size_t(y * kSize + x)];
            const ColorRGBA32& packed = g_Seen.packed[size_t(y * kSize + x)];
            EXPECT_EQ(exact.r, source[0]);
            EXPECT_EQ(exact.a, source[3]);
            worst = std::max({worst, std::abs(packed.r - source[0]), std::abs(packed.g - source[1]),
                              std::abs(packed.b - source[2]), std::abs(packed.a - source[3])});
        }
    EXPECT_LE(worst, 12);

    // Streamed from the resource file through the upload ring, each waited for before the scene
    // was integrated; the ring had the quality level's 8 MiB.
    for (const char* name : {"Streamed", "StreamedCrunched", "StreamedSky", "StreamedReadable"})
    {
        EXPECT_TRUE(g_Seen.uploaded[name]) << name << "\n" << log;
        EXPECT_FALSE(g_Seen.pending[name]) << name;
    }
    EXPECT_GE(g_Seen.peakRing, 8 * 1024 * 1024);
    // Read back from the GPU texel for texel: the plain texture exactly, the crunched one within
    // the error of our ETC1 encoder on these gradients (one 4-bit colour per half block plus one
    // intensity step per pixel; 23 measured, 32 allowed).
    const std::vector<uint8_t>& exactPixels = g_Seen.gpuPixels["Streamed"];
    const std::vector<uint8_t>& crunchedPixels = g_Seen.gpuPixels["StreamedCrunched"];
    // The readable one the same from the GPU, and its pixels as stored from the script side.
    const std::vector<uint8_t>& readablePixels = g_Seen.gpuPixels["StreamedReadable"];
    ASSERT_EQ(exactPixels.size(), size_t(kSize * kSize * 4)) << log;
    ASSERT_EQ(crunchedPixels.size(), size_t(kSize * kSize * 4)) << log;
    ASSERT_EQ(readablePixels.size(), size_t(kSize * kSize * 4)) << log;
    ASSERT_EQ(g_Seen.streamedReadable.size(), size_t(kSize * kSize)) << log;
    int exactWorst = 0;
    int crunchedWorst = 0;
    int readableWorst = 0;
    for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x)
            for (int32_t c = 0; c < 3; ++c)
            {
                const int source = bright[size_t((kSize - 1 - y) * kSize + x) * 4 + size_t(c)];
                const size_t read = size_t(y * kSize + x) * 4 + size_t(c);
                const uint8_t script = reinterpret_cast<const uint8_t*>(g_Seen.streamedReadable.data())[read];
                exactWorst = std::max(exactWorst, std::abs(int(exactPixels[read]) - source));
                crunchedWorst = std::max(crunchedWorst, std::abs(int(crunchedPixels[read]) - source));
                readableWorst = std::max(
                    {readableWorst, std::abs(int(readablePixels[read]) - source), std::abs(int(script) - source)});
            }
    EXPECT_EQ(exactWorst, 0);
    EXPECT_LE(crunchedWorst, 32);
    EXPECT_EQ(readableWorst, 0);
}
} // namespace
