// The app's small behaviours over the stand-in scene with stand-ins of the engine calls they
// make: the start-up scene guard, keeping an object across loads, the sibling switch, the face
// expression morpher and readout, the material spinner, and the pager's and focus controller's
// raises as scene UI events call them by name.
#include "Samples/Demo/Scripts/ARFaceAnchorData.h"
#include "Samples/Demo/Scripts/ARSceneStandIn.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/ARSessionTestBridge.h"
#include "Samples/Demo/Scripts/ArSessionInterface.h"
#include "Samples/Demo/Scripts/CentreHitPlacer.h"
#include "Samples/Demo/Scripts/FaceExpressionBehaviours.h"
#include "Samples/Demo/Scripts/GuidedStepItems.h"
#include "Samples/Demo/Scripts/ImageSequencePlayer.h"
#include "Samples/Demo/Scripts/PanelFocusController.h"
#include "Samples/Demo/Scripts/SceneUtilityBehaviours.h"
#include "Samples/Demo/Scripts/SwipePager.h"
#include "Samples/Demo/Scripts/UiMaterialSpinner.h"

#include "Managed/EngineApi/core/CoreModuleEvents.h"
#include "Managed/EngineApi/core/CoreModuleMesh.h"
#include "Managed/EngineApi/core/CoreModuleScenes.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace Managed::SmallBehavioursTests
{
// Listeners that note which signal they heard.
struct SignalListeners : System::Object
{
    static std::vector<std::string>& Heard()
    {
        static std::vector<std::string> heard;
        return heard;
    }
    static void First() { Heard().push_back("first"); }
    static void Second() { Heard().push_back("second"); }
    static void Changed() { Heard().push_back("changed"); }
};

TORVIC_CLASS("SmallBehavioursTests.dll", SignalListeners, System::Object, "SmallBehavioursTests", "SignalListeners",
             kTorvicTypePublic)
{
    Method<&SignalListeners::First>("First");
    Method<&SignalListeners::Second>("Second");
    Method<&SignalListeners::Changed>("Changed");
}
} // namespace Managed::SmallBehavioursTests

