#pragma once
// Test-only: the input field on real objects under an overlay canvas, with a text view over a fixed
// font that has the printable ASCII glyphs; a recorder of its changes and ends (registered in
// UIInputFieldTestFixture.cpp), and the scripted time, system family and composition cursor that
// stand in for the engine's calls during each test.
#include "Managed/EngineApi/core/CoreModuleInput.h"
#include "Managed/EngineApi/core/CoreModulePolledYieldInstruction.h"
#include "Managed/EngineApi/core/CoreModuleScreen.h"
#include "Managed/UI/TestSupport/UIInputFieldFuzzSeed.h"
#include "Managed/UI/TestSupport/UIInputFieldStandIns.h"
#include "Managed/UI/UIEvents/InputTestSupport.h"
#include "Managed/UI/UIGraphicRaycaster.h"
#include "Managed/UI/UIInputField.h"
#include "Managed/UI/UILayoutElement.h"
#include "Managed/UI/UISelectableTestFixture.h"
#include "Modules/TextRendering/Text/Font.h"
#include "Modules/TextRendering/Text/FontCore.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Mono/MonoManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace Managed::InputFieldTests
{
using InputFieldStandIns::UnitsOf;

inline std::vector<std::u16string>& Changes()
{
    static std::vector<std::u16string> s_Changes;
    return s_Changes;
}
inline std::vector<std::u16string>& Ends()
{
    static std::vector<std::u16string> s_Ends;
    return s_Ends;
}

struct TextRecorder : System::Object
{
    static void Changed(TorvicString* text) { Changes().push_back(UnitsOf(text)); }
    static void Ended(TorvicString* text) { Ends().push_back(UnitsOf(text)); }
    // Accepts every character: makes the stored text go through the character path.
    static char16_t Accept(TorvicString* text, int32_t index, char16_t ch) { return ch; }
};

// The input tests' scripted time and system family (not the desktop Apple one, so control is
// the control key), standing in for the engine's calls during each test.
inline float ScriptedNow() { return InputTestSupport::g_Now; }
// The input's composition cursor, held here so a test reads back what the field set.
inline VorunEngine::Vector2 g_CompositionCursor{0.0f, 0.0f};
inline void GetCompositionCursor(VorunEngine::Vector2* value) { *value = g_CompositionCursor; }
inline void SetCompositionCursor(VorunEngine::Vector2* value) { g_CompositionCursor = *value; }
inline int32_t ScriptedSystemFamily() { return InputTestSupport::g_SystemFamily; }

inline void InstallStandIns(TorvicInternalCallStandIns& standIns)
{
    InputFieldStandIns::Install(standIns);
    standIns.Add("VorunEngine.Time::get_unscaledTime()", reinterpret_cast<const void*>(&ScriptedNow));
    standIns.Add("VorunEngine.Input::INTERNAL_get_compositionCursorPos(VorunEngine.Vector2&)",
                 reinterpret_cast<const void*>(&GetCompositionCursor));
    standIns.Add("VorunEngine.Input::INTERNAL_set_compositionCursorPos(VorunEngine.Vector2&)",
                 reinterpret_cast<const void*>(&SetCompositionCursor));
    standIns.Add("VorunEngine.Time::get_realtimeSinceStartup()", reinterpret_cast<const void*>(&ScriptedNow));
    standIns.Add("VorunEngine.SystemInfo::GetOperatingSystemFamily()",
                 reinterpret_cast<const void*>(&ScriptedSystemFamily));
}

namespace Api = Managed::VorunEngine;
using Api::UI::CharFilter;
using Api::UI::InputContentKind;
using Api::UI::InputField;
using Api::UI::LineMode;
using Api::UI::Text;
using Api::UI::TextEntryMode;
using Managed::InputFieldStandIns::g_CopyBuffer;
using Managed::InputFieldStandIns::g_Keyboard;
using Managed::InputFieldStandIns::g_Platform;
using Managed::InputFieldStandIns::StringOf;
using KeyboardType = Api::TouchScreenKeyboardType;

constexpr int32_t kDesktop = 2;
constexpr int32_t kThisPlayer = 8;
constexpr int32_t kControl = 2;
constexpr int32_t kShift = 1;
constexpr float kGlyphAdvance = 10.0f;

// The script manager's lookup does not know fonts.
inline ScriptingClassPtr FontAwareClassOf(const RuntimeType* type)
{
    if (type == TextRendering::Font::GetClassType())
        return TorvicClassOf<Api::Font>();
    return GetMonoManager().GetScriptingClassForType(type);
}

class InputFieldTest : public SelectableTest
{
  protected:
    void SetUp() override
    {
        SelectableTest::SetUp();
        SetScriptingClassForNativeTypeLookup(&FontAwareClassOf);
        g_Platform = kDesktop;
        g_CopyBuffer.clear();
        g_Keyboard = {};
        Changes().clear();
        Ends().clear();
        GetGUIEventManager().ClearEvents();
        Managed::InputFieldTests::InstallStandIns(m_StandIns);
        // An input module with its default input source, so editing can start.
        GameObject& systemObject = ObjectOf(m_System);
        AddScript<Api::UIEvents::UIInputSource>(systemObject);
        auto* module = AddScript<Managed::InputTestSupport::BarePointerModule>(systemObject);
        m_System->SwitchModule(module);
    }
    void TearDown() override
    {
        GetGUIEventManager().ClearEvents();
        for (InputField* field : m_Fields)
        {
            field->set_enabled(false);
            if (!Api::Object::op_Equality(field->caretTransform, nullptr))
                Api::Object::DestroyImmediate(field->caretTransform->get_gameObject());
            if (field->displayGenerator != nullptr)
                field->displayGenerator->Dispose();
            // Its record goes with its finaliser, which a test does not wait for.
            field->eventScratch->Finalize();
        }
        SelectableTest::TearDown();
        m_StandIns.Restore();
    }
    // A font of size 20 whose printable ASCII glyphs all advance kGlyphAdvance.
    Api::Font* MakeAsciiFont()
    {
        TextRendering::Font& font = Produce<TextRendering::Font>();
        font.Reset();
        font.SetFontSize(20);
        font.SetLineSpacing(20.0f);
        TextRendering::FontCore& core = font.GetCore();
        core.m_Ascent = 15.0f;
        core.m_Descent = -5.0f;
        core.m_PixelScale = 1.0f;
        for (char16_t c = u' '; c <= u'~'; ++c)
        {
            TextRendering::CharacterInfo glyph;
            glyph.index = c;
            glyph.advance = kGlyphAdvance;
            glyph.vert = Rectf(0.0f, 15.0f, kGlyphAdvance, -20.0f);
            glyph.uv = Rectf(0.0f, 0.0f, 0.1f, 0.1f);
            core.m_CharacterRects.push_back(glyph);
        }
        font.OnCreatedOrLoaded(1);
        return WrapperOf<Api::Font>(font);
    }
    // A field with its text view (viewWidth wide) and the two events recorded, under the parent
    // (the overlay canvas when null).
    InputField* MakeField(float viewWidth = 200.0f, float viewHeight = 30.0f, GameObject* parent = nullptr)
    {
        const Vector2f size(viewWidth, viewHeight);
        auto* field = MakeControl<InputField>({0.0f, 0.0f}, parent, size);
        auto* view = static_cast<Text*>(MakeGraphicOf(TorvicClassOf<Text>(), "view", &ObjectOf(field), size));
        view->set_font(MakeAsciiFont());
        // At the font's own size a generator pixel is a canvas unit.
        view->set_fontSize(20);
        TrackTexts(field->get_gameObject());
        field->set_textView(view);
        field->get_onValueChanged()->AddListener(Listener(TorvicMethodOf<&TextRecorder::Changed>()));
        field->get_onEditEnded()->AddListener(Listener(TorvicMethodOf<&TextRecorder::Ended>()));
        m_Fields.push_back(field);
        return field;
    }
    static Api::Events::ListenerDelegateOf<TorvicGenericParameter<0>*>* Listener(const TorvicMethod* method)
    {
        using Callback = Api::Events::ListenerDelegateOf<TorvicGenericParameter<0>*>;
        TorvicClass* argument = TorvicClassOf<Managed::System::String>();
        auto* callback = reinterpret_cast<Callback*>(
            torvic_object_new(torvic_class_inflate(TorvicClassOf<Callback>(), &argument, 1)));
        callback->method = method;
        return callback;
    }
    static void AcceptEverything(InputField* field)
    {
        auto* validator =
            reinterpret_cast<Api::UI::CharValidator*>(torvic_object_new(TorvicClassOf<Api::UI::CharValidator>()));
        validator->method = TorvicMethodOf<&TextRecorder::Accept>();
        field->set_charValidator(validator);
    }
    // Queues a key-down event for the field's next selected update.
    static void QueueKey(int32_t keyCode, char16_t character = 0, int32_t modifiers = 0)
    {
        GUIEvent key;
        key.type = GUIEvent::kKeyDown;
        key.keyCode = static_cast<uint16_t>(keyCode);
        key.character = character;
        key.modifiers = modifiers;
        GetGUIEventManager().QueueEvent(key);
    }
    // One key event through ProcessKeyEvent.
    static void Press(InputField* field, int32_t keyCode, char16_t character = 0, int32_t modifiers = 0)
    {
        QueueKey(keyCode, character, modifiers);
        ASSERT_TRUE(Api::Event::PopEvent(field->eventScratch));
        field->ProcessKeyEvent(field->eventScratch);
    }
    static void Type(InputField* field, const std::u16string& typed)
    {
        for (const char16_t ch : typed)
            Press(field, 0, ch);
    }
    // Selected, then started on the next late update.
    void StartEditing(InputField* field)
    {
        m_System->SelectObject(field->get_gameObject());
        field->LateUpdate();
        ASSERT_TRUE(field->get_isEditing());
    }
    static std::u16string Shown(InputField* field) { return UnitsOf(field->get_textView()->get_text()); }

    std::vector<InputField*> m_Fields;
    TorvicInternalCallStandIns m_StandIns;
};
} // namespace Managed::InputFieldTests
