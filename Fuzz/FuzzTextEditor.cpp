// Edits one GUI text field from fuzzed commands, key events, mouse presses, drags and releases,
// pastes, caret and anchor placements, compositions, focus changes and on-screen keyboard texts,
// through the managed text editor and GUI.DoTextField on both event paths, on real objects: the
// managed runtime with the GUI's assembly, the GUI module, a skin, an input manager and a
// recording device, with a letter font as the styles' default font. The platform code, the
// composition string and the skin font's character test are stand-ins. Input: a flags byte
// (multi-line, password, the touch path, masked), the maximum length (negative: none), the text's
// length in UTF-16 units and its units (made valid), then operations of one byte each with their
// arguments. Checks after every operation: the caret and the anchor lie within the text and not on
// the low half of a pair, the editor's and the field's texts are valid UTF-16, and the field's
// text is never longer than the maximum. Any managed error is a fault.
#include "Classes/EngineHooks/ShellScreenHooks.h"
#include "Classes/Services/DeviceQueries.h"
#include "Classes/Services/Keyboard.h"
#include "Fuzz/FuzzCheck.h"
#include "Fuzz/FuzzUnits.h"
#include "Managed/EngineApi/core/CoreModuleTouchScreenKeyboard.h"
#include "Managed/EngineApi/imgui/IMGUIEvent.h"
#include "Managed/EngineApi/imgui/IMGUIGUI.h"
#include "Managed/EngineApi/imgui/IMGUIGUIContent.h"
#include "Managed/EngineApi/imgui/IMGUIGUISkin.h"
#include "Managed/EngineApi/imgui/IMGUIGUIStyle.h"
#include "Managed/EngineApi/imgui/IMGUIGUIUtility.h"
#include "Managed/EngineApi/imgui/IMGUISliderHandler.h"
#include "Managed/EngineApi/imgui/IMGUITextEditor.h"
#include "Modules/IMGUI/IMGUIModule.h"
#include "Modules/IMGUI/Module/GUIDrawingTestSupport.h"
#include "Modules/IMGUI/Public/GUIStyle.h"
#include "Modules/IMGUI/State/ControlIDList.h"
#include "Modules/IMGUI/State/DisplayGUIState.h"
#include "Modules/TextRendering/Text/TextGenerationCache.h"
#include "Modules/TextRendering/TextRenderingModule.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/BaseClasses/BehaviourManagers.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ManualTimeSource.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/TimeSource.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/TestSupport/ScriptManagerTestSetup.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
namespace Api = Managed::VorunEngine;
namespace System = Managed::System;

// The same ID goes to the field calls, the state lookup and the keyboard focus; they must agree,
// or the checks would look at a different editor from the one being edited.
constexpr int32_t kFieldId = 3;
constexpr int32_t kTouchPlatform = 8;
constexpr int32_t kDesktopPlatform = 2;

// Read through PlatformCode each time managed code asks for the platform, so setting it at the
// start of an input is enough to switch paths.
int32_t g_Platform = kDesktopPlatform;
std::u16string g_Composition;
int g_FontRecord = 0;
Api::GUIStyle* g_Style = nullptr;
ControlIDList* g_List = nullptr;
ScopedMainRecordingDevice* g_Device = nullptr;

bool DiscardConsoleOutput(int32_t, const char*, va_list) { return false; }
int32_t PlatformCode() { return g_Platform; }
// The length is passed explicitly, so zero units inside the text survive the trip; Units reads
// them back by length in the same way.
TorvicString* String(const std::u16string& units)
{
    return torvic_string_new_utf16(units.data(), static_cast<int32_t>(units.size()));
}
TorvicString* Composition() { return String(g_Composition); }
// Accepts printable ASCII alone, the same range the letter font is made with in the initializer. A
// line break or anything above '~' is reported as missing.
bool HasCharacter(Api::Font*, char16_t c) { return c >= u' ' && c <= u'~'; }

std::u16string Units(TorvicString* s)
{
    return s == nullptr ? std::u16string() : std::u16string(s->chars, static_cast<size_t>(s->length));
}