namespace
{
using namespace Managed::VorunEngine;
using namespace Managed::VorunEngine::AR;
using namespace Managed::Demo;
using Managed::VorunEngine::SceneManagement::Scene;

// What the engine side of the stand-ins saw and answers.
struct EngineStandIn
{
    std::string activeScene;
    std::vector<std::string> calls;
    std::map<std::string, int32_t> blendShapes;
    std::vector<std::pair<int32_t, float>> weights;
    Mesh* mesh = nullptr;
    float time = 0.0f;
    std::vector<Vector3> eulers;
};
EngineStandIn g_Engine;

void ActiveScene(Scene* scene) { scene->handle = 1; }
TorvicString* SceneName(int32_t) { return ScriptText(g_Engine.activeScene.c_str()); }
AsyncOperation* LoadScene(TorvicString* name, int32_t, bool additive, bool nextFrame)
{
    g_Engine.calls.push_back("load " + TorvicStringToUtf8(name) + (additive ? " additive" : " single") +
                             (nextFrame ? " next frame" : ""));
    return nullptr;
}
AsyncOperation* UnloadScene(TorvicString* name, int32_t, bool immediately, bool* success)
{
    g_Engine.calls.push_back("unload " + TorvicStringToUtf8(name) + (immediately ? " now" : ""));
    *success = true;
    return nullptr;
}
void KeepOnLoad(Object*) { g_Engine.calls.push_back("keep"); }
Mesh* SharedMesh(SkinnedMeshRenderer*) { return g_Engine.mesh; }
int32_t BlendShapeIndex(Mesh*, TorvicString* name)
{
    auto found = g_Engine.blendShapes.find(TorvicStringToUtf8(name));
    return found != g_Engine.blendShapes.end() ? found->second : -1;
}
void SetWeight(SkinnedMeshRenderer*, int32_t index, float weight) { g_Engine.weights.emplace_back(index, weight); }
float GameTime() { return g_Engine.time; }
void FromEuler(Vector3* radians, Quaternion* rotation)
{
    g_Engine.eulers.push_back(*radians);
    *rotation = Quaternion{0, 0, 0, 1};
}
int32_t PropertyId(TorvicString*) { return 3; }
void SetMatrix(Material*, int32_t, Matrix4x4*) {}

class SmallBehavioursTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        ARSessionTestBridge::Install();
        ARSessionTestBridge::AddInternalCalls({
            {"VorunEngine.SceneManagement.SceneManager::INTERNAL_CALL_GetActiveScene(VorunEngine.SceneManagement."
             "Scene&)",
             reinterpret_cast<const void*>(&ActiveScene)},
            {"VorunEngine.SceneManagement.Scene::GetNameInternal(System.Int32)",
             reinterpret_cast<const void*>(&SceneName)},
            {"VorunEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal(System.String,System.Int32,"
             "System.Boolean,System.Boolean)",
             reinterpret_cast<const void*>(&LoadScene)},
            {"VorunEngine.SceneManagement.SceneManager::UnloadSceneNameIndexInternal(System.String,System.Int32,"
             "System.Boolean,System.Boolean&)",
             reinterpret_cast<const void*>(&UnloadScene)},
            {"VorunEngine.Object::DontDestroyOnLoad(VorunEngine.Object)", reinterpret_cast<const void*>(&KeepOnLoad)},
            {"VorunEngine.SkinnedMeshRenderer::get_sharedMesh()", reinterpret_cast<const void*>(&SharedMesh)},
            {"VorunEngine.Mesh::GetBlendShapeIndex(System.String)", reinterpret_cast<const void*>(&BlendShapeIndex)},
            {"VorunEngine.SkinnedMeshRenderer::SetBlendShapeWeight(System.Int32,System.Single)",
             reinterpret_cast<const void*>(&SetWeight)},
            {"VorunEngine.Time::get_time()", reinterpret_cast<const void*>(&GameTime)},
            {"VorunEngine.Quaternion::Internal_FromEulerRad_Injected(VorunEngine.Vector3&,VorunEngine.Quaternion&)",
             reinterpret_cast<const void*>(&FromEuler)},
            {"VorunEngine.Shader::PropertyToID(System.String)", reinterpret_cast<const void*>(&PropertyId)},
            {"VorunEngine.Material::SetMatrixImpl_Injected(System.Int32,VorunEngine.Matrix4x4&)",
             reinterpret_cast<const void*>(&SetMatrix)},
        });
        SceneStandIn::Install();
        g_Engine = EngineStandIn{};
        g_Engine.mesh = NewManaged<Mesh>();
        ArSessionInterface::get_Instance();
        ArSessionInterface::FaceAnchorAddedEvent = nullptr;
        ArSessionInterface::FaceAnchorUpdatedEvent = nullptr;
        ArSessionInterface::FaceAnchorRemovedEvent = nullptr;
    }
    // A face whose blend shapes the native side reads as the entries, in order.
    static FaceAnchorData* FaceWith(const std::vector<std::pair<std::string, float>>& entries)
    {
        ARSessionTestBridge::Get().blendShapes = entries;
        FaceAnchorRecord record{};
        return FaceAnchorData::New(record);
    }
};

TEST_F(SmallBehavioursTest, TheStartupGuardLeavesTheEntrySceneAndReplacesAnyOther)
{
    for (const char* active : {"Presentation", "Finish"})
    {
        g_Engine.activeScene = active;
        g_Engine.calls.clear();
        ARSessionTestBridge::Get().logs.clear();
        StartupSceneGuard::Run();
        ASSERT_EQ(ARSessionTestBridge::Get().logs.size(), 1u) << active;
        EXPECT_EQ(ARSessionTestBridge::Get().logs[0].second, "StartupSceneGuard: checking the entry scene");
        const std::vector<std::string> expected =
            std::string(active) == "Presentation"
                ? std::vector<std::string>{}
                : std::vector<std::string>{"unload Finish now", "load Presentation single next frame"};
        EXPECT_EQ(g_Engine.calls, expected) << active;
    }
}

