// A font asset written by the data writer as a script object with its managed fields (the face
// record, the glyph list, the kerning table with pairs under their older keys) and loaded with a
// written scene through the real player loop, then searched.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/Quillo/QLR_FontSearch.h"
#include "Managed/Quillo/QuilloAssembly.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicException.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Misc/PlayerLoop/DataFolderLoopTestFixture.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

namespace Managed::QuilloWrittenTests
{
// A scene behaviour that refers to the written font.
struct FontHolder : VorunEngine::MonoBehaviour
{
    Quillo::QLR_FontAsset* font;
    void Construct() { MonoBehaviour::Construct(); }
};

TORVIC_CLASS(Quillo::kQuilloAssembly, FontHolder, VorunEngine::MonoBehaviour, "QuilloTests", "FontHolder",
             kTorvicTypePublic)
{
    Field("font", &FontHolder::font);
    Constructor<&FontHolder::Construct>();
}
} // namespace Managed::QuilloWrittenTests

namespace
{
using namespace Managed::Quillo;

testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new DataFolderLoopObjectModel());

class WrittenFontTest : public DataFolderLoopTest
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        // The writer runs the font's constructor for its defaults; the scriptable object's half of
        // it is an engine call.
        RegisterAllInternalCalls();
        ASSERT_NE(TorvicClassOf<QLR_FontAsset>(), nullptr);
        DataFolderLoopTest::SetUp();
    }
    const char* Description() const override
    {
        return R"({
            "scenes": [
                {"path": "Assets/Scenes/Font.vorun",
                 "objects": [
                    {"class": "GameObject", "id": 1,
                     "fields": {"m_Name": "Holder", "m_IsActive": true,
                                "m_Component": [{"component": {"ref": 2}}, {"component": {"ref": 3}}]}},
                    {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"ref": 1}}},
                    {"class": "MonoBehaviour", "id": 3,
                     "fields": {"m_GameObject": {"ref": 1}, "m_Enabled": 1,
                                "m_Script": {"file": "sharedassets0.assets", "ref": 2},
                                "font": {"ref": 4}}},
                    {"class": "MonoBehaviour", "id": 4,
                     "fields": {"m_Name": "Written Font", "m_Enabled": 1,
                                "m_Script": {"file": "sharedassets0.assets", "ref": 4},
                                "m_FaceInfo": {"faceName": "Written", "pointSize": 90, "ascender": 80,
                                               "descender": -20, "lineHeight": 110},
                                "m_Glyphs": [{"id": 86, "width": 30, "height": 40, "yOffset": 40, "xAdvance": 31},
                                             {"id": 65, "width": 32, "height": 40, "yOffset": 40, "xAdvance": 33}],
                                "m_KerningTable": {"kerningPairs": [
                                    {"AscII_Left": 65, "AscII_Right": 86, "XadvanceOffset": -4},
                                    {"m_FirstGlyph": 86, "m_SecondGlyph": 65, "xOffset": -3}]},
                                "m_BoldSpacing": 9}}],
                 "assets": [
                    {"class": "MonoScript", "id": 2,
                     "fields": {"m_Name": "FontHolder", "m_ClassName": "FontHolder",
                                "m_Namespace": "QuilloTests", "m_AssemblyName": "Quillo.dll"}},
                    {"class": "MonoScript", "id": 4,
                     "fields": {"m_Name": "QLR_FontAsset", "m_ClassName": "QLR_FontAsset",
                                "m_Namespace": "Quillo", "m_AssemblyName": "Quillo.dll"}}]}
            ]
        })";
    }
    bool LoadWrittenScene()
    {
        GetTimeManager().ResetTime(true);
        LoadSceneOperation* load = LoadFirstScene();
        if (load == nullptr)
            return false;
        for (int frame = 0; frame < 8 && !load->IsDone(); ++frame)
            RunFrame(0.02);
        const bool done = load->IsDone();
        load->Release();
        return done;
    }
    // The font lies in the scene file but on no game object: the scene's unload leaves it.
    void TearDown() override
    {
        if (Object* font = m_FontID != 0 ? LookUpRegistered(m_FontID) : nullptr)
            DestroySingleObject(font);
        DataFolderLoopTest::TearDown();
    }
    const char* ScriptAssembly() const override { return kQuilloAssembly; }
    void DefineScriptClasses() override {}
    std::vector<ManagerContextSlot> LoadedManagers() const override
    {
        return {kBuildSettings, kTimeManager, kDelayedCallManager};
    }

    InstanceID m_FontID = 0;
};

TEST_F(WrittenFontTest, TheWrittenFontsFieldsLoadAndItsGlyphsAreFound)
{
    ASSERT_TRUE(LoadWrittenScene());
    Transform* transform = FindGameObjectByPath("Holder");
    ASSERT_NE(transform, nullptr);
    MonoBehaviour* behaviour = transform->GetGameObject().QueryComponent<MonoBehaviour>();
    ASSERT_NE(behaviour, nullptr);
    auto* holder = reinterpret_cast<Managed::QuilloWrittenTests::FontHolder*>(behaviour->GetInstance());
    ASSERT_NE(holder, nullptr);
    QLR_FontAsset* font = holder->font;
    ASSERT_NE(font, nullptr);
    m_FontID = font->GetInstanceID();
    ASSERT_NE(font->get_faceInfo(), nullptr);
    EXPECT_EQ(font->get_faceInfo()->pointSize, 90.0f);
    EXPECT_EQ(font->m_BoldSpacing, 9.0f);
    EXPECT_EQ(font->m_TabMultiple, 10) << "a field left out keeps the constructor's value";
    ASSERT_NE(font->m_Glyphs, nullptr);
    EXPECT_EQ(font->m_Glyphs->get_Count(), 2);

    // No material was written: the build stops at its last step with both lookups complete.
    try
    {
        font->BuildLookups();
        ADD_FAILURE() << "the build needs a material";
    }
    catch (const TorvicManagedException&)
    {
    }
    QLR_Glyph* glyph = nullptr;
    EXPECT_EQ(QLR_FontSearch::FindGlyph(font, 'A', glyph), font);
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->xAdvance, 33.0f);
    EXPECT_EQ(glyph->scale, 1.0f);
    EXPECT_TRUE(font->HasCharacter(u'\t'));
    QLR_KerningPair* av = nullptr;
    ASSERT_TRUE(font->get_kerningLookup()->TryGetValue(5636161, av)) << "the pair given under its older keys";
    EXPECT_EQ(av->get_firstGlyphAdjustments().xAdvance, -4.0f);
    QLR_KerningPair* va = nullptr;
    ASSERT_TRUE(font->get_kerningLookup()->TryGetValue(86 + (65 << 16), va));
    EXPECT_EQ(va->xOffset, -3.0f);
}
} // namespace
