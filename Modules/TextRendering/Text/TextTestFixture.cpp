#include "Modules/TextRendering/Text/TextTestFixture.h"

#include "Classes/Fonts/SystemFonts.h"
#include "Modules/TextRendering/Text/TextGenerationCache.h"
#include "Modules/TextRendering/Text/TextMesh.h"
#include "Platform/CoreText/FontconfigTestEnvironment.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/TimeSource.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/Material/Material.h"

#include <fstream>
#include <iterator>

namespace
{
class TextEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        InitializeObjectModel(
            [](TypeRegistry& registry)
            {
                RegisterFontClass(registry);
                RegisterMeshClass(registry);
                RegisterMeshRendererClass(registry);
                RegisterTextMeshClass(registry);
                RegisterTextureClasses(registry);
                RegisterMaterialClasses(registry);
            });
    }
    void TearDown() override { CleanupObjectModel(); }
};
testing::Environment* const g_TextEnvironment = testing::AddGlobalTestEnvironment(new TextEnvironment);
testing::Environment* const g_FontconfigEnvironment = testing::AddGlobalTestEnvironment(new FontconfigTestEnvironment);
} // namespace

void TextTest::SetUp() { SetTimeSource(&m_Time); }

void TextTest::TearDown()
{
    TextRendering::FlushCachedText();
    SetTimeSource(nullptr);
    for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
    {
        if (Object* object = LookUpRegistered(*it))
            DestroySingleObject(object);
    }
}

TextRendering::Font& TextTest::MakeFont()
{
    TextRendering::Font& font = Produce<TextRendering::Font>();
    font.Reset();
    return font;
}

TextRendering::CharacterInfo TextTest::LetterRecord(char16_t c, float advance, float bearing)
{
    TextRendering::CharacterInfo record;
    record.index = c;
    record.advance = advance;
    record.vert = Rectf(bearing, 8.0f, 6.0f, -10.0f);
    record.uv = Rectf(0.0f, 0.0f, 0.25f, 0.25f);
    return record;
}

void TextTest::EmbedSystemFace(TextRendering::Font& font, const char* family)
{
    TextRendering::FontCore& core = font.GetCore();
    core.m_ConvertCase = TextRendering::kDynamicFontConvertCase;
    core.m_FontNames.push_back(EngineString(family));
    const SystemFontInfo info = VorunFindFont(family, false, 0);
    std::ifstream file(info.path.c_str(), std::ios::binary);
    for (auto it = std::istreambuf_iterator<char>(file); it != std::istreambuf_iterator<char>(); ++it)
        core.m_FontData.push_back(*it);
}

TextRendering::Font& TextTest::MakeLetterFont(bool load)
{
    TextRendering::Font& font = MakeFont();
    font.SetFontSize(10);
    font.SetLineSpacing(12.0f);
    TextRendering::FontCore& core = font.GetCore();
    core.m_Ascent = 8.0f;
    core.m_Descent = -2.0f;
    for (char16_t c = u'a'; c <= u'z'; ++c)
        core.m_CharacterRects.push_back(LetterRecord(c, 6.0f, 0.0f));
    if (load)
        font.OnCreatedOrLoaded(1);
    return font;
}