// Lone halves become 'x'.
std::u16string MadeValid(std::u16string text)
{
    for (size_t i = 0; i < text.size(); ++i)
    {
        // A proper pair is stepped over whole, so its low half isn't then taken for a lone one.
        // Two high halves followed by a low one become 'x' and a pair. The length doesn't change,
        // so limits set by the caller still hold.
        if (IsHighSurrogateUnit(text[i]) && i + 1 < text.size() && IsLowSurrogateUnit(text[i + 1]))
            ++i;
        else if (IsHighSurrogateUnit(text[i]) || IsLowSurrogateUnit(text[i]))
            text[i] = u'x';
    }
    return text;
}

// Hands out the input front to back. Past the end it gives zeros instead of failing, so an
// operation cut off in the middle runs with zero arguments.
struct Reader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool More() const { return at < size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    uint16_t Unit() { return static_cast<uint16_t>(Byte() | Byte() << 8); }
    std::u16string Text(size_t limit)
    {
        // The length byte is reduced to 0 up to and including the limit: with a limit of 24, byte
        // 30 gives 30 % 25 = 5 units.
        std::u16string text(Byte() % (limit + 1), u'\0');
        for (char16_t& c : text)
            c = Unit();
        return MadeValid(text);
    }
};

// Looked up on each use and not cached, because ForgetEditor has the object replaced between
// inputs.
Api::TextEditor* FieldEditor()
{
    auto* type = reinterpret_cast<System::Type*>(torvic_class_get_system_type(TorvicClassOf<Api::TextEditor>()));
    return reinterpret_cast<Api::TextEditor*>(Api::GUIUtility::GetStateObject(type, kFieldId));
}

// A fresh editor for the field: asking for another state type under its id drops the old one.
void ForgetEditor()
{
    // SliderState matters only in being a type other than TextEditor; the next FieldEditor call
    // then gets a new editor without the old caret, text or flags.
    auto* type = reinterpret_cast<System::Type*>(torvic_class_get_system_type(TorvicClassOf<Api::SliderState>()));
    Api::GUIUtility::GetStateObject(type, kFieldId);
}

// What a GUI script would keep between calls: the text goes into each field call and the edited
// text comes back out. A maxLength of -1 means no limit.
struct Field
{
    std::u16string text;
    bool multiline = false;
    int32_t maxLength = -1;
    bool masked = false;
    // Keyboards met on the editor during this input, gathered so that they can be destroyed at its
    // end.
    std::vector<Api::TouchScreenKeyboard*> keyboards;
};

// One GUI pass of the event with the field called once, or with the body when it is given.
template <class Body> void Pass(GUIEvent& event, Body body)
{
    // The order is fixed: the master event is made current, the caller's event is copied into it,
    // and then the clip and the GUI state open. They close in reverse once the body has run, so
    // the body is the one place where GUI calls see this event.
    DisplayGUIState& state = *GetDisplayGUIState(0);
    Api::Event::Internal_MakeMasterEventCurrent(0);
    state.CurrentEvent() = event;
    state.clip.BeginOnGUI(state.CurrentEvent());
    state.BeginOnGUI(*g_List);
    body();
    state.EndOnGUI();
    state.clip.EndOnGUI(state.CurrentEvent());
}

// Runs the field once for the event and carries the result back into the field's text. The length
// test holds from the first call: a starting text of 60 units with a maximum of 10 must already
// come back cut.
void CallField(Field& field, GUIEvent& event)
{
    Pass(event,
         [&]
         {
             Api::GUIContent* content = Api::GUIContent::New(String(field.text));
             const Api::Rect rect{10.0f, 10.0f, 120.0f, field.multiline ? 60.0f : 20.0f};
             if (field.masked)
                 Api::GUI::DoTextFieldMasked(rect, kFieldId, content, field.multiline, field.maxLength, g_Style,
                                             String(field.text), u'*');
             else
                 Api::GUI::DoTextField(rect, kFieldId, content, field.multiline, field.maxLength, g_Style);
             // Read inside the pass because the content object is local to this body; the field
             // leaves its edits in it.
             field.text = Units(content->get_text());
         });
    FUZZ_CHECK(ValidUtf16(field.text));
    FUZZ_CHECK(field.maxLength < 0 || static_cast<int32_t>(field.text.size()) <= field.maxLength);
}

