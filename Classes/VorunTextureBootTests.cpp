// The player's boot of a bundle whose first scene preloads textures the data writer wrote from
// PNG files (RGBA32 with mips, ASTC, a cube map, an array and a volume) and whose quality
// settings hold three levels with a stored index of 9. The device is the OpenGL ES one on Mesa.
// Before the player cleans up, the test looks at what the boot loaded.
#include "Classes/ShellProcess.h"
#include "Classes/VorunAppController.h"
#include "Classes/VorunInitRuntime.h"
#include "Modules/ImageConversion/ImageTestFiles.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/UIKit/ShellEventScript.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIScreen.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture2DArray.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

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
         {"file": "sharedassets0.assets", "ref": 7}]}}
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
       "volume": {"slices": ["pattern.png", "pattern.png"]}}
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
};
Seen g_Seen;

void LookAtTheLoadedTextures()
{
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
}
} // namespace