TEST_F(SmallBehavioursTest, AKeptObjectSurvivesLoadsAndTheSiblingSwitchTurnsOffTheFaceCamera)
{
    SceneStandIn& scene = SceneStandIn::Get();
    GameObject* object = scene.Make("kept");
    auto* keep = reinterpret_cast<KeepAcrossScenes*>(scene.Attach(object, TorvicClassOf<KeepAcrossScenes>()));
    keep->Awake();
    EXPECT_EQ(g_Engine.calls, (std::vector<std::string>{"keep"}));

    auto* facing = reinterpret_cast<FaceCamera*>(scene.Attach(object, TorvicClassOf<FaceCamera>()));
    static int s_NativeFacing = 0;
    facing->m_CachedPtr = &s_NativeFacing;
    auto* disabler = reinterpret_cast<SiblingDisabler*>(scene.Attach(object, TorvicClassOf<SiblingDisabler>()));
    disabler->Start();
    EXPECT_FALSE(scene.enabled.at(facing));
}

TEST_F(SmallBehavioursTest, TheTriggerStartsTheTimedItemsImageSequenceAtOnce)
{
    auto* trigger = NewManaged<ImageSequenceTrigger>();
    TimedSequenceItem::Instance = nullptr;
    EXPECT_EQ(CorlibRaisedClassName([&] { trigger->Trigger(); }), "NullReferenceException") << "no item yet";

    SceneStandIn& scene = SceneStandIn::Get();
    GameObject* object = scene.Make("timed item");
    TimedSequenceItem::Instance =
        reinterpret_cast<TimedSequenceItem*>(scene.Attach(object, TorvicClassOf<TimedSequenceItem>()));
    auto* player = reinterpret_cast<ImageSequencePlayer*>(scene.Attach(object, TorvicClassOf<ImageSequencePlayer>()));
    player->Construct();
    trigger->Trigger();
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_FLOAT_EQ(player->frameTimer, 1.0f / player->framesPerSecond) << "no delay";
    TimedSequenceItem::Instance = nullptr;
}

TEST_F(SmallBehavioursTest, TheMorpherSetsEachKnownShapeAtAHundredTimesItsWeightAndSkipsTheRest)
{
    SceneStandIn& scene = SceneStandIn::Get();
    GameObject* head = scene.Make("head");
    auto* renderer = reinterpret_cast<SkinnedMeshRenderer*>(scene.Attach(head, TorvicClassOf<SkinnedMeshRenderer>()));
    static int s_NativeRenderer = 0;
    renderer->m_CachedPtr = &s_NativeRenderer;
    auto* morpher =
        reinterpret_cast<FaceExpressionMorpher*>(scene.Attach(head, TorvicClassOf<FaceExpressionMorpher>()));
    morpher->Start();
    morpher->Update();
    EXPECT_TRUE(g_Engine.weights.empty()) << "no face, the authored weights stay";

    g_Engine.blendShapes = {{"face_jawOpen", 4}, {"face_blink", 1}};
    NotNull(ArSessionInterface::FaceAnchorAddedEvent)
        ->Invoke(FaceWith({{"blink", 0.5f}, {"smile", 0.9f}, {"jawOpen", 0.25f}}));
    morpher->Update();
    EXPECT_EQ(g_Engine.weights, (std::vector<std::pair<int32_t, float>>{{1, 50.0f}, {4, 25.0f}}));
}

