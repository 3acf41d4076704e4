// Written scenes loaded through the real player loop: an overlay canvas whose scaler's stored fields,
// written by the data writer from the scaler class's own fields, reach the managed instance;
// images whose sprite, texture and fill stored under older keys and out of range load repaired; and
// an event system with its module and raycaster beside a toggle and an event trigger whose written
// stored calls run when the trigger's click arrives.
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UICanvasScaler.h"
#include "Managed/UI/UIEvents/EventSystem.h"
#include "Managed/UI/UIEvents/EventTrigger.h"
#include "Managed/UI/UIEvents/PhysicsRaycaster.h"
#include "Managed/UI/UIEvents/TouchInputModule.h"
#include "Managed/UI/UIImage.h"
#include "Managed/UI/UIRawImage.h"
#include "Managed/UI/UIToggle.h"
#include "Modules/UI/Canvas/Canvas.h"
#include "Modules/UI/Canvas/UICanvasClasses.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Misc/PlayerLoop/DataFolderLoopTestFixture.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

namespace
{
// The canvas classes, and the textures and sprites the images draw.
void RegisterSceneClasses(TypeRegistry& registry)
{
    // The list covers all three scenes in one go, since the environment below is shared by every
    // test here; a native class newly used in a description needs its registration here too.
    RegisterUICanvasClasses(registry);
    RegisterTextureClasses(registry);
    RegisterSpriteClass(registry);
}
// Initialised before main, so the environment is in place when the test run starts. The variable
// exists to make that call happen; googletest owns the object and deletes it.
testing::Environment* const g_Environment =
    testing::AddGlobalTestEnvironment(new DataFolderLoopObjectModel(&RegisterSceneClasses));

// Base of the three scene tests. The derived fixtures replace Description alone and inherit the
// set-up order, the script assembly and the managers, so a change to any of those affects all
// three scenes.
class CanvasSceneTest : public DataFolderLoopTest
{
  protected:
    // The writer looks the scaler's class up before the script manager starts.
    void SetUp() override
    {
        // The runtime must exist before the class lookups below, and those come before the base
        // set-up, which works from the description. A failed assertion returns from SetUp at once,
        // so the base set-up is skipped and googletest does not run the test body.
        EnsureTestScriptingRuntime();
        ASSERT_NE(TorvicClassOf<Managed::VorunEngine::UI::CanvasScaler>(), nullptr);
        ASSERT_NE(TorvicClassOf<Managed::VorunEngine::UI::Image>(), nullptr);
        ASSERT_NE(TorvicClassOf<Managed::VorunEngine::UI::RawImage>(), nullptr);
        DataFolderLoopTest::SetUp();
    }

