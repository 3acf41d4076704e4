// Edits a rich-text input field from fuzzed key events (codes, modifiers, characters with
// surrogates and control characters), clipboard texts, on-screen keyboard texts and states, IME
// composition strings, code-set texts, appended texts, position writes and caret moves, under a
// fuzzed content kind, character rule (a fuzzed pattern for the pattern rule), limit, line mode and
// position mode, on real objects: the rich-text package over the managed UI world, a label with a
// font of printable ASCII laid out by the real pass after every operation. The platform code, the
// copy buffer and the keyboard are the stand-ins of `UIInputFieldStandIns.h`.
//
// Input: six setting bytes (kind, rule, line mode, limit, flags: 1 laid-out positions, 2 this
// player's keyboard platform, 4 locked, 8 secure entry), a pattern (a count byte and that many
// UTF-16 units, little-endian), then operations until the end, each an opcode byte and its
// operands; a short input reads as zeros after its end.
// Checks after every operation: both string positions within the text; typed input never takes a
// text that was within the limit past it; the only managed errors are a bad pattern's
// System.ArgumentException and a runaway match's System.InvalidOperationException, both of the
// pattern rule.
#include "Fuzz/FuzzCheck.h"
#include "Fuzz/JobPoolsFuzz.h"
#include "Managed/EngineApi/imgui/IMGUIEvent.h"
#include "Managed/Quillo/QLR_InputField.h"
#include "Managed/Quillo/QLR_Settings.h"
#include "Managed/Quillo/QuilloManagedWorld.h"
#include "Managed/UI/TestSupport/UIInputFieldStandIns.h"
#include "Platform/Torvic/TorvicApi.h"
#include "Platform/Torvic/TorvicException.h"
#include "Runtime/Input/GUIEvent.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
namespace Api = Managed::VorunEngine;
using namespace Managed::Quillo;
using Managed::InputFieldStandIns::g_CopyBuffer;
using Managed::InputFieldStandIns::g_Keyboard;
using Managed::InputFieldStandIns::g_Platform;
using Managed::InputFieldStandIns::StringOf;

bool DiscardConsoleOutput(int32_t, const char*, va_list) { return false; }

std::u16string g_Composition;
TorvicString* Composition() { return StringOf(g_Composition); }

GameObject* g_CanvasObject = nullptr;
QLR_FontAsset* g_Font = nullptr;

enum Flags : uint8_t
{
    kLaidOut = 1,
    kOnKeyboard = 2,
    kLocked = 4,
    kSecure = 8,
};

enum Op : uint8_t
{
    kKey = 0,
    kQueuedKeys = 1,
    kClipboard = 2,
    kKeyboardText = 3,
    kComposition = 4,
    kSetText = 5,
    kAppend = 6,
    kPosition = 7,
    kMove = 8,
    kOpCount = 9,
};

// Codes below 0x8000 pick one of the keys the field handles (0: a plain character).
constexpr uint16_t kKeys[] = {8, 13, 27, 97, 99, 118, 120, 127, 271, 273, 274, 275, 276, 278, 279, 280, 281, 0, 9};
constexpr int32_t kMaxUnits = 48;

struct Reader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    bool More() const { return at < size; }
    uint8_t U8() { return at < size ? data[at++] : 0; }
    uint16_t U16() { return static_cast<uint16_t>(U8() | (U8() << 8)); }
    std::u16string Units()
    {
        const int32_t count = U8() % kMaxUnits;
        std::u16string units;
        for (int32_t i = 0; i < count; ++i)
            units.push_back(static_cast<char16_t>(U16()));
        return units;
    }
};

void QueueKey(Reader& in)
{
    const uint16_t pick = in.U16();
    GUIEvent key;
    key.type = GUIEvent::kKeyDown;
    key.keyCode = pick < 0x8000 ? kKeys[pick % std::size(kKeys)] : static_cast<uint16_t>(pick & 0x1FF);
    key.character = in.U16();
    key.modifiers = in.U8() & 15;
    GetGUIEventManager().QueueEvent(key);
}

