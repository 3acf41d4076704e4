// The managed style's measurements, caret mappings and drawing reach the native style on the
// current display: images and padding measured, backgrounds drawn on the recording device, the
// cursor only on repaint, and a released record refused.
#include "Managed/EngineApi/imgui/IMGUIGUIContent.h"
#include "Managed/EngineApi/imgui/IMGUIGUIStyle.h"
#include "Modules/IMGUI/Bindings/GUIBindingTestSupport.h"
#include "Modules/IMGUI/Module/GUITextureDrawing.h"
#include "Modules/IMGUI/Public/GUIStyle.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderAsset/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderAsset/ShaderTestBuilders.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
namespace Api = Managed::VorunEngine;

// Adds to the base fixture what drawing a GUI texture needs: a shader that can be found by name, a
// texture of known size and a device that records the draws. TearDown undoes SetUp roughly in
// reverse, with the base fixture first in and last out.
class GUIStyleDrawingBindingsTest : public GUIBindingTest
{
  protected:
    void SetUp() override
    {
        GUIBindingTest::SetUp();
        CreateGlobalShaderPassContext();
        m_Mapper = &Make<ScriptMapper>();
        // Publishes the mapper as the context's script mapper, so that name lookups reach the
        // shader registered below.
        SetManagerPtrInContext(kScriptMapper, m_Mapper);
        using namespace ShaderTest;
        m_Shader = BuildShader(ShaderOf("Hidden/Internal-GUITextureClip", {SubShaderOf({NormalPass("GUI", nullptr)})}));
        // The name has to be the same as the one the shader was built with.
        m_Mapper->GetShaders().Add(m_Shader->GetInstanceID(), EngineString("Hidden/Internal-GUITextureClip"));
        // Comes after Add, so that the index covers the new entry.
        m_Mapper->GetShaders().RebuildIndex();
        m_Texture = &Make<Texture2D>();
        // The 16 by 8 size is the base of every number in the measurement test.
        ASSERT_TRUE(m_Texture->InitTexture(16, 8, kTexFormatRGBA32, 0, 1, -1, 0));
        // The drawing test reads vertexBytes, so the bytes must be kept after each draw.
        m_Device->GetRecordingDynamicVBO().SetKeepDrawnBytes(true);
        m_Style = Api::GUIStyle::New();
        Api::GUIContent::EnsureInitialized();
    }
    void TearDown() override
    {
        m_Style->Finalize();
        // What the GUI's render cache made goes with the test.
        for (Object* object :
             {static_cast<Object*>(GetGUITextureClipMaterial()), static_cast<Object*>(GetGUITextureClipTextMaterial()),
              static_cast<Object*>(GetGUIClipTexture())})
            DestroySingleObject(object);
        // Follows the destruction above, so the cache doesn't keep pointers to destroyed objects
        // for the next test.
        ResetGUIRenderCache();
        // The shader goes after the clip materials, not before them.
        ShaderTest::DestroyShader(m_Shader);
        SetManagerPtrInContext(kScriptMapper, nullptr);
        DestroyGlobalShaderPassContext();
        GUIBindingTest::TearDown();
    }

    ::GUIStyle& Native() { return *static_cast<::GUIStyle*>(m_Style->nativePtr); }
    Api::GUIContent* ImageContent()
    {
        Api::GUIContent* content = Api::GUIContent::New(torvic_string_new_utf8("", 0));
        content->set_image(reinterpret_cast<Api::Texture*>(ScriptingWrapperForObject(m_Texture)));
        return content;
    }

    // As a member it is constructed before SetUp runs and destroyed after TearDown, so the
    // recording device is there for both.
    ScopedMainRecordingDevice m_Device;
    ScriptMapper* m_Mapper = nullptr;
    Shader* m_Shader = nullptr;
    Texture2D* m_Texture = nullptr;
    Api::GUIStyle* m_Style = nullptr;
};

