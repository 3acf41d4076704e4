/*
 * Runs script tests against replaced engine calls: time, resources, preferences, input and screen
 * size are answered from static values that a test can set directly. SetUp installs the
 * replacements and resets those values after the base fixture is ready, then offers the test font
 * as a resource. Scripts are made on inactive objects, get their fields from the test and start
 * when Wake activates them. TearDown lets pending canvas work finish before the base fixture is
 * taken down, and flushes the text cache last.
 */
#include "Samples/Demo/Scripts/TextScriptTestFixture.h"

#include "Samples/Demo/Scripts/FrameRateCounters.h"
#include "Samples/Demo/Scripts/TextScriptSupport.h"

#include "Managed/EngineApi/textrendering/TextRenderingFont.h"
#include "Managed/EngineApi/ui/UIModuleCanvas.h"
#include "Managed/Quillo/QLR_CanvasText.h"
#include "Managed/Quillo/QLR_CharacterInfo.h"
#include "Managed/Quillo/QLR_FaceInfo.h"
#include "Managed/Quillo/QLR_Settings.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Modules/TextRendering/Text/Font.h"
#include "Modules/TextRendering/Text/TextGenerationCache.h"
#include "Modules/TextRendering/Text/TextMesh.h"
#include "Platform/Torvic/TorvicApi.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
namespace Api = Managed::VorunEngine;

// The engine's own texts: fonts and text meshes.
void RegisterEngineTextClasses(TypeRegistry& registry)
{
    RegisterFontClass(registry);
    RegisterTextMeshClass(registry);
}
// The comma expression makes the registration call an initialiser, so it runs with the program's
// static initialisation, before a test body starts.
const bool g_EngineTextRegistered = (AddCanvasTestClasses(&RegisterEngineTextClasses), true);

// Derives from the fixture to reach its protected static values. It serves as a scope for static
// functions, and no object of it is made.
struct StandIns : TextScriptTest
{
    static float Now() { return s_Now; }
    static float DeltaTime() { return s_DeltaTime; }
    static Api::Object* Load(TorvicString* path, Managed::System::Type*)
    {
        // The requested type is ignored, and an unknown path gives null instead of a failure.
        auto found = s_Resources.find(TorvicStringToUtf8(path));
        return found == s_Resources.end() ? nullptr : found->second;
    }
    static bool HasKey(TorvicString* key) { return s_Prefs.count(Managed::Demo::UnitsOf(key)) != 0; }
    static bool TrySetInt(TorvicString* key, int32_t value)
    {
        // A refused write leaves the store as it was, so HasKey still gives its earlier answer.
        if (s_PrefsFail)
            return false;
        s_Prefs[Managed::Demo::UnitsOf(key)] = value;
        return true;
    }
    // The position goes out through the pointer, to match the by-reference parameter in the name
    // it is installed under.
    static void MousePosition(Api::Vector3* position) { *position = s_Pointer; }
    static bool GetKeyInt(int32_t key) { return s_HeldKeys.count(key) != 0; }
    static int32_t ScreenWidth() { return s_ScreenWidth; }
    static int32_t ScreenHeight() { return s_ScreenHeight; }
};

void InstallStandIns()
{
    torvic_add_internal_call("VorunEngine.Time::get_realtimeSinceStartup()",
                             reinterpret_cast<const void*>(&StandIns::Now));
    torvic_add_internal_call("VorunEngine.Time::get_deltaTime()", reinterpret_cast<const void*>(&StandIns::DeltaTime));
    torvic_add_internal_call("VorunEngine.Resources::Load(System.String,System.Type)",
                             reinterpret_cast<const void*>(&StandIns::Load));
    torvic_add_internal_call("VorunEngine.PlayerPrefs::HasKey(System.String)",
                             reinterpret_cast<const void*>(&StandIns::HasKey));
    torvic_add_internal_call("VorunEngine.PlayerPrefs::TrySetInt(System.String,System.Int32)",
                             reinterpret_cast<const void*>(&StandIns::TrySetInt));
    torvic_add_internal_call("VorunEngine.Input::INTERNAL_get_mousePosition(VorunEngine.Vector3&)",
                             reinterpret_cast<const void*>(&StandIns::MousePosition));
    torvic_add_internal_call("VorunEngine.Input::GetKeyInt(System.Int32)",
                             reinterpret_cast<const void*>(&StandIns::GetKeyInt));
    torvic_add_internal_call("VorunEngine.Screen::get_width()", reinterpret_cast<const void*>(&StandIns::ScreenWidth));
    torvic_add_internal_call("VorunEngine.Screen::get_height()",
                             reinterpret_cast<const void*>(&StandIns::ScreenHeight));
}
} // namespace