// Tests the indices against the editor's own text and not the field's, since commands, pastes and
// index changes reach the editor without a field call and the two texts can differ for a while.
void CheckEditor(Field& field)
{
    Api::TextEditor* editor = FieldEditor();
    const std::u16string text = Units(editor->get_text());
    const int32_t length = static_cast<int32_t>(text.size());
    FUZZ_CHECK(ValidUtf16(text));
    for (const int32_t index : {editor->caretIndex, editor->anchorIndex})
    {
        FUZZ_CHECK(index >= 0 && index <= length);
        // The index equal to the length is let through first, as there is no unit to read there.
        // With 'a' and a pair the length is 3: 0, 1 and 3 pass, while 2 would split the pair.
        FUZZ_CHECK(index == 0 || index == length || !IsLowSurrogateUnit(text[static_cast<size_t>(index)]));
    }
    // A keyboard that stays up over several operations is noted once, since it is compared with
    // the last one stored.
    if (editor->keyboardOnScreen != nullptr &&
        (field.keyboards.empty() || field.keyboards.back() != editor->keyboardOnScreen))
        field.keyboards.push_back(editor->keyboardOnScreen);
}

// One byte picks the operation. Cases that break have filled in an event, which goes through the
// field at the end; cases that return act directly on the editor, the focus, the composition or
// the keyboard, and leave the field's text as it was until a later event.
void RunOperation(Field& field, Reader& in)
{
    GUIEvent event(0);
    const uint8_t op = in.Byte() % 13;
    switch (op)
    {
    case 0:
    {
        const auto command = static_cast<Api::TextEditCommand>(in.Byte() % 48);
        event.type = GUIEvent::kKeyDown;
        // Run inside a pass so that the editor works with a current event and an open GUI state,
        // as it would within a field call.
        Pass(event, [&] { FieldEditor()->ExecuteCommand(command); });
        return;
    }
    case 1:
    {
        event.type = GUIEvent::kKeyDown;
        event.keyCode = in.Unit();
        event.modifiers = in.Byte() & 0x7F;
        const char16_t character = in.Unit();
        // One event carries one unit, so half of a pair could only arrive alone and would break
        // the UTF-16 checks through the input's doing, not the editor's.
        event.character = IsHighSurrogateUnit(character) || IsLowSurrogateUnit(character) ? u'x' : character;
        break;
    }
    case 2:
        event.type = GUIEvent::kMouseDown;
        // x goes up to 255 and y up to 79, while the field covers x 10 to 130 and y 10 to 30, or
        // to 70 when multi-line. Presses therefore land inside, beside and below it.
        event.mousePosition = Vector2f(in.Byte(), in.Byte() % 80);
        event.clickCount = in.Byte() % 4;
        break;
    case 3:
        event.type = GUIEvent::kMouseDrag;
        event.mousePosition = Vector2f(in.Byte(), in.Byte() % 80);
        event.modifiers = in.Byte() & 1;
        break;
    case 4: event.type = GUIEvent::kMouseUp; break;
    case 5:
    {
        // Fills the clipboard first, because the paste command reads from it. The paste goes to
        // the editor itself, whose text CheckEditor doesn't hold to the maximum; that limit is
        // tested on the field's text after a field call.
        Api::GUIUtility::set_systemCopyBuffer(String(in.Text(24)));
        event.type = GUIEvent::kKeyDown;
        Pass(event, [&] { FieldEditor()->ExecuteCommand(Api::TextEditCommand::Paste); });
        return;
    }
    case 6:
    case 7:
    {
        // Signed, from -128 to 127, so it often lies outside the text: byte 255 asks for -1. The
        // setters have to bring it into range and off the middle of a pair, which CheckEditor then
        // tests.
        const int32_t index = static_cast<int8_t>(in.Byte());
        event.type = GUIEvent::kKeyDown;
        Pass(event,
             [&]
             {
                 if (op == 6)
                     FieldEditor()->set_caretIndex(index);
                 else
                     FieldEditor()->set_anchorIndex(index);
             });
        return;
    }
    case 8: event.type = GUIEvent::kRepaint; break;
    case 9: event.type = 8; break;
    case 10:
    {
        // An even byte gives the field the keyboard focus and an odd one takes it away.
        const int32_t focus = in.Byte() % 2 == 0 ? kFieldId : 0;
        event.type = 8;
        Pass(event, [&] { Api::GUIUtility::set_keyboardControl(focus); });
        return;
    }
    // Sets zero to three units and returns; managed code sees them when it next asks for the
    // composition string.
    case 11: g_Composition.assign(in.Byte() % 4, u'k'); return;
    default:
    {
        // Up to 11 characters from ' ' to '~', since the remainder stays below 95: byte 33 gives
        // 'A'. The initial 'q' only sets the length. With no zero among them, c_str() passes the
        // whole text.
        std::string typed(in.Byte() % 12, 'q');
        for (char& c : typed)
            c = static_cast<char>(' ' + in.Byte() % 95);
        VorunKeyboardSetText(typed.c_str());
        // 1 finishes the keyboard input and 2 cancels it; 0 and 3 leave it as it is, so later
        // operations can meet a keyboard still in use.
        const uint8_t close = in.Byte() % 4;
        if (close == 1)
            VorunKeyboardTextInputDone();
        else if (close == 2)
            VorunKeyboardTextInputCancel();
        return;
    }
    }
    CallField(field, event);
}
} // namespace

