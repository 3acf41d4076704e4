#include "Modules/TextRendering/Text/TextTestFixture.h"

#include "Platform/CoreText/FontconfigTestEnvironment.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/TimeSource.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/Material/Material.h"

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