    // One canvas object with a scaler. The stored values are chosen to be recognisable after
    // loading: 400 by 300 differs from the constructor's 800 by 600, and a reference of 50 pixels
    // per unit from its 100. m_SpriteDpi is left out on purpose, because the test checks what
    // happens to a field without stored data.
    const char* Description() const override
    {
        // Ids count per file: a plain "ref" points into the scene, one with "file" into the shared
        // assets. Hence id 2 is both the RectTransform here and the MonoScript that m_Script
        // names. The MonoScript's class, namespace and assembly decide which managed class the
        // behaviour gets.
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
    // Must agree with the m_AssemblyName written in every MonoScript of the descriptions, or the
    // scripts would not be found in the assembly the fixture loads.
    const char* ScriptAssembly() const override { return Managed::VorunEngine::UI::kUIAssembly; }
    // The scaler's assembly is linked in; it defines its classes itself.
    void DefineScriptClasses() override {}
    std::vector<const char*> ModuleAssemblies() const override { return {"VorunEngine.UIModule.dll"}; }
    // Applies to the derived scenes as well, so a scene that needs a further manager has to add it
    // here or override this.
    std::vector<ManagerContextSlot> LoadedManagers() const override
    {
        return {kBuildSettings, kTimeManager, kDelayedCallManager};
    }
};

// Follows the stored data from the written file to the fields of the managed object, with the C++
// struct serving as the view of that object.
TEST_F(CanvasSceneTest, TheWrittenScalersFieldsLoadIntoItsManagedInstance)
{
    ASSERT_TRUE(LoadWrittenScene());

    Transform* transform = FindGameObjectByPath("Canvas");
    ASSERT_NE(transform, nullptr);
    GameObject* root = &transform->GetGameObject();
    ASSERT_NE(root->QueryComponent<UI::Canvas>(), nullptr);
    // The object carries a single MonoBehaviour, so the first match is the scaler. A second script
    // on it would make this lookup depend on component order.
    MonoBehaviour* behaviour = root->QueryComponent<MonoBehaviour>();
    ASSERT_NE(behaviour, nullptr);
    // The cast is unchecked: it holds because the struct mirrors the managed object's layout and
    // the scene's script names this very class. The null check only proves that an instance was
    // created.
    auto* scaler = reinterpret_cast<Managed::VorunEngine::UI::CanvasScaler*>(behaviour->GetInstance());
    ASSERT_NE(scaler, nullptr) << "the behaviour has its script's instance";
    EXPECT_EQ(scaler->m_ScaleMode, Managed::VorunEngine::UI::CanvasScaleMode::ScaleWithScreen);
    EXPECT_EQ(scaler->m_ReferencePixelsPerUnit, 50.0f);
    EXPECT_EQ(scaler->m_ReferenceResolution.x, 400.0f);
    EXPECT_EQ(scaler->m_ReferenceResolution.y, 300.0f);
    EXPECT_EQ(scaler->m_ScreenMatchMode, Managed::VorunEngine::UI::ScreenMatchMode::LogBlend);
    EXPECT_EQ(scaler->m_WidthHeightBlend, 0.5f);
    EXPECT_EQ(scaler->m_FallbackDpi, 120.0f);
    // Shows the order of loading: the constructor fills in 96 first, then the stored fields are
    // laid over it, and a key that is absent leaves its field untouched instead of zeroing it.
    EXPECT_EQ(scaler->m_SpriteDpi, 96.0f) << "a field left out keeps the constructor's value";
}

// An overlay canvas with an image whose sprite and fill are stored under the keys of older data, and
// a raw image of the sprite's texture.
class ImageSceneTest : public CanvasSceneTest
{
  protected:
    // Two children under one canvas, each with a CanvasRenderer and one script. The image has
    // m_Kind 3, which is Filled, with fill kind 0, start 2 and fraction 5; the last two are out of
    // range and must be corrected on load. The raw image refers to texture 31 directly, while the
    // image reaches the same texture through sprite 30.
    const char* Description() const override
    {
        // Parent and child links are written on both sides, m_Children and m_Father, and have to
        // stay in step when an object is added. The sprite's "texture" reference has no "file", as
        // it sits in the same shared assets file as texture 31.
        return R"({
            "scenes": [
                {"path": "Assets/Scenes/Images.vorun",
                 "objects": [
                    {"class": "GameObject", "id": 1,
                     "fields": {"m_Name": "Canvas", "m_IsActive": true,
                                "m_Component": [{"component": {"ref": 2}}, {"component": {"ref": 3}}]}},
                    {"class": "RectTransform", "id": 2,
                     "fields": {"m_GameObject": {"ref": 1}, "m_Children": [{"ref": 11}, {"ref": 21}]}},
                    {"class": "GameObject", "id": 10,
                     "fields": {"m_Name": "Image", "m_IsActive": true,
                                "m_Component": [{"component": {"ref": 11}}, {"component": {"ref": 12}},
                                                {"component": {"ref": 13}}]}},
                    {"class": "RectTransform", "id": 11, "fields": {"m_GameObject": {"ref": 10}, "m_Father": {"ref": 2}}},
                    {"class": "CanvasRenderer", "id": 12, "fields": {"m_GameObject": {"ref": 10}}},
                    {"class": "MonoBehaviour", "id": 13,
                     "fields": {"m_GameObject": {"ref": 10}, "m_Enabled": 1,
                                "m_Script": {"file": "sharedassets0.assets", "ref": 3},
                                "m_Frame": {"file": "sharedassets0.assets", "ref": 30}, "m_Kind": 3, "m_FillKind": 0, "m_FillStart": 2,
                                "m_FillFraction": 5}},
                    {"class": "GameObject", "id": 20,
                     "fields": {"m_Name": "Raw", "m_IsActive": true,
                                "m_Component": [{"component": {"ref": 21}}, {"component": {"ref": 22}},
                                                {"component": {"ref": 23}}]}},
                    {"class": "RectTransform", "id": 21, "fields": {"m_GameObject": {"ref": 20}, "m_Father": {"ref": 2}}},
                    {"class": "CanvasRenderer", "id": 22, "fields": {"m_GameObject": {"ref": 20}}},
                    {"class": "MonoBehaviour", "id": 23,
                     "fields": {"m_GameObject": {"ref": 20}, "m_Enabled": 1,
                                "m_Script": {"file": "sharedassets0.assets", "ref": 4},
                                "m_Tex": {"file": "sharedassets0.assets", "ref": 31}}},
                    {"class": "Canvas", "id": 3, "fields": {"m_GameObject": {"ref": 1}, "m_Enabled": 1,
                                                           "m_RenderMode": 0}}],
                 "assets": [
                    {"class": "MonoScript", "id": 3,
                     "fields": {"m_Name": "Image", "m_ClassName": "Image",
                                "m_Namespace": "VorunEngine.UI", "m_AssemblyName": "VorunEngine.UI.dll"}},
                    {"class": "MonoScript", "id": 4,
                     "fields": {"m_Name": "RawImage", "m_ClassName": "RawImage",
                                "m_Namespace": "VorunEngine.UI", "m_AssemblyName": "VorunEngine.UI.dll"}},
                    {"class": "Texture2D", "id": 31, "fields": {"m_Name": "Pixels"}},
                    {"class": "Sprite", "id": 30,
                     "fields": {"m_Name": "Frame", "m_PixelsToUnits": 100,
                                "m_Rect": {"x": 0, "y": 0, "width": 16, "height": 16},
                                "m_RD": {"texture": {"ref": 31},
                                         "textureRect": {"x": 0, "y": 0, "width": 16, "height": 16}}}}]}
            ]
        })";
    }
};

