/*
 * Links an input field and a colour model in both directions while the component is enabled. A
 * change in the model is formatted by ToHex and written to the field; a finished edit goes through
 * TryParseHex and, if it is a colour, into the model, whose change event then rewrites the field
 * in the full form. OnEnable and OnDisable add and remove the same two handlers, so they have to
 * stay paired.
 */
#include "Samples/Demo/Scripts/HexColourInput.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/UI/UIInputField.h"
#include "Platform/Torvic/ClassLibrary/CorlibRegex.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/HexString.h"
#include "Samples/Demo/Scripts/ColorPickerSupport.h"
#include "Samples/Demo/Scripts/DemoScripts.h"

namespace Managed::Demo
{
using VorunEngine::Color;
using VorunEngine::Color32;
using VorunEngine::AR::NotNull;
using VorunEngine::AR::ScriptText;

namespace
{
// Admits exactly 3, 4, 6 or 8 digits, which TryParseHex relies on for its indices. \z matches only
// at the very end, whereas $ would also let a trailing line feed through.
constexpr char kHexPattern[] = "^#?([0-9A-Fa-f]{3}|[0-9A-Fa-f]{4}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})\\z";
constexpr char16_t kPrefix = u'#';
constexpr char kNotAColourMessage[] = "HexColourInput: not a hexadecimal colour";

using TextListener = VorunEngine::Events::ListenerDelegateOf<TorvicGenericParameter<0>*>;

// The end-of-edit listener over string, bound to this input's handler.
TextListener* EndEditListener(HexColourInput* input)
{
    TorvicClass* argument = TorvicClassOf<System::String>();
    // The listener type is declared over a generic parameter, so the class to create is first
    // inflated with string as its argument.
    auto* listener = reinterpret_cast<TextListener*>(
        torvic_object_new(torvic_class_inflate(TorvicClassOf<TextListener>(), &argument, 1)));
    if (listener == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    listener->m_target = input;
    listener->method = TorvicMethodOf<&HexColourInput::OnEndEdit>();
    return listener;
}

// The byte of two digits of the text (the pattern admitted them).
uint8_t ByteAt(const TorvicString* text, int32_t high, int32_t low)
{
    return static_cast<uint8_t>(HexDigitValue(static_cast<char>(text->chars[high])) * 16 +
                                HexDigitValue(static_cast<char>(text->chars[low])));
}
} // namespace

void HexColourInput::OnEnable()
{
    inputField = GetComponent<VorunEngine::UI::InputField>();
    NotNull(inputField)->get_onEditEnded()->AddListener(EndEditListener(this));
    Subscribe<&HexColourInput::OnColourChanged>(NotNull(picker)->ColorChanged, this);
}

void HexColourInput::OnDisable()
{
    // This is a new delegate, not the object OnEnable added, so removal depends on listeners being
    // matched by target and method.
    NotNull(inputField)->get_onEditEnded()->RemoveListener(EndEditListener(this));
    Unsubscribe<&HexColourInput::OnColourChanged>(NotNull(picker)->ColorChanged, this);
}

void HexColourInput::OnColourChanged(Color color) { NotNull(inputField)->set_text(ToHex(Color32::op_Implicit(color))); }

void HexColourInput::OnEndEdit(TorvicString* text)
{
    Color32 color{};
    if (TryParseHex(text, color))
        NotNull(picker)->set_Color(Color32::op_Implicit(color));
    else
        VorunEngine::Debug::Log(reinterpret_cast<System::Object*>(ScriptText(kNotAColourMessage)));
}

TorvicString* HexColourInput::ToHex(Color32 color)
{
    // Each byte becomes two upper-case digits: (255, 128, 0, 64) gives "#FF8000", or "#FF800040"
    // with includeAlpha.
    const EngineString text = includeAlpha ? FormatString("#%02X%02X%02X%02X", color.r, color.g, color.b, color.a)
                                           : FormatString("#%02X%02X%02X", color.r, color.g, color.b);
    return ScriptText(text.c_str());
}

bool HexColourInput::TryParseHex(TorvicString* text, Color32& color)
{
    color = Color32{0, 0, 0, 0};
    if (text == nullptr || !System::Text::RegularExpressions::Regex::IsMatch(text, ScriptText(kHexPattern)))
        return false;
    // The pattern has ruled out an empty text, so the first character can be read. For "#1aF", o
    // is 1 and n is 3, and the last branch doubles each digit to 0x11, 0xAA and 0xFF, giving (17,
    // 170, 255) with alpha 255.
    const int32_t o = text->chars[0] == kPrefix ? 1 : 0;
    const int32_t n = text->length - o;
    if (n == 8)
        color = {ByteAt(text, o, o + 1), ByteAt(text, o + 2, o + 3), ByteAt(text, o + 4, o + 5),
                 ByteAt(text, o + 6, o + 7)};
    else if (n == 6)
        color = {ByteAt(text, o, o + 1), ByteAt(text, o + 2, o + 3), ByteAt(text, o + 4, o + 5), 255};
    else if (n == 4)
        color = {ByteAt(text, o, o), ByteAt(text, o + 1, o + 1), ByteAt(text, o + 2, o + 2),
                 ByteAt(text, o + 3, o + 3)};
    else
        color = {ByteAt(text, o, o), ByteAt(text, o + 1, o + 1), ByteAt(text, o + 2, o + 2), 255};
    return true;
}

TORVIC_CLASS(kDemoScriptAssembly, HexColourInput, VorunEngine::MonoBehaviour, "Demo", "HexColourInput",
             kTorvicTypePublic)
{
    using T = HexColourInput;
    Field("picker", &T::picker);
    Field("includeAlpha", &T::includeAlpha);
    Field("inputField", &T::inputField, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&T::OnEnable>("OnEnable", kTorvicMethodPrivate);
    Method<&T::OnDisable>("OnDisable", kTorvicMethodPrivate);
    Method<&T::OnColourChanged>("OnColourChanged", kTorvicMethodPrivate);
    Method<&T::OnEndEdit>("OnEndEdit", kTorvicMethodPrivate);
    Method<&T::ToHex>("ToHex");
    Method<&T::TryParseHex>("TryParseHex");
}
} // namespace Managed::Demo
