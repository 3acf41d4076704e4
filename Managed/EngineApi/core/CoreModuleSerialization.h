#pragma once
// The serialization hooks of the core module: the interface through which a script's object
// hears of its own serialization, the attributes that make the serializer store a field that is
// not public (or every field of a class), and the one that records a field's former name.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::VorunEngine
{
struct ISerializationCallbackReceiver : System::Object
{
    void OnBeforeSerialize();
    void OnAfterDeserialize();
};

struct SerializeField : System::Attribute
{
    void Construct() {}
};

// On a class: its private fields are stored as its public ones are.
struct SerializePrivateVariables : System::Attribute
{
    void Construct() {}
};

// On a scriptable object's class: an editor keeps its assets in binary form; the player reads
// every form alike.
struct PreferBinarySerialization : System::Attribute
{
    void Construct() {}
};
} // namespace Managed::VorunEngine

namespace Managed::VorunEngine::Serialization
{
struct FormerlySerializedAsAttribute : System::Attribute
{
    TorvicString* m_oldName;

    void Construct(TorvicString* oldName) { m_oldName = oldName; }
    TorvicString* get_oldName() { return m_oldName; }
};
} // namespace Managed::VorunEngine::Serialization