// Builds one environment that all inputs share. The order follows the needs: classes are
// registered before objects are produced, and the scripting domain starts before the script
// manager and any managed object.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleCallback(DiscardConsoleOutput);
    RuntimeInitialize();
    InstallShellScreenHooks();
    // The clipboard the edits copy to and paste from, as the application installs it.
    InstallDeviceQuerySource();
    InitializeObjectModel(
        [](TypeRegistry& registry)
        {
            RegisterGUIDrawingClasses(registry);
            RegisterMonoScriptClass(registry);
            RegisterMonoBehaviourClass(registry);
            RegisterScriptManagerClasses(registry);
            REGISTER_CLASS(InputManager);
        });
    BuildBuiltinParamNameIndex();
    // Static because the runtime keeps the pointer after this function returns; the same goes for
    // the recording device below.
    static ManualTimeSource time;
    SetTimeSource(&time);
    CreateGlobalShaderPassContext();
    static ScopedMainRecordingDevice device;
    g_Device = &device;
    device->SetLogging(false);
    UpdateScreenSizeAndOrientation(800, 400, kLandscapeLeft);
    StartScriptingDomainForTests();
    RegisterAllInternalCalls();
    MonoManager* manager = CreateLoadedScriptManager("VorunEngine.IMGUIModule.dll");
    FUZZ_CHECK(manager != nullptr);
    SetScriptingClassForNativeTypeLookup([](const RuntimeType* type)
                                         { return GetMonoManager().GetScriptingClassForType(type); });
    CreateBehaviourManagers();
    LoadIMGUIModule();
    InitializeTextRenderingModule();
    // These three bindings come after RegisterAllInternalCalls, so they are the last ones made for
    // their names.
    torvic_add_internal_call("VorunEngine.Application::get_platform", reinterpret_cast<const void*>(&PlatformCode));
    torvic_add_internal_call("VorunEngine.Input::get_compositionString", reinterpret_cast<const void*>(&Composition));
    torvic_add_internal_call("VorunEngine.Font::HasCharacter", reinterpret_cast<const void*>(&HasCharacter));
    SetManagerPtrInContext(kInputManager, static_cast<InputManager*>(Object::Produce(
                                              InputManager::GetClassType(), InputManager::GetClassType(), 0,
                                              kMemBaseObject, kCreateObjectDefault)));
    // The caret's blink reads the real time.
    SetManagerPtrInContext(kTimeManager, static_cast<TimeManager*>(
                                             Object::Produce(TimeManager::GetClassType(), TimeManager::GetClassType(),
                                                             0, kMemBaseObject, kCreateObjectDefault)));
    GUIStyle::SetDefaultFont(MakeGUILetterFont(u' ', u'~').GetInstanceID());

    auto* skin = Api::ScriptableObject::CreateInstance<Api::GUISkin>();
    auto* font = reinterpret_cast<Api::Font*>(torvic_object_new(TorvicClassOf<Api::Font>()));
    // Only the character test reads the font; it never reaches a record.
    font->m_CachedPtr = &g_FontRecord;
    skin->font = font;
    // The class is initialised before its skin is assigned, so that a static set-up running later
    // can't replace the skin.
    torvic_class_init(TorvicClassOf<Api::GUI>());
    Api::GUI::s_Skin = skin;
    g_Style = Api::GUIStyle::New();
    g_List = new ControlIDList;
    // Registered after the static time source and device were constructed, so the language runs
    // this handler before destroying either, and the teardown can still use them.
    std::atexit(
        []
        {
            // Both pointers are fetched before their slots are cleared, and the slots are cleared
            // before the objects go, so the context doesn't point at a destroyed manager.
            auto* input = GetManagerPtrFromContext(kInputManager);
            auto* time = GetManagerPtrFromContext(kTimeManager);
            SetManagerPtrInContext(kInputManager, nullptr);
            SetManagerPtrInContext(kTimeManager, nullptr);
            DestroySingleObject(input);
            DestroySingleObject(time);
            g_Style->Finalize();
            UnloadIMGUIModule();
            DestroyBehaviourManagers();
            // The lookup calls GetMonoManager, so it is taken out before that manager is destroyed
            // on the next line.
            SetScriptingClassForNativeTypeLookup(nullptr);
            DestroySingleObject(&GetMonoManager());
            delete g_List;
        });
    return 0;
}

