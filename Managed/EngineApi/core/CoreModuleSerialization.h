#pragma once
// The serialization hooks of the core module: the interface through which a script's object
// hears of its own serialization, and the attribute that makes the serializer store a field
// that is not public.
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
} // namespace Managed::VorunEngine
