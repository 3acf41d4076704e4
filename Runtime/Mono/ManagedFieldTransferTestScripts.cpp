// The registrations of the managed-field transfer tests' "Fields" classes.
#include "Runtime/Mono/ManagedFieldTransferTestScripts.h"

namespace Managed::FieldTransferTests
{
// Point is a value type, so a field of it lies inside its owner and its own commands follow that
// field in the list: the tests expect point, flag, small, x, in the order registered here.
TORVIC_CLASS(kAssembly, Point, System::ValueType, "Fields", "Point", kTorvicSerializableStruct)
{
    Field("flag", &Point::flag);
    Field("small", &Point::small);
    Field("x", &Point::x);
}

// With no fields, an element of an Empty array takes no bytes in the stream; the count alone tells
// the reader how many elements there are.
TORVIC_CLASS(kAssembly, Empty, System::Object, "Fields", "Empty", kTorvicSerializableClass) {}

TORVIC_CLASS(kAssembly, Small, System::Enum, "Fields", "Small", kTorvicTypePublic | kTorvicTypeSealed)
{
    Value("A", Small::A);
    Value("B", Small::B);
}

// Its values are 64-bit, and a field of this type is refused with a logged message instead of
// getting a command, while a field of Small, whose values are bytes, gets one.
TORVIC_CLASS(kAssembly, Wide, System::Enum, "Fields", "Wide", kTorvicTypePublic | kTorvicTypeSealed)
{
    Value("A", Wide::A);
}

TORVIC_CLASS(kAssembly, ScriptBase, System::Object, "Fields", "ScriptBase", kTorvicSerializableClass)
{
    Field("baseValue", &ScriptBase::baseValue);
}

// The base has to be ScriptBase, because baseValue is expected ahead of the fields below. Tests
// also pick commands by position, such as letter at 4 and point at 19, so a field added or moved
// before those shifts the numbers.
TORVIC_CLASS(kAssembly, Script, ScriptBase, "Fields", "Script", kTorvicSerializableClass)
{
    Field("flag", &Script::flag);
    Field("number", &Script::number);
    Field("shortValue", &Script::shortValue);
    Field("letter", &Script::letter);
    Field("big", &Script::big);
    Field("unsignedBig", &Script::unsignedBig);
    Field("ratio", &Script::ratio);
    Field("single", &Script::single);
    Field("signedByte", &Script::signedByte);
    Field("mask", &Script::mask);
    Field("small", &Script::small);
    Field("wide", &Script::wide);
    Field("text", &Script::text);
    Field("position", &Script::position);
    Field("tint", &Script::tint);
    Field("numbers", &Script::numbers);
    Field("names", &Script::names);
    Field("path", &Script::path);
    Field("list", &Script::list);
    Field("point", &Script::point);
    Field("holder", &Script::holder);
    Field("item", &Script::item);
    Field("items", &Script::items);
    Field("points", &Script::points);
    Field("empties", &Script::empties);
    // kept and hidden carry the same private flag; the SerializeField attribute alone brings kept
    // into the list.
    Field("kept", &Script::kept, kTorvicFieldPrivate).Attribute<VorunEngine::SerializeField>();
    Field("hidden", &Script::hidden, kTorvicFieldPrivate);
    // Public access alone does not bring a field in: notSerialized and readOnly are left out for
    // their second flag, and self because its type is the class that declares it.
    Field("notSerialized", &Script::notSerialized, kTorvicFieldPublic | kTorvicFieldNotSerialized);
    Field("readOnly", &Script::readOnly, kTorvicFieldPublic | kTorvicFieldInitOnly);
    Field("self", &Script::self);
    StaticField("s_Shared", &Script::s_Shared);
}

TORVIC_CLASS(kAssembly, PrivateScript, System::Object, "Fields", "PrivateScript", kTorvicSerializableClass)
{
    // With this attribute on the class the private hidden gets a command, yet unstored, which also
    // carries the not-serialized flag, does not.
    Attribute<VorunEngine::SerializePrivateVariables>();
    Field("visible", &PrivateScript::visible);
    Field("hidden", &PrivateScript::hidden, kTorvicFieldPrivate);
    Field("unstored", &PrivateScript::unstored, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    StaticField("s_Shared", &PrivateScript::s_Shared);
}

TORVIC_CLASS(kAssembly, CycleA, System::Object, "Fields", "CycleA", kTorvicSerializableClass)
{
    Field("next", &CycleA::next);
}

TORVIC_CLASS(kAssembly, CycleB, System::Object, "Fields", "CycleB", kTorvicSerializableClass)
{
    Field("next", &CycleB::next);
}

TORVIC_CLASS(kAssembly, CycleScript, System::Object, "Fields", "CycleScript", kTorvicSerializableClass)
{
    Field("start", &CycleScript::start);
}

TORVIC_CLASS(kAssembly, ReferenceScript, System::Object, "Fields", "ReferenceScript", kTorvicSerializableClass)
{
    Field("target", &ReferenceScript::target);
    Field("missing", &ReferenceScript::missing);
    Field("targets", &ReferenceScript::targets);
}

TORVIC_CLASS(kAssembly, EngineBackedScript, System::Object, "Fields", "EngineBackedScript", kTorvicSerializableClass)
{
    Field("curve", &EngineBackedScript::curve);
    Field("emptyCurve", &EngineBackedScript::emptyCurve);
    Field("gradient", &EngineBackedScript::gradient);
    Field("offset", &EngineBackedScript::offset);
    Field("offsets", &EngineBackedScript::offsets);
    Field("after", &EngineBackedScript::after);
}

TORVIC_CLASS(kAssembly, StyleScript, System::Object, "Fields", "StyleScript", kTorvicSerializableClass)
{
    Field("style", &StyleScript::style);
    Field("missingStyle", &StyleScript::missingStyle);
    Field("styles", &StyleScript::styles);
    Field("after", &StyleScript::after);
}

} // namespace Managed::FieldTransferTests