// The old keys and the repair are checked on the managed instances after a full load, through the
// getters that other code would use.
TEST_F(ImageSceneTest, WrittenImagesLoadTheirSpriteAndTextureUnderTheOldKeysAndRepairTheirFill)
{
    ASSERT_TRUE(LoadWrittenScene());

    // Paths are built from the m_Name values of the hierarchy, so renaming an object in the
    // description breaks the lookup here.
    Transform* imageTransform = FindGameObjectByPath("Canvas/Image");
    ASSERT_NE(imageTransform, nullptr);
    auto* image = reinterpret_cast<Managed::VorunEngine::UI::Image*>(
        imageTransform->GetGameObject().QueryComponent<MonoBehaviour>()->GetInstance());
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->get_sprite(), nullptr) << "\"m_Frame\" loads the sprite";
    EXPECT_EQ(image->get_kind(), Managed::VorunEngine::UI::ImageKind::Filled);
    // The start does not go to the nearest valid value but back to 0, whereas the fraction on the
    // next line is clamped, from 5 to 1.
    EXPECT_EQ(image->get_fillStart(), 0) << "start 2 of a horizontal fill is repaired";
    EXPECT_EQ(image->get_fillFraction(), 1.0f);

    Transform* rawTransform = FindGameObjectByPath("Canvas/Raw");
    ASSERT_NE(rawTransform, nullptr);
    auto* raw = reinterpret_cast<Managed::VorunEngine::UI::RawImage*>(
        rawTransform->GetGameObject().QueryComponent<MonoBehaviour>()->GetInstance());
    ASSERT_NE(raw, nullptr);
    ASSERT_NE(raw->get_texture(), nullptr) << "\"m_Tex\" loads the texture";
    // Compares the native pointers, not the managed wrappers, so the check means "the same
    // texture" whether or not both getters return the same wrapper object.
    EXPECT_EQ(raw->get_texture()->m_CachedPtr, image->get_sprite()->get_texture()->m_CachedPtr);

    // The scene's assets stay loaded after the test; the fixture unloads the scene objects only.
    DestroySingleObject(static_cast<Object*>(image->get_sprite()->m_CachedPtr));
    // The texture goes after the sprite that draws from it, and is reached through the raw image,
    // because the route through the image would need the sprite just destroyed.
    DestroySingleObject(static_cast<Object*>(raw->get_texture()->m_CachedPtr));
}

