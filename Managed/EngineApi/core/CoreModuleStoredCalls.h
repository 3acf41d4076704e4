#pragma once
// The stored listeners of a serializable event: written and read with the event's owner, and
// built into runtime calls on the first invoke after construction or a read. Main thread.
#include "Managed/EngineApi/core/CoreModuleEvents.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"

#include <cstring>

namespace Managed::VorunEngine
{
struct Object;
}

namespace Managed::VorunEngine::Events
{
// The init of a field's Serialization::FormerlySerializedAsAttribute with the key older data is stored under.
inline auto OlderKey(const char* key)
{
    return [key](Serialization::FormerlySerializedAsAttribute* attribute)
    { attribute->Construct(torvic_string_new_utf8(key, std::strlen(key))); };
}

enum class StoredCallMode : int32_t
{
    FromEvent = 0,
    NoArgument = 1,
    FixedObject = 2,
    FixedInt = 3,
    FixedFloat = 4,
    FixedString = 5,
    FixedBool = 6,
};

struct StoredCallArguments : System::Object
{
    VorunEngine::Object* m_ObjectValue;
    TorvicString* m_ObjectValueTypeName;
    int32_t m_IntValue;
    float m_FloatValue;
    TorvicString* m_StringValue;
    bool m_BoolValue;

    void Construct() {}
    // Drops the version, culture and key parts of the object type name, and names the core
    // module where older data named the engine's single assembly.
    void StripTypeNameQualifiers();
    void OnBeforeSerialize() { StripTypeNameQualifiers(); }
    void OnAfterDeserialize() { StripTypeNameQualifiers(); }
};

// The type an object type name stands for: looked up in the core module when the name carries no
// assembly, then as it is; null when neither finds it or the name is null or empty.
System::Type* ResolveObjectTypeName(TorvicString* name);

struct StoredCall : System::Object
{
    VorunEngine::Object* m_TargetObject;
    TorvicString* m_FunctionName;
    StoredCallMode m_CallMode;
    StoredCallArguments* m_FixedArguments;
    // 0: switched off and never built; any other value runs.
    int32_t m_RunState;

    void Construct();
    // A live target and a method name that is neither null nor empty.
    bool IsValid();
    // Null when the event is null, the call is switched off, no method fits or the mode has no call.
    ListenerCallBase* BuildListenerCall(VorunEventBase* event);
    // The fixed-argument call over the resolved object type (VorunEngine.Object when the name
    // does not resolve); a stored object of another type is passed as null. Null for a value type
    // without a fixed-argument call of its own.
    static ListenerCallBase* BuildObjectValueCall(VorunEngine::Object* target, System::Reflection::MethodInfo* method,
                                                  StoredCallArguments* arguments);
};

using StoredCallList = System::Collections::Generic::List<StoredCall*>;

struct StoredCallGroup : System::Object
{
    StoredCallList* m_StoredCalls;

    void Construct() { m_StoredCalls = StoredCallList::New(); }
    // Appends the call of every valid stored call that builds, in order.
    void Initialize(ListenerCallList* calls, VorunEventBase* event);
};
} // namespace Managed::VorunEngine::Events