TEST_F(GUIStyleDrawingBindingsTest, MeasurementsComeFromTheImageAndThePadding)
{
    // Left and right add 1 + 2 = 3 to a width, top and bottom 3 + 4 = 7 to a height. The 16 by 8
    // image therefore measures 19 by 15.
    Native().m_Padding = RectOffset{1, 2, 3, 4};
    Api::GUIContent* content = ImageContent();
    const Api::Vector2 size = m_Style->CalcSize(content);
    EXPECT_EQ(size.x, 19.0f);
    EXPECT_EQ(size.y, 15.0f);
    // Image left, limited to 10 wide: height scaled to match.
    const Api::Vector2 limited = m_Style->CalcSizeWithConstraints(content, Api::Vector2{10.0f, 0.0f});
    // The limit applies to the image alone: 10 wide plus 3 of padding gives 13. The height scales
    // by 10/16 from 8 to 5, and 5 + 7 gives 12.
    EXPECT_EQ(limited.x, 13.0f);
    EXPECT_EQ(limited.y, 12.0f);
    // A width of 100 leaves more room than the image needs, and the image isn't enlarged: 8 + 7 =
    // 15.
    EXPECT_EQ(m_Style->CalcHeight(content, 100.0f), 15.0f);
    float minWidth = 0.0f;
    float maxWidth = 0.0f;
    m_Style->CalcMinMaxWidth(content, minWidth, maxWidth);
    // Minimum and maximum agree, both 16 + 3.
    EXPECT_EQ(minWidth, 19.0f);
    EXPECT_EQ(maxWidth, 19.0f);
    // No font resolves here: no caret positions.
    const Api::Vector2 caret = m_Style->GetCursorPixelPosition(Api::Rect{0.0f, 0.0f, 50.0f, 20.0f}, content, 0);
    EXPECT_EQ(caret.x, 0.0f);
    EXPECT_EQ(m_Style->GetCursorStringIndex(Api::Rect{0.0f, 0.0f, 50.0f, 20.0f}, content, Api::Vector2{5.0f, 5.0f}), 0);
}

TEST_F(GUIStyleDrawingBindingsTest, DrawingPutsTheBackgroundOnTheDeviceAndTheCursorWaitsForARepaint)
{
    // Only state 0 gets a background, given as an instance ID like every object a state refers to.
    Native().m_States[0].background = m_Texture->GetInstanceID();
    m_Style->Draw(Api::Rect{4.0f, 6.0f, 30.0f, 10.0f}, Api::GUIContent::none, false, false, false, false);
    m_Style->DrawWithControlID(Api::Rect{40.0f, 6.0f, 30.0f, 10.0f}, Api::GUIContent::none, 5, false);
    // A reference, not a copy: the size check at the end of the test sees draws made after this
    // line.
    const auto& drawn = m_Device->GetRecordingDynamicVBO().drawn;
    // Stops the test here on a wrong count, since drawn[1] is read below.
    ASSERT_EQ(drawn.size(), 2u);
    float first[3];
    // The first three floats of a draw are the position of its first vertex.
    std::memcpy(first, drawn[0].vertexBytes.data(), sizeof(first));
    EXPECT_EQ(first[0], 4.0f);
    // The bottom edge is y plus height: 6 + 10 = 16.
    EXPECT_EQ(first[1], 16.0f) << "the quad starts at the bottom left";
    std::memcpy(first, drawn[1].vertexBytes.data(), sizeof(first));
    EXPECT_EQ(first[0], 40.0f);

    // Outside a repaint the cursor reads no skin and draws nothing.
    m_Style->DrawCursor(Api::Rect{0.0f, 0.0f, 30.0f, 10.0f}, Api::GUIContent::none, 5, 0);
    EXPECT_EQ(drawn.size(), 2u);
}

TEST_F(GUIStyleDrawingBindingsTest, AReleasedRecordIsRefused)
{
    Api::GUIStyle* released = Api::GUIStyle::New();
    released->Finalize();
    // The content is intact, so the exception can only come from the style.
    Api::GUIContent* content = ImageContent();
    EXPECT_EQ(CorlibRaisedClassName([&] { released->CalcSize(content); }), "NullReferenceException");
    EXPECT_EQ(CorlibRaisedClassName([&] { released->CalcHeight(content, 10.0f); }), "NullReferenceException");
    EXPECT_EQ(CorlibRaisedClassName(
                  [&] {
                      released->Draw(Api::Rect{0.0f, 0.0f, 1.0f, 1.0f}, content, false, false, false, false);
                  }),
              "NullReferenceException");
}
} // namespace