void TextScriptTest::SetUp()
{
    QuilloTest::SetUp();
    InstallStandIns();
    m_Font = UseTextWorld("Readout", u"0123456789.:()- []<>#FPSMVorunAR abcdefghijklmnopqrstuvwxyz\n");
    // As the package's settings give it in the player, for texts woken before their font is set.
    Settings()->m_defaultFontAsset = m_Font;
    // These values are static and outlive a test, so each test has to start by putting them back.
    s_Now = 0.0f;
    s_DeltaTime = 0.0f;
    s_Prefs.clear();
    s_PrefsFail = false;
    s_Pointer = {};
    s_HeldKeys.clear();
    s_ScreenWidth = 800;
    s_ScreenHeight = 600;
    // Filled after UseTextWorld, because the entries point to the font it returned and to that
    // font's material.
    s_Resources = {{Managed::Demo::kReadoutFontPath, m_Font},
                   {Managed::Demo::kReadoutMaterialPath, reinterpret_cast<Api::Object*>(m_Font->material)}};
}

void TextScriptTest::TearDown()
{
    // The UI texts' pending rebuilds run while the package's settings are still in place.
    Api::Canvas::SendWillRenderCanvases();
    // The map holds plain pointers to objects, so it is emptied before the base fixture ends their
    // world.
    s_Resources.clear();
    QuilloTest::TearDown();
    // The engine texts' generations stay cached until flushed.
    TextRendering::FlushCachedText();
}

Api::Camera* TextScriptTest::MainCamera()
{
    ::Camera& camera = MakeCamera();
    // The lookup of the main camera goes by this tag, so it has to be set before get_main is
    // called.
    camera.GetGameObject().SetTag(5);
    Api::Camera* main = Api::Camera::get_main();
    DestroyAfterTest(main->get_gameObject());
    return main;
}

void* TextScriptTest::ScriptOf(TorvicClass* klass, const char* name, bool underCanvas)
{
    GameObject& object = MakeObject(name, underCanvas ? m_CanvasObject : nullptr);
    // Deactivated before the script is added, so that adding it does not wake it with its fields
    // still unset.
    object.SetActive(false);
    return AddScript(object, klass);
}

void TextScriptTest::Wake(Api::MonoBehaviour* script, bool enabled)
{
    // Set before the activation, so that the script wakes with its final enabled state and a
    // disabled one is not enabled for a moment.
    script->set_enabled(enabled);
    script->get_gameObject()->SetActive(true);
    DestroyAfterTest(script->get_gameObject());
}

Api::UI::Scrollbar* TextScriptTest::NewScrollbar()
{
    // The object is not deactivated first, unlike in ScriptOf, so the scrollbar needs no Wake.
    return AddScript<Api::UI::Scrollbar>(MakeObject("Scrollbar", m_CanvasObject));
}

Api::Font* TextScriptTest::EngineFont()
{
    TextRendering::Font& font = Produce<TextRendering::Font>();
    font.Reset();
    // The size comes after Reset, which would otherwise overwrite it, and before the font is told
    // that it is complete.
    font.SetFontSize(16);
    font.OnCreatedOrLoaded(1);
    return WrapperOf<Api::Font>(font);
}

Managed::Quillo::QLR_CanvasText* TextScriptTest::CanvasLabel(const char* name)
{
    return WakeText<Managed::Quillo::QLR_CanvasText>(MakeObject(name, m_CanvasObject), m_Font, m_Font->material);
}

void TextScriptTest::UseFullSizeGlyphs()
{
    // Writes to the face info of the shared `m_Font`, so call it before laying out the texts whose
    // boxes are to be measured.
    m_Font->get_faceInfo()->scale = 1.0f;
    m_Font->get_faceInfo()->lineHeight = 100.0f;
}

// The text must already be laid out, since the box is read from its character information. A box
// from (10, 0) to (30, 40) gives the local point (20, 20), which the text's transform takes to
// world space.
Api::Vector3 TextScriptTest::ScreenPointOver(Managed::Quillo::QLR_Text* text, int32_t character, Api::Camera* camera)
{
    const Managed::Quillo::QLR_CharacterInfo& c = TorvicArrayAt(text->get_textInfo()->characterInfo, character);
    const Api::Vector3 local{(c.bottomLeft.x + c.topRight.x) / 2.0f, (c.bottomLeft.y + c.topRight.y) / 2.0f, 0.0f};
    const Api::Vector3 world = text->get_transform()->TransformPoint(local);
    return camera == nullptr ? Api::Vector3{world.x, world.y, 0.0f} : camera->WorldToScreenPoint(world);
}

bool TextScriptTest::HasObjectNamed(const char* name)
{
    return Api::GameObject::Find(Managed::Demo::AppText(name)) != nullptr;
}