// There is no minimum size: an empty input reads as zeros and gives an empty single-line field on
// the desktop path with a maximum of 0, which still goes through the first layout pass and its
// checks.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader in{data, size};
    Field field;
    const uint8_t flags = in.Byte();
    field.multiline = (flags & 1) != 0;
    field.masked = (flags & 8) != 0;
    g_Platform = (flags & 4) != 0 ? kTouchPlatform : kDesktopPlatform;
    const int8_t maxLength = static_cast<int8_t>(in.Byte());
    // Bytes from 128 up are negative and mean no limit; the others fall into 0 to 47, so 50
    // becomes 2.
    field.maxLength = maxLength < 0 ? -1 : maxLength % 48;
    field.text = in.Text(64);
    // A global that outlasts the input; without this, a composition from the previous input would
    // leak into this one and make failures hard to repeat.
    g_Composition.clear();
    try
    {
        // Must come before the password flag is set, or the flag would land on the previous
        // input's editor and be lost with it.
        ForgetEditor();
        FieldEditor()->isPassword = (flags & 2) != 0;
        GUIEvent layout(0);
        layout.type = 8;
        // The layout pass puts the starting text through the field once, so the first operation
        // begins from a state that has already been checked.
        CallField(field, layout);
        CheckEditor(field);
        // The cap bounds the time one input can take, however long it is. Each operation uses at
        // least one byte, so shorter inputs end by themselves.
        for (int operations = 0; in.More() && operations < 64; ++operations)
        {
            RunOperation(field, in);
            CheckEditor(field);
        }
    }
    catch (const TorvicManagedException& e)
    {
        // The class name and message are printed before the failing check, as the check itself
        // would say nothing about which managed error it was. A missing message prints as empty.
        auto* exception = reinterpret_cast<System::Exception*>(e.GetObject());
        std::fprintf(stderr, "managed error: %s: %s\n", ScriptingClassGetName(ScriptingObjectGetClass(e.GetObject())),
                     exception->_message != nullptr ? ScriptingStringToCore(exception->_message).c_str() : "");
        FUZZ_CHECK(false);
    }
    // The keyboards' records go now rather than with their finalisers.
    for (Api::TouchScreenKeyboard* keyboard : field.keyboards)
        keyboard->Destroy();
    // Static state that outlives the editor, put back along with the hot control and the keyboard
    // focus so the next input doesn't start with this one's field active.
    Api::GUI::hotTextField = -1;
    GUIEvent layout(0);
    layout.type = 8;
    Pass(layout,
         []
         {
             Api::GUIUtility::set_hotControl(0);
             Api::GUIUtility::set_keyboardControl(0);
         });
    // A frame per input: the chunks and the generated texts go.
    (*g_Device)->GetRecordingDynamicVBO().drawn.clear();
    (*g_Device)->GetRecordingDynamicVBO().NewFrame(0);
    // The cache is shared between inputs too, so emptying it keeps its size from growing over a
    // long run.
    TextRendering::FlushCachedText();
    return 0;
}
