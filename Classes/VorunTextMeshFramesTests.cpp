// Text meshes drawn in a written scene: an orthographic camera and two text meshes. The first is
// over a font embedding DejaVu Sans (fonts-dejavu-core, found through fontconfig) with markup for
// bold, colour, size and a line break; the second is on the default font "Arial.ttf" with 300
// distinct characters in lines of 30 at size 48, so that the default font's texture grows. Booted
// by the application controller on the OpenGL ES device over Mesa in a child process (a death
// test), three frames; the third is compared with the committed golden image
// TestImages/text-mesh-frame3.png. VORUN_REWRITE_GOLDEN=1 accepts a new image.
#include "Classes/BundleBootTestSupport.h"
#include "Classes/BundleGoldenFrame.h"
#include "Classes/Fonts/SystemFonts.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace VorunTextMeshFramesTests
{
constexpr const char* kGolden = VORUN_SHELL_TEST_IMAGES "/text-mesh-frame3.png";

// 300 distinct characters from "!" on, skipping the controls and the soft hyphen of Latin-1, a
// line break after every 30, as JSON escapes.
std::string ManyCharacters()
{
    std::string text;
    int written = 0;
    for (unsigned code = 0x21; written < 300; ++code)
    {
        if ((code >= 0x7F && code <= 0xA0) || code == 0xAD)
            continue;
        if (written != 0 && written % 30 == 0)
            text += "\\n";
        char escape[8];
        std::snprintf(escape, sizeof(escape), "\\u%04X", code);
        text += escape;
        ++written;
    }
    return text;
}

std::string TextObject(int id, const char* name, float x, float y, float characterSize, const std::string& text,
                       const std::string& font, const std::string& material, int fontSize, bool richText, unsigned rgba)
{
    const std::string ref = "{\"ref\": " + std::to_string(id) + "}";
    return R"({"class": "GameObject", "id": )" + std::to_string(id) + R"(, "fields": {"m_Name": ")" + name +
           R"(", "m_IsActive": true, "m_Component": [{"component": {"ref": )" + std::to_string(id + 1) +
           R"(}}, {"component": {"ref": )" + std::to_string(id + 2) + R"(}}, {"component": {"ref": )" +
           std::to_string(id + 3) + R"(}}]}},
      {"class": "Transform", "id": )" +
           std::to_string(id + 1) + R"(, "fields": {"m_GameObject": )" + ref + R"(, "m_LocalPosition": {"x": )" +
           std::to_string(x) + R"(, "y": )" + std::to_string(y) +
           R"(, "z": 0}, "m_LocalRotation": {"x": 0, "y": 0, "z": 0, "w": 1}, "m_LocalScale": {"x": 1, "y": 1, "z": 1}}},
      {"class": "MeshRenderer", "id": )" +
           std::to_string(id + 2) + R"(, "fields": {"m_GameObject": )" + ref +
           R"(, "m_Enabled": true, "m_CastShadows": 0, "m_ReceiveShadows": 0, "m_Materials": [)" + material + R"(]}},
      {"class": "TextMesh", "id": )" +
           std::to_string(id + 3) + R"(, "fields": {"m_GameObject": )" + ref + R"(, "m_Text": ")" + text +
           R"(", "m_Font": )" + font + R"(, "m_FontSize": )" + std::to_string(fontSize) + R"(, "m_CharacterSize": )" +
           std::to_string(characterSize) + R"(, "m_RichText": )" + (richText ? "true" : "false") +
           R"(, "m_Color": {"rgba": )" + std::to_string(rgba) + "}}}";
}

std::string Project(const std::string& fontFile)
{
    const std::string markup = R"(<b>Bold</b> <color=#ff9933ff>colour</color>\n<size=24>Big</size> text)";
    const std::string objects =
        TextObject(10, "Styled", -6.2f, 9.0f, 0.9f, markup, R"({"file": "sharedassets0.assets", "ref": 2})",
                   R"({"file": "sharedassets0.assets", "ref": 3})", 0, true, 0xFFFFFFFFu) +
        ",\n" + TextObject(20, "Many", -6.4f, 3.0f, 0.14f, ManyCharacters(), "null", "null", 48, false, 0xFFE0FFC0u);
    return R"json({
  "managers": [
    {"class": "PlayerSettings", "fields": {"m_ShowVorunSplashScreen": false}},
    {"class": "BuildSettings", "fields": {"m_GraphicsAPIs": [11]}}
  ],
  "scenes": [{
    "path": "Assets/Scenes/Texts.vorun",
    "objects": [
      {"class": "GameObject", "id": 1, "fields": {"m_Name": "Main Camera", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 2}}, {"component": {"ref": 3}}]}},
      {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"ref": 1},
        "m_LocalPosition": {"x": 0, "y": 0, "z": -10}, "m_LocalRotation": {"x": 0, "y": 0, "z": 0, "w": 1},
        "m_LocalScale": {"x": 1, "y": 1, "z": 1}}},
      {"class": "Camera", "id": 3, "fields": {"m_GameObject": {"ref": 1}, "m_Enabled": 1, "m_ClearFlags": 2,
        "m_BackGroundColor": {"r": 0.1, "g": 0.12, "b": 0.16, "a": 1}, "orthographic": true,
        "orthographic size": 10, "m_RenderingPath": 1, "m_HDR": false, "m_AllowMSAA": false,
        "near clip plane": 0.3, "far clip plane": 100}},
)json" + objects +
           R"json(
    ],
    "assets": [
      {"class": "Font", "id": 2, "fields": {"m_Name": "Embedded Sans", "m_FontSize": 16,
        "m_DefaultMaterial": {"ref": 3}, "m_Texture": {"ref": 4}}, "font": {"file": ")json" +
           fontFile + R"json("}},
      {"class": "Material", "id": 3, "fields": {"m_Name": "Embedded Sans Material",
        "m_Shader": {"file": "vorun default resources", "ref": 10101},
        "m_SavedProperties": {"m_TexEnvs": [{"first": "_MainTex", "second": {"m_Texture": {"ref": 4},
          "m_Scale": {"x": 1, "y": 1}, "m_Offset": {"x": 0, "y": 0}}}]}}},
      {"class": "Texture2D", "id": 4, "fields": {"m_Name": "Embedded Sans Texture"}}
    ]
  }]
})json";
}

std::string DejaVuSansFile()
{
    const std::string path = VorunFindFont("DejaVu Sans", false, 0).path.c_str();
    // Nothing of fontconfig stays behind for the leak checker.
    FcFini();
    return path;
}

void RunTextMeshFrames(const std::string& fontFile)
{
    std::vector<std::string> problems;
    CheckThirdFrameWithGolden(Project(fontFile), kGolden, problems);
    ReportProblemsAndExit(problems, "text mesh frames checked");
}

TEST(VorunTextMeshFrames, TheThirdFrameOfTheTextSceneMatchesItsGolden)
{
    const std::string fontFile = DejaVuSansFile();
    ASSERT_FALSE(fontFile.empty()) << "fontconfig finds no DejaVu Sans (fonts-dejavu-core)";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunTextMeshFrames(fontFile), testing::ExitedWithCode(0), "text mesh frames checked\n$");
}
} // namespace VorunTextMeshFramesTests
