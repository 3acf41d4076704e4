#pragma once
// Test-only: the rich-text input field on a real object under a canvas, its label laid out by hand
// (one character record per unit of the label text, string index = record index unless a case
// moves them), with a recorder of the field's events, a doubling validator, and the label laid
// out on three lines for the moves. The recorder and the validator are registered in
// QLR_InputFieldTestFixture.cpp.
#include "Managed/EngineApi/core/CoreModuleInput.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/EngineApi/core/CoreModuleYieldInstructions.h"
#include "Managed/Quillo/QLR_CaretGraphic.h"
#include "Managed/Quillo/QLR_InputField.h"
#include "Managed/Quillo/QLR_InputFieldBlink.h"
#include "Managed/Quillo/QLR_WordInfo.h"
#include "Managed/Quillo/QuilloLaidOutTextFixture.h"
#include "Managed/UI/TestSupport/UIInputFieldStandIns.h"
#include "Managed/UI/UIEvents/EventSystem.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicException.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/Input/GUIEventManager.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Managed::QuilloInputFieldTests
{
using InputFieldStandIns::StringOf;
using InputFieldStandIns::UnitsOf;

inline std::vector<std::u16string>& Edits()
{
    static std::vector<std::u16string> s_Edits;
    return s_Edits;
}
inline std::u16string g_Composition;
inline TorvicString* Composition() { return StringOf(g_Composition); }

// Every event of the field in order: "edited:", "submit:" or "end:" and the text.
inline std::vector<std::u16string>& Log()
{
    static std::vector<std::u16string> s_Log;
    return s_Log;
}

struct EditRecorder : System::Object
{
    static void Edited(TorvicString* text)
    {
        Edits().push_back(UnitsOf(text));
        Log().push_back(u"edited:" + UnitsOf(text));
    }
    static void Submitted(TorvicString* text) { Log().push_back(u"submit:" + UnitsOf(text)); }
    static void Ended(TorvicString* text) { Log().push_back(u"end:" + UnitsOf(text)); }
    static void Selected(TorvicString* text, int32_t anchor, int32_t focus)
    {
        const std::string positions = std::to_string(anchor) + "," + std::to_string(focus);
        Log().push_back(u"selected:" + UnitsOf(text) + u":" + std::u16string(positions.begin(), positions.end()));
    }
    void SelectedOn(TorvicString* text, int32_t anchor, int32_t focus) { Selected(text, anchor, focus); }
    // A filter that turns every character into its successor and drops 'x'.
    static char16_t Shift(TorvicString*, int32_t, char16_t ch)
    {
        return ch == u'x' ? 0 : static_cast<char16_t>(ch + 1);
    }
};

// Takes digits only, writing each one twice at the position it is given and moving past both;
// refuses the rest, leaving a '?' at the end of the text.
struct DoublingValidator : Quillo::QLR_InputValidator
{
    char16_t Validate(TorvicString*& text, int32_t& pos, char16_t ch)
    {
        std::u16string units = UnitsOf(text);
        if (ch < u'0' || ch > u'9')
        {
            text = StringOf(units + u"?");
            return 0;
        }
        units.insert(static_cast<size_t>(pos), 2, ch);
        text = StringOf(units);
        pos += 2;
        return ch;
    }
};

using namespace Managed::Quillo;
namespace Api = Managed::VorunEngine;
using Managed::InputFieldStandIns::g_Platform;
using Kind = QLR_InputField::ContentKind;
using Rule = QLR_InputField::CharacterRule;
using Lines = QLR_InputField::LineMode;
using Entry = QLR_InputField::EntryMode;
using Layout = Api::TouchScreenKeyboardType;

constexpr int32_t kDesktop = 2;
constexpr int32_t kThisPlayer = 8;
constexpr char16_t kMarker = 0x200B;

class QuilloInputFieldTest : public LaidOutTextTest
{
  protected:
    void SetUp() override
    {
        LaidOutTextTest::SetUp();
        Managed::InputFieldStandIns::Install(m_StandIns);
        m_StandIns.Add("VorunEngine.Input::get_compositionString()",
                       reinterpret_cast<const void*>(&Managed::QuilloInputFieldTests::Composition));
        g_Platform = kDesktop;
        g_Composition.clear();
        Edits().clear();
        m_Label = CanvasText();
        GameObject& object = MakeObject("Input Field", m_CanvasObject);
        m_Field = AddScript<QLR_InputField>(object);
        m_Field->m_TextLabel = m_Label;
        m_Field->get_onTextEdited()->AddListener(Listener(TorvicMethodOf<&EditRecorder::Edited>()));
        m_Field->get_onSubmitText()->AddListener(Listener(TorvicMethodOf<&EditRecorder::Submitted>()));
        m_Field->get_onEditEnd()->AddListener(Listener(TorvicMethodOf<&EditRecorder::Ended>()));
        Managed::QuilloInputFieldTests::Log().clear();
        Managed::InputFieldStandIns::g_CopyBuffer.clear();
        Managed::InputFieldStandIns::g_Keyboard = {};
        GetGUIEventManager().ClearEvents();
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
    void TearDown() override
    {
        GetGUIEventManager().ClearEvents();
        // Its record goes with its finaliser, which a test does not wait for.
        m_Field->m_PendingEvent->Finalize();
        g_Platform = kDesktop;
        g_Composition.clear();
        LaidOutTextTest::TearDown();
        m_StandIns.Restore();
    }

    // The field holding text with both string positions at the anchor and the focus, the label
    // showing it laid out on one line.
    void Hold(const std::u16string& text, int32_t anchor, int32_t focus)
    {
        m_Field->m_Content = StringOf(text);
        m_Field->m_StringAnchor = anchor;
        m_Field->m_StringFocus = focus;
        LayLabel();
        m_Field->m_CharAnchor = anchor;
        m_Field->m_CharFocus = focus;
        Edits().clear();
    }
    // The label's current text laid out on one line.
    void LayLabel()
    {
        m_Field->RefreshLabel();
        Lay(m_Label, {UnitsOf(m_Label->get_text())});
        m_Label->textInfo->characterCount = m_Label->characterCount;
    }
    std::u16string Text() { return UnitsOf(m_Field->get_text()); }
    std::u16string LabelText() { return UnitsOf(m_Label->get_text()); }

    QLR_CanvasText* m_Label = nullptr;
    QLR_InputField* m_Field = nullptr;
    TorvicInternalCallStandIns m_StandIns;
};

// "ab\ncdef\ng" on three lines and the end marker: records 0-2, 3-7 and 8-9, each character 10
// wide from x = 10 j on its line.
class QuilloInputFieldMoveTest : public QuilloInputFieldTest
{
  protected:
    void HoldLines(int32_t anchor, int32_t focus)
    {
        Hold(u"ab\ncdef\ng", anchor, focus);
        Lay(m_Label, {u"ab\n", u"cdef\n", std::u16string(u"g") + kMarker});
        m_Label->textInfo->characterCount = 10;
        m_Label->textInfo->lineCount = 3;
    }
    void Expect(int32_t anchor, int32_t focus)
    {
        EXPECT_EQ(m_Field->m_StringAnchor, anchor);
        EXPECT_EQ(m_Field->m_StringFocus, focus);
    }
};
} // namespace Managed::QuilloInputFieldTests