// The label laid out by the real pass, as its canvas update would.
void LayOut(QLR_CanvasText* label)
{
    label->inputSource = 0;
    label->ConvertInput();
    TorvicCallVirtual<&QLR_Text::ResolveElementsAndBuffers>(label, label->charBuffer);
    label->layoutPassCount = 0;
    TorvicCallVirtual<&QLR_Text::GenerateTextGeometry>(label);
}

void Move(QLR_InputField* field, uint8_t which)
{
    const bool shift = (which & 16) != 0;
    const bool mod = (which & 32) != 0;
    switch (which % 12)
    {
    case 0: field->MoveCaretLeft(shift, mod); break;
    case 1: field->MoveCaretRight(shift, mod); break;
    case 2: field->MoveCaretUp(shift, mod); break;
    case 3: field->MoveCaretDown(shift, mod); break;
    case 4: field->MoveCaretPageUp(shift, mod); break;
    case 5: field->MoveCaretPageDown(shift, mod); break;
    case 6: field->MoveCaretToLineStart(shift, mod); break;
    case 7: field->MoveCaretToLineEnd(shift, mod); break;
    case 8: field->MoveCaretToTextStart(shift); break;
    case 9: field->MoveCaretToTextEnd(shift); break;
    case 10: field->SelectAllText(); break;
    default: field->DeleteSelection(); break;
    }
}

void WritePosition(QLR_InputField* field, uint8_t which, int32_t value)
{
    switch (which % 6)
    {
    case 0: field->set_caretIndex(value); break;
    case 1: field->set_charAnchor(value); break;
    case 2: field->set_charFocus(value); break;
    case 3: field->set_stringIndex(value); break;
    case 4: field->set_stringAnchor(value); break;
    default: field->set_stringFocus(value); break;
    }
}

