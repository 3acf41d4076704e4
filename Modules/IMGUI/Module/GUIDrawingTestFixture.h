#pragma once
// Test-only: GUI drawing on a recording main device, with the two hidden GUI shaders in the
// shader registry, a letter font as the default GUI font and one display's GUI state whose clip
// stack has begun. Draws are read back as quads from the dynamic vertex buffer's chunks.
#include "Modules/IMGUI/Module/GUIControls.h"
#include "Modules/IMGUI/Public/GUIStyle.h"
#include "Modules/IMGUI/State/DisplayGUIState.h"
#include "Runtime/BaseClasses/ManualTimeSource.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

class Shader;
class Texture2D;
class ScriptMapper;

namespace TextRendering
{
class Font;
}

// One drawn chunk: its first and last vertex give the rectangle of a quad or nine-slice grid.
struct DrawnGUIQuad
{
    Rectf rect;
    ColorRGBA32 color;
    uint32_t vertexCount;
};

class GUIDrawingTest : public testing::Test
{
  protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A static font of nominal size 10 and line spacing 12 whose letters a to z advance 6.
    TextRendering::Font& MakeLetterFont();
    Texture2D& MakeTexture(int32_t width, int32_t height);
    std::vector<DrawnGUIQuad> Drawn() const;
    void ClearDrawn();
    static GUIContent Content(const std::u16string& text, int32_t image = 0);

    ScopedMainRecordingDevice m_Device;
    ManualTimeSource m_Time;
    GUISharedState m_Shared;
    std::optional<DisplayGUIState> m_State;
    ScriptMapper* m_Mapper = nullptr;
    Shader* m_Shaders[2] = {nullptr, nullptr};
    TextRendering::Font* m_Font = nullptr;
    std::vector<InstanceID> m_Made;
    std::vector<std::u16string> m_Texts;
};