TEST_F(SmallBehavioursTest, TheReadoutListsTheFaceOnlyWhileItIsThere)
{
    auto* readout = NewManaged<FaceExpressionReadout>();
    readout->Start();
    EXPECT_FALSE(readout->facePresent);
    NotNull(ArSessionInterface::FaceAnchorAddedEvent)->Invoke(FaceWith({{"blink", 0.5f}}));
    EXPECT_TRUE(readout->facePresent);
    EXPECT_EQ(readout->blendShapes, FaceAnchorData::s_BlendShapeDictionary);
    NotNull(ArSessionInterface::FaceAnchorRemovedEvent)->Invoke(FaceWith({}));
    EXPECT_FALSE(readout->facePresent);
    ARSessionTestBridge::Get().logs.clear();
    readout->OnGUI();
    EXPECT_TRUE(ARSessionTestBridge::Get().logs.empty()) << "no face, nothing drawn or logged";
}

TEST_F(SmallBehavioursTest, TheSpinnerTurnsItsMatrixByItsRatesTimesTheGameTimeEveryFrame)
{
    auto* spinner = NewManaged<UiMaterialSpinner>();
    spinner->spinX = 10.0f;
    spinner->spinY = 45.0f;
    spinner->spinMaterial = NewManaged<Material>();
    auto* routine = NotNull(spinner->Start());
    for (float t : {0.0f, 2.0f})
    {
        g_Engine.time = t;
        EXPECT_TRUE(TorvicCallVirtual<&Managed::System::Collections::IEnumerator::MoveNext>(routine)) << "forever";
    }
    ASSERT_EQ(g_Engine.eulers.size(), 2u);
    EXPECT_NEAR(g_Engine.eulers[1].x, 20.0f * 3.14159265f / 180.0f, 1e-5f);
    EXPECT_NEAR(g_Engine.eulers[1].y, 90.0f * 3.14159265f / 180.0f, 1e-5f);
}

// Calls the parameterless instance method of that name as a scene event's stored call finds it.
std::string CallByName(Managed::System::Object* target, const char* name)
{
    auto* noTypes = reinterpret_cast<TorvicArrayOf<Managed::System::Type*>*>(
        torvic_array_new(TorvicClassOf<Managed::System::Type>(), 0));
    Managed::System::Reflection::MethodInfo* method =
        Events::VorunEventBase::LookUpInstanceMethod(target, ScriptText(name), noTypes);
    if (method == nullptr)
        return "not found";
    TorvicObject* exception = nullptr;
    torvic_runtime_invoke_api(method->_method, target, nullptr, &exception);
    return exception == nullptr ? "called" : "raised";
}

TEST_F(SmallBehavioursTest, ThePagersAndFocusControllersSecondEntriesRaiseAsTheFirstDo)
{
    using Managed::SmallBehavioursTests::SignalListeners;
    auto* pager = NewManaged<SwipePager>();
    pager->add_firstAction(Bind<FirstSignalHandler, &SignalListeners::First>());
    pager->add_secondAction(Bind<SecondSignalHandler, &SignalListeners::Second>());
    auto* focus = NewManaged<PanelFocusController>();
    focus->add_changed(Bind<Managed::System::Action, &SignalListeners::Changed>());
    const struct
    {
        Managed::System::Object* target;
        const char* name;
        const char* heard;
    } cases[] = {{pager, "RaiseFirstAction", "first"},   {pager, "NotifyFirstAction", "first"},
                 {pager, "RaiseSecondAction", "second"}, {pager, "NotifySecondAction", "second"},
                 {focus, "RaiseChanged", "changed"},     {focus, "NotifyChanged", "changed"}};
    for (const auto& c : cases)
    {
        SignalListeners::Heard().clear();
        EXPECT_EQ(CallByName(c.target, c.name), "called") << c.name;
        EXPECT_EQ(SignalListeners::Heard(), std::vector<std::string>{c.heard}) << c.name;
    }

    // With nobody listening a raise does nothing.
    SignalListeners::Heard().clear();
    EXPECT_EQ(CallByName(NewManaged<SwipePager>(), "NotifyFirstAction"), "called");
    EXPECT_EQ(CallByName(NewManaged<PanelFocusController>(), "NotifyChanged"), "called");
    EXPECT_TRUE(SignalListeners::Heard().empty());
}
} // namespace