// One operation; whether it was typed input, which the limit binds.
bool Run(QLR_InputField* field, Reader& in)
{
    switch (in.U8() % kOpCount)
    {
    case kKey:
        QueueKey(in);
        if (Api::Event::PopEvent(field->m_PendingEvent))
            field->ProcessKeyEvent(field->m_PendingEvent);
        return true;
    case kQueuedKeys:
        for (int32_t n = in.U8() % 6; n >= 0; --n)
            QueueKey(in);
        field->m_Editing = true;
        field->HandleSelectedUpdate(nullptr);
        GetGUIEventManager().ClearEvents();
        return true;
    case kClipboard: g_CopyBuffer = in.Units(); return false;
    case kKeyboardText:
    {
        // Opening gives the keyboard the field's text; the typed text replaces it.
        if (g_Platform == 8 && field->m_Keyboard == nullptr)
            field->OpenKeyboard();
        g_Keyboard.text = in.Units();
        g_Keyboard.status = in.U8() % 4;
        g_Keyboard.active = g_Keyboard.status == 0;
        field->m_Editing = true;
        field->LateUpdate();
        return true;
    }
    case kComposition: g_Composition = in.Units(); return false;
    case kSetText: field->set_text(StringOf(in.Units())); return false;
    case kAppend: TorvicCallVirtual<&QLR_InputField::AppendText>(field, StringOf(in.Units())); return true;
    case kPosition:
    {
        const uint8_t which = in.U8();
        WritePosition(field, which, static_cast<int16_t>(in.U16()));
        return false;
    }
    default: Move(field, in.U8()); return false;
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleCallback(DiscardConsoleOutput);
    RuntimeInitialize();
    FUZZ_CHECK(StartQuilloManagedWorld());
    Managed::InputFieldStandIns::Install();
    torvic_add_internal_call("VorunEngine.Input::get_compositionString()", reinterpret_cast<const void*>(&Composition));
    static QuilloObjectMaker* made = new QuilloObjectMaker;
    g_CanvasObject = &made->Objects().Node("canvas", nullptr);
    made->Objects().OverlayCanvas(*g_CanvasObject);
    QLR_Settings::s_Instance = made->Asset<QLR_Settings>("Settings");
    g_Font = made->Font("Main", 90.0f, {{0x09, 0x0A}, {0x20, 0x7E}, {0x200B, 0x200B}});
    FUZZ_CHECK(g_Font != nullptr);
    FillJobPoolsForFuzzing();
    std::atexit(
        []
        {
            // Exit runs after the main thread's thread-local clean-up, which detached it from the
            // managed runtime; the teardown calls scripts, so the thread attaches again first.
            ScriptingThreadAttach(ScriptingDomainGet());
            QLR_Settings::s_Instance = nullptr;
            delete made;
            StopQuilloManagedWorld();
        });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader in{data, size};
    // Once the input's objects are gone, the collector runs with its finalisers and the caret
    // blink's coroutine records they hand back are released. Left to later collections, each input
    // would end having allocated more than it freed, and the fuzzer's leak check would run it
    // again and scan the heap after nearly every input.
    struct CollectAfterInput
    {
        ~CollectAfterInput()
        {
            torvic_gc_collect();
            torvic_gc_wait_for_pending_finalizers();
            Coroutine::ProcessQueuedManagedReleases();
        }
    } collect;
    QuilloObjectMaker made;
    QLR_CanvasText* label = made.CanvasText(*g_CanvasObject, g_Font);
    GameObject& node = made.Objects().Node("field", g_CanvasObject);
    auto* field = made.Objects().Script<QLR_InputField>(node);
    FUZZ_CHECK(field != nullptr);
    g_Composition.clear();
    g_CopyBuffer.clear();
    g_Keyboard = {};
    GetGUIEventManager().ClearEvents();
    bool patternRule = false;
    try
    {
        field->set_textLabel(label);
        field->set_viewport(label->get_rectTransform());
        field->set_contentKind(static_cast<QLR_InputField::ContentKind>(in.U8() % 10));
        const uint8_t rule = in.U8() % 10;
        if (rule < 9)
            field->set_characterRule(static_cast<QLR_InputField::CharacterRule>(rule));
        field->set_lineMode(static_cast<QLR_InputField::LineMode>(in.U8() % 3));
        field->set_maxLength(in.U8() % 32);
        const uint8_t flags = in.U8();
        field->set_rawIndexEditing((flags & kLaidOut) == 0);
        g_Platform = (flags & kOnKeyboard) != 0 ? 8 : 2;
        field->set_locked((flags & kLocked) != 0);
        if ((flags & kSecure) != 0)
            field->set_entryMode(QLR_InputField::EntryMode::Secure);
        field->set_pattern(StringOf(in.Units()));
        patternRule = field->get_characterRule() == QLR_InputField::CharacterRule::Pattern;
        field->m_Editing = true;
        field->RefreshLabel();
        LayOut(label);
        while (in.More())
        {
            const int32_t before = field->get_text()->length;
            const bool typed = Run(field, in);
            LayOut(label);
            const int32_t length = field->get_text()->length;
            FUZZ_CHECK(field->m_StringAnchor >= 0 && field->m_StringAnchor <= length);
            FUZZ_CHECK(field->m_StringFocus >= 0 && field->m_StringFocus <= length);
            const int32_t limit = field->get_maxLength();
            if (typed && limit > 0 && before <= limit)
                FUZZ_CHECK(length <= limit);
        }
    }
    catch (const TorvicManagedException& e)
    {
        const bool patternFault = e.IsInstanceOf(TorvicClassOf<Managed::System::ArgumentException>()) ||
                                  e.IsInstanceOf(TorvicClassOf<Managed::System::InvalidOperationException>());
        if (!(patternRule && patternFault))
            std::fprintf(stderr, "managed error: %s\n", e.GetObject()->klass->name);
        FUZZ_CHECK(patternRule && patternFault);
    }
    field->set_enabled(false);
    GetGUIEventManager().ClearEvents();
    g_Platform = 2;
    // The event's record goes with its finaliser, which may run after the process set-up ends.
    field->m_PendingEvent->Finalize();
    return 0;
}
