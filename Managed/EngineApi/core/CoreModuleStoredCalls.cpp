#include "Managed/EngineApi/core/CoreModuleStoredCalls.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleObject.h"

namespace Managed::VorunEngine::Events
{
using System::Reflection::MethodInfo;

void StoredCall::Construct()
{
    m_TargetObject = nullptr;
    m_FunctionName = nullptr;
    m_CallMode = StoredCallMode::FromEvent;
    m_FixedArguments = reinterpret_cast<StoredCallArguments*>(torvic_object_new(TorvicClassOf<StoredCallArguments>()));
    if (m_FixedArguments == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    m_FixedArguments->Construct();
    m_RunState = 2;
}

bool StoredCall::IsValid()
{
    return VorunEngine::Object::op_Implicit(m_TargetObject) && m_FunctionName != nullptr && m_FunctionName->length != 0;
}

ListenerCallBase* StoredCall::BuildListenerCall(VorunEventBase* event)
{
    if (event == nullptr || m_RunState == 0)
        return nullptr;
    MethodInfo* method = event->ResolveStoredCallMethod(this);
    if (method == nullptr)
        return nullptr;
    switch (m_CallMode)
    {
    case StoredCallMode::FromEvent:
        return TorvicCallVirtual<&VorunEventBase::CreateCall>(event, static_cast<System::Object*>(m_TargetObject),
                                                              method);
    case StoredCallMode::NoArgument:
    {
        auto* call = reinterpret_cast<ListenerCall*>(torvic_object_new(TorvicClassOf<ListenerCall>()));
        if (call == nullptr)
            TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
        call->Construct(m_TargetObject, method);
        return call;
    }
    default:
        // The fixed-argument calls are not built yet; other modes have no call.
        return nullptr;
    }
}

void StoredCallGroup::Initialize(ListenerCallList* calls, VorunEventBase* event)
{
    for (int32_t i = 0; i < m_StoredCalls->get_Count(); ++i)
    {
        StoredCall* stored = m_StoredCalls->get_Item(i);
        if (stored == nullptr || !stored->IsValid())
            continue;
        if (ListenerCallBase* call = stored->BuildListenerCall(event))
            calls->AppendStoredCall(call);
    }
}

TORVIC_CLASS(kCoreModuleAssembly, StoredCallMode, System::Enum, "VorunEngine.Events", "StoredCallMode",
             kCoreModuleClass | kTorvicTypeSealed | kTorvicTypeSerializable)
{
    Value("FromEvent", StoredCallMode::FromEvent);
    Value("NoArgument", StoredCallMode::NoArgument);
    Value("FixedObject", StoredCallMode::FixedObject);
    Value("FixedInt", StoredCallMode::FixedInt);
    Value("FixedFloat", StoredCallMode::FixedFloat);
    Value("FixedString", StoredCallMode::FixedString);
    Value("FixedBool", StoredCallMode::FixedBool);
}

TORVIC_CLASS(kCoreModuleAssembly, StoredCallArguments, System::Object, "VorunEngine.Events", "StoredCallArguments",
             kTorvicTypeNotPublic | kTorvicTypeSerializable)
{
    Field("m_ObjectValue", &StoredCallArguments::m_ObjectValue, kTorvicFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<Serialization::FormerlySerializedAsAttribute>(OlderKey("objectArgument"));
    Field("m_ObjectValueTypeName", &StoredCallArguments::m_ObjectValueTypeName, kTorvicFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<Serialization::FormerlySerializedAsAttribute>(OlderKey("objectArgumentAssemblyTypeName"));
    Field("m_IntValue", &StoredCallArguments::m_IntValue, kTorvicFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<Serialization::FormerlySerializedAsAttribute>(OlderKey("intArgument"));
    Field("m_FloatValue", &StoredCallArguments::m_FloatValue, kTorvicFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<Serialization::FormerlySerializedAsAttribute>(OlderKey("floatArgument"));
    Field("m_StringValue", &StoredCallArguments::m_StringValue, kTorvicFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<Serialization::FormerlySerializedAsAttribute>(OlderKey("stringArgument"));
    Field("m_BoolValue", &StoredCallArguments::m_BoolValue, kTorvicFieldPrivate).Attribute<SerializeField>();
    Constructor<&StoredCallArguments::Construct>();
}

TORVIC_CLASS(kCoreModuleAssembly, StoredCall, System::Object, "VorunEngine.Events", "StoredCall",
             kTorvicTypeNotPublic | kTorvicTypeSerializable)
{
    Field("m_TargetObject", &StoredCall::m_TargetObject, kTorvicFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<Serialization::FormerlySerializedAsAttribute>(OlderKey("instance"));
    Field("m_FunctionName", &StoredCall::m_FunctionName, kTorvicFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<Serialization::FormerlySerializedAsAttribute>(OlderKey("methodName"));
    Field("m_CallMode", &StoredCall::m_CallMode, kTorvicFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<Serialization::FormerlySerializedAsAttribute>(OlderKey("mode"));
    Field("m_FixedArguments", &StoredCall::m_FixedArguments, kTorvicFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<Serialization::FormerlySerializedAsAttribute>(OlderKey("arguments"));
    Field("m_RunState", &StoredCall::m_RunState, kTorvicFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<Serialization::FormerlySerializedAsAttribute>(OlderKey("enabled"))
        .Attribute<Serialization::FormerlySerializedAsAttribute>(OlderKey("m_Enabled"));
    Constructor<&StoredCall::Construct>();
    Method<&StoredCall::IsValid>("IsValid");
    Method<&StoredCall::BuildListenerCall>("BuildListenerCall");
}

TORVIC_CLASS(kCoreModuleAssembly, StoredCallGroup, System::Object, "VorunEngine.Events", "StoredCallGroup",
             kTorvicTypeNotPublic | kTorvicTypeSerializable)
{
    Field("m_StoredCalls", &StoredCallGroup::m_StoredCalls, kTorvicFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<Serialization::FormerlySerializedAsAttribute>(OlderKey("m_Listeners"));
    Constructor<&StoredCallGroup::Construct>();
    Method<&StoredCallGroup::Initialize>("Initialize");
}
} // namespace Managed::VorunEngine::Events