// An event system with the touch module and a physics raycaster; a toggle whose change switches a
// panel through a stored call that passes the event's value, and an event trigger whose click entry
// turns the toggle off through a stored call with a fixed value.
class EventSceneTest : public CanvasSceneTest
{
  protected:
    // The calls form a chain: the trigger's click entry (eventKind 4) calls set_isOn on toggle 32
    // with a stored false, and the toggle's onValueChanged then calls SetActive on panel 40.
    // m_CallMode 0 hands on the event's own value, while mode 6 takes m_BoolValue from
    // m_FixedArguments. The toggle starts on and the panel active, so one click has a visible
    // effect at both ends.
    const char* Description() const override
    {
        // The order in the m_Component lists matters: the test picks scripts by position, so the
        // event system, touch module and raycaster must stay in that order, as must the toggle
        // before its trigger. A stored call's target may be a component, as with 32, or a
        // GameObject, as with 40.
        return R"({
            "scenes": [
                {"path": "Assets/Scenes/Events.vorun",
                 "objects": [
                    {"class": "GameObject", "id": 1,
                     "fields": {"m_Name": "Events", "m_IsActive": true,
                                "m_Component": [{"component": {"ref": 2}}, {"component": {"ref": 3}},
                                                {"component": {"ref": 4}}, {"component": {"ref": 5}}]}},
                    {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"ref": 1}}},
                    {"class": "MonoBehaviour", "id": 3,
                     "fields": {"m_GameObject": {"ref": 1}, "m_Enabled": 1,
                                "m_Script": {"file": "sharedassets0.assets", "ref": 2}}},
                    {"class": "MonoBehaviour", "id": 4,
                     "fields": {"m_GameObject": {"ref": 1}, "m_Enabled": 1,
                                "m_Script": {"file": "sharedassets0.assets", "ref": 3}, "m_ForceActive": 1}},
                    {"class": "MonoBehaviour", "id": 5,
                     "fields": {"m_GameObject": {"ref": 1}, "m_Enabled": 1,
                                "m_Script": {"file": "sharedassets0.assets", "ref": 4}, "m_HitBufferSize": 4}},
                    {"class": "GameObject", "id": 20,
                     "fields": {"m_Name": "Canvas", "m_IsActive": true,
                                "m_Component": [{"component": {"ref": 21}}, {"component": {"ref": 22}}]}},
                    {"class": "RectTransform", "id": 21,
                     "fields": {"m_GameObject": {"ref": 20}, "m_Children": [{"ref": 31}, {"ref": 41}]}},
                    {"class": "Canvas", "id": 22, "fields": {"m_GameObject": {"ref": 20}, "m_Enabled": 1,
                                                            "m_RenderMode": 0}},
                    {"class": "GameObject", "id": 30,
                     "fields": {"m_Name": "Toggle", "m_IsActive": true,
                                "m_Component": [{"component": {"ref": 31}}, {"component": {"ref": 32}},
                                                {"component": {"ref": 33}}]}},
                    {"class": "RectTransform", "id": 31, "fields": {"m_GameObject": {"ref": 30}, "m_Father": {"ref": 21}}},
                    {"class": "MonoBehaviour", "id": 32,
                     "fields": {"m_GameObject": {"ref": 30}, "m_Enabled": 1,
                                "m_Script": {"file": "sharedassets0.assets", "ref": 5}, "m_IsOn": 1,
                                "onValueChanged": {"m_StoredCallGroup": {"m_StoredCalls": [
                                    {"m_TargetObject": {"ref": 40}, "m_FunctionName": "SetActive",
                                     "m_CallMode": 0, "m_RunState": 2}]}}}},
                    {"class": "MonoBehaviour", "id": 33,
                     "fields": {"m_GameObject": {"ref": 30}, "m_Enabled": 1,
                                "m_Script": {"file": "sharedassets0.assets", "ref": 6},
                                "m_Entries": [{"eventKind": 4, "callback": {"m_StoredCallGroup": {"m_StoredCalls": [
                                    {"m_TargetObject": {"ref": 32}, "m_FunctionName": "set_isOn", "m_CallMode": 6,
                                     "m_FixedArguments": {"m_BoolValue": 0}, "m_RunState": 2}]}}}]}},
                    {"class": "GameObject", "id": 40,
                     "fields": {"m_Name": "Panel", "m_IsActive": true, "m_Component": [{"component": {"ref": 41}}]}},
                    {"class": "RectTransform", "id": 41, "fields": {"m_GameObject": {"ref": 40}, "m_Father": {"ref": 21}}}],
                 "assets": [
                    {"class": "MonoScript", "id": 2,
                     "fields": {"m_Name": "EventSystem", "m_ClassName": "EventSystem",
                                "m_Namespace": "VorunEngine.UIEvents", "m_AssemblyName": "VorunEngine.UI.dll"}},
                    {"class": "MonoScript", "id": 3,
                     "fields": {"m_Name": "TouchInputModule", "m_ClassName": "TouchInputModule",
                                "m_Namespace": "VorunEngine.UIEvents", "m_AssemblyName": "VorunEngine.UI.dll"}},
                    {"class": "MonoScript", "id": 4,
                     "fields": {"m_Name": "PhysicsRaycaster", "m_ClassName": "PhysicsRaycaster",
                                "m_Namespace": "VorunEngine.UIEvents", "m_AssemblyName": "VorunEngine.UI.dll"}},
                    {"class": "MonoScript", "id": 5,
                     "fields": {"m_Name": "Toggle", "m_ClassName": "Toggle",
                                "m_Namespace": "VorunEngine.UI", "m_AssemblyName": "VorunEngine.UI.dll"}},
                    {"class": "MonoScript", "id": 6,
                     "fields": {"m_Name": "EventTrigger", "m_ClassName": "EventTrigger",
                                "m_Namespace": "VorunEngine.UIEvents", "m_AssemblyName": "VorunEngine.UI.dll"}}]}
            ]
        })";
    }
    // Returns the managed instance of the index-th script on the object. Several scripts share one
    // object here, so a lookup by the MonoBehaviour type alone could not tell them apart. The
    // result is null when there are fewer scripts or the script has no instance. T is not checked
    // against the script's class; the caller must pair the index with the right type.
    template <class T> static T* ScriptOn(GameObject& gameObject, int index = 0)
    {
        // Counts scripts, not components. On the "Events" object the Transform at component 0 is
        // passed over without counting, so index 0 is the event system and index 1, the third
        // component, the touch module.
        int seen = 0;
        for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
            if (auto* behaviour = dynamic_cast<MonoBehaviour*>(&gameObject.GetComponentAtIndex(i)))
                if (seen++ == index)
                    return reinterpret_cast<T*>(behaviour->GetInstance());
        return nullptr;
    }
};

