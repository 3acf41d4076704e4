// A written scene with an overlay canvas and its canvas scaler, loaded through the real player
// loop: the scaler's stored fields, written by the data writer from the scaler class's own fields,
// reach the managed instance.
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UICanvasScaler.h"
#include "Modules/UI/Canvas/Canvas.h"
#include "Modules/UI/Canvas/UICanvasClasses.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Misc/PlayerLoop/DataFolderLoopTestFixture.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

namespace
{
testing::Environment* const g_Environment =
    testing::AddGlobalTestEnvironment(new DataFolderLoopObjectModel(&RegisterUICanvasClasses));

class CanvasSceneTest : public DataFolderLoopTest
{
  protected:
    // The writer looks the scaler's class up before the script manager starts.
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        ASSERT_NE(TorvicClassOf<Managed::VorunEngine::UI::CanvasScaler>(), nullptr);
        DataFolderLoopTest::SetUp();
    }

    const char* Description() const override
    {
        return R"({
            "scenes": [
                {"path": "Assets/Scenes/Canvas.vorun",
                 "objects": [
                    {"class": "GameObject", "id": 1,
                     "fields": {"m_Name": "Canvas", "m_IsActive": true,
                                "m_Component": [{"component": {"ref": 2}}, {"component": {"ref": 3}},
                                                {"component": {"ref": 4}}]}},
                    {"class": "RectTransform", "id": 2, "fields": {"m_GameObject": {"ref": 1}}},
                    {"class": "Canvas", "id": 3, "fields": {"m_GameObject": {"ref": 1}, "m_Enabled": 1,
                                                           "m_RenderMode": 0}},
                    {"class": "MonoBehaviour", "id": 4,
                     "fields": {"m_GameObject": {"ref": 1}, "m_Enabled": 1,
                                "m_Script": {"file": "sharedassets0.assets", "ref": 2},
                                "m_ScaleMode": 1, "m_ReferencePixelsPerUnit": 50,
                                "m_ReferenceResolution": {"x": 400, "y": 300}, "m_ScreenMatchMode": 0,
                                "m_WidthHeightBlend": 0.5, "m_FallbackDpi": 120}}],
                 "assets": [
                    {"class": "MonoScript", "id": 2,
                     "fields": {"m_Name": "CanvasScaler", "m_ClassName": "CanvasScaler",
                                "m_Namespace": "VorunEngine.UI", "m_AssemblyName": "VorunEngine.UI.dll"}}]}
            ]
        })";
    }
    const char* ScriptAssembly() const override { return Managed::VorunEngine::UI::kUIAssembly; }
    // The scaler's assembly is linked in; it defines its classes itself.
    void DefineScriptClasses() override {}
    std::vector<const char*> ModuleAssemblies() const override { return {"VorunEngine.UIModule.dll"}; }
    std::vector<ManagerContextSlot> LoadedManagers() const override
    {
        return {kBuildSettings, kTimeManager, kDelayedCallManager};
    }
};

TEST_F(CanvasSceneTest, TheWrittenScalersFieldsLoadIntoItsManagedInstance)
{
    GetTimeManager().ResetTime(true);
    LoadSceneOperation* load = LoadFirstScene();
    ASSERT_NE(load, nullptr);
    for (int frame = 0; frame < 8 && !load->IsDone(); ++frame)
        RunFrame(0.02);
    ASSERT_TRUE(load->IsDone());
    load->Release();

    Transform* transform = FindGameObjectByPath("Canvas");
    ASSERT_NE(transform, nullptr);
    GameObject* root = &transform->GetGameObject();
    ASSERT_NE(root->QueryComponent<UI::Canvas>(), nullptr);
    MonoBehaviour* behaviour = root->QueryComponent<MonoBehaviour>();
    ASSERT_NE(behaviour, nullptr);
    auto* scaler = reinterpret_cast<Managed::VorunEngine::UI::CanvasScaler*>(behaviour->GetInstance());
    ASSERT_NE(scaler, nullptr) << "the behaviour has its script's instance";
    EXPECT_EQ(scaler->m_ScaleMode, Managed::VorunEngine::UI::CanvasScaleMode::ScaleWithScreen);
    EXPECT_EQ(scaler->m_ReferencePixelsPerUnit, 50.0f);
    EXPECT_EQ(scaler->m_ReferenceResolution.x, 400.0f);
    EXPECT_EQ(scaler->m_ReferenceResolution.y, 300.0f);
    EXPECT_EQ(scaler->m_ScreenMatchMode, Managed::VorunEngine::UI::ScreenMatchMode::LogBlend);
    EXPECT_EQ(scaler->m_WidthHeightBlend, 0.5f);
    EXPECT_EQ(scaler->m_FallbackDpi, 120.0f);
    EXPECT_EQ(scaler->m_SpriteDpi, 96.0f) << "a field left out keeps the constructor's value";
}
} // namespace