// First checks that every script has its instance and stored fields, then drives the trigger
// directly. No touch or raycast takes part, which keeps the second half about the stored calls
// alone.
TEST_F(EventSceneTest, WrittenEventObjectsLoadAndTheTriggersStoredCallsRunThroughTheToggle)
{
    namespace Api = Managed::VorunEngine;
    ASSERT_TRUE(LoadWrittenScene());
    Transform* events = FindGameObjectByPath("Events");
    Transform* toggleTransform = FindGameObjectByPath("Canvas/Toggle");
    Transform* panel = FindGameObjectByPath("Canvas/Panel");
    ASSERT_NE(events, nullptr);
    ASSERT_NE(toggleTransform, nullptr);
    ASSERT_NE(panel, nullptr);
    auto* system = ScriptOn<Api::UIEvents::EventSystem>(events->GetGameObject(), 0);
    auto* touch = ScriptOn<Api::UIEvents::TouchInputModule>(events->GetGameObject(), 1);
    auto* raycaster = ScriptOn<Api::UIEvents::PhysicsRaycaster>(events->GetGameObject(), 2);
    ASSERT_NE(system, nullptr);
    ASSERT_NE(touch, nullptr);
    ASSERT_NE(raycaster, nullptr);
    // Both values come from the scene, and each belongs to a different script, so together they
    // also confirm that the indices above reached the intended objects.
    EXPECT_TRUE(touch->m_ForceActive);
    EXPECT_EQ(raycaster->get_hitBufferSize(), 4);

    auto* toggle = ScriptOn<Api::UI::Toggle>(toggleTransform->GetGameObject(), 0);
    auto* trigger = ScriptOn<Api::UIEvents::EventTrigger>(toggleTransform->GetGameObject(), 1);
    ASSERT_NE(toggle, nullptr);
    ASSERT_NE(trigger, nullptr);
    // An assertion, not an expectation, because the next line reads item 0 and needs the list to
    // hold it.
    ASSERT_EQ(trigger->get_triggers()->get_Count(), 1);
    EXPECT_EQ(trigger->get_triggers()->get_Item(0)->eventKind, Api::UIEvents::TriggerEventKind::PointerClick);
    // The starting state has to be on and active; otherwise the two false results at the end would
    // say nothing about the click.
    EXPECT_TRUE(toggle->get_isOn());
    EXPECT_TRUE(panel->GetGameObject().IsActive());

    // Dispatch must filter by kind: the sole entry is for a click, so a press runs nothing. The
    // event data can be null in both dispatches because the stored call takes its argument from
    // the scene, not from the event.
    trigger->Dispatch(Api::UIEvents::TriggerEventKind::PointerDown, nullptr);
    EXPECT_TRUE(toggle->get_isOn()) << "no entry for a press";
    trigger->Dispatch(Api::UIEvents::TriggerEventKind::PointerClick, nullptr);
    EXPECT_FALSE(toggle->get_isOn()) << "the click entry's fixed false";
    // The trigger has no reference to the panel, so this can only come through the toggle:
    // set_isOn(false) changes its value, onValueChanged fires with false, and SetActive receives
    // that false.
    EXPECT_FALSE(panel->GetGameObject().IsActive()) << "the toggle's change passed on to the panel";
}
} // namespace
