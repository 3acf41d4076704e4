/*
 * Turns the stored listeners of an event into runtime calls and registers the stored types with
 * the runtime. StoredCallGroup::Initialize walks the list in order, skips invalid entries and
 * appends what StoredCall::BuildListenerCall returns. That method asks the event for the target
 * method and then chooses a call class by mode: one made by the event, one without arguments, or
 * one that carries a fixed value. For object arguments the class is inflated at run time from the
 * stored type name, which StripTypeNameQualifiers shortens on both sides of serialization. A null
 * call means "nothing to run" and is skipped, while failed allocations and constructor exceptions
 * are raised.
 */
#include "Managed/EngineApi/core/CoreModuleStoredCalls.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleObject.h"
#include "Managed/EngineApi/core/CoreModuleTypedEvents.h"

#include <cstring>
#include <string_view>

namespace Managed::VorunEngine::Events
{
using System::Reflection::MethodInfo;

namespace
{
// Each marker includes its leading comma and space, so cutting at its position leaves no trailing
// separator.
constexpr std::u16string_view kQualifierMarkers[] = {u", Version=", u", Culture=", u", PublicKeyToken="};
constexpr std::u16string_view kAssemblySeparator = u", ";
// This text is also the beginning of kCoreModuleAssemblyPart. It is therefore matched only at the
// end of a name, where ", VorunEngine.CoreModule" does not fit it.
constexpr std::u16string_view kOlderEngineAssembly = u", VorunEngine";
constexpr std::u16string_view kCoreModuleAssemblyPart = u", VorunEngine.CoreModule";
constexpr std::u16string_view kCoreModuleQualifiedSuffix =
    u", VorunEngine.CoreModule, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// The view points into the string's own characters, so it is valid only as long as that string is.
// The text must not be null.
std::u16string_view View(const TorvicString* text) { return {text->chars, static_cast<size_t>(text->length)}; }

TorvicString* NewString(std::u16string_view text)
{
    return torvic_string_new_utf16(text.data(), static_cast<int32_t>(text.size()));
}

// Allocates only; the caller has to run Construct on the result. A failed allocation throws, so
// callers need no null check.
template <class T> T* NewObject()
{
    T* object = reinterpret_cast<T*>(torvic_object_new(TorvicClassOf<T>()));
    if (object == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    return object;
}

// callClass is the class the runtime sees, T only fixes the C++ layout used to construct the
// object. The two must agree on the layout, which is why the string mode pairs an inflated class
// with the generic parameter pointer.
template <class T>
ListenerCallBase* NewFixedCall(TorvicClass* callClass, VorunEngine::Object* target, MethodInfo* method, T value)
{
    auto* call = reinterpret_cast<CachedListenerCallOf<T>*>(torvic_object_new(callClass));
    if (call == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    call->Construct(target, method, value);
    return call;
}
template <class T> ListenerCallBase* NewFixedCall(VorunEngine::Object* target, MethodInfo* method, T value)
{
    return NewFixedCall(TorvicClassOf<CachedListenerCallOf<T>>(), target, method, value);
}

// Finds the constructor that takes target, method and value by its count of three parameters. The
// first match wins, and null means the class has none.
const TorvicMethod* FixedCallConstructor(const TorvicClass* callClass)
{
    for (const TorvicMethod* method : callClass->methods)
        if (std::strcmp(method->name, ".ctor") == 0 && method->parameterCount == 3)
            return method;
    return nullptr;
}
} // namespace

void StoredCallArguments::StripTypeNameQualifiers()
{
    if (m_ObjectValueTypeName == nullptr || m_ObjectValueTypeName->length == 0)
        return;
    std::u16string_view name = View(m_ObjectValueTypeName);
    size_t cut = std::u16string_view::npos;
    // The earliest marker decides, in whatever order they appear. npos is the largest size_t, so a
    // marker that is not found never wins the minimum, and with none found the substr below keeps
    // the whole name.
    for (std::u16string_view marker : kQualifierMarkers)
        cut = std::min(cut, name.find(marker));
    name = name.substr(0, cut);
    const size_t separator = name.find(kAssemblySeparator);
    if (separator == std::u16string_view::npos)
    {
        // The field gets a new string only if something was cut; otherwise the stored one stays in
        // place.
        if (cut != std::u16string_view::npos)
            m_ObjectValueTypeName = NewString(name);
        return;
    }
    // "VorunEngine.Mesh, VorunEngine" becomes "VorunEngine.Mesh, VorunEngine.CoreModule". The
    // result no longer ends with the older name, so running this again before the next write
    // changes nothing.
    if (name.ends_with(kOlderEngineAssembly))
    {
        std::u16string renamed(name.substr(0, separator));
        renamed += kCoreModuleAssemblyPart;
        m_ObjectValueTypeName = NewString(renamed);
    }
    else if (cut != std::u16string_view::npos)
        m_ObjectValueTypeName = NewString(name);
}

System::Type* ResolveObjectTypeName(TorvicString* name)
{
    if (name == nullptr || name->length == 0)
        return nullptr;
    System::Type* type = nullptr;
    // Any comma counts as the start of an assembly part; only a name without one gets the core
    // module's suffix.
    if (View(name).find(u',') == std::u16string_view::npos)
    {
        std::u16string qualified(View(name));
        qualified += kCoreModuleQualifiedSuffix;
        type = System::Type::GetType(NewString(qualified));
    }
    else
        type = System::Type::GetType(name);
    // A bare name the core module does not have gets a second lookup as written, so a type
    // elsewhere can still be found.
    return type != nullptr ? type : System::Type::GetType(name);
}

void StoredCall::Construct()
{
    m_TargetObject = nullptr;
    m_FunctionName = nullptr;
    m_CallMode = StoredCallMode::FromEvent;
    m_FixedArguments = NewObject<StoredCallArguments>();
    m_FixedArguments->Construct();
    // Any value but 0 makes BuildListenerCall go on, so a newly constructed call is switched on.
    m_RunState = 2;
}

bool StoredCall::IsValid()
{
    // op_Implicit decides whether the target counts as live; a plain pointer comparison would only
    // tell null from not null. It runs first, and the name is read only for a live target.
    return VorunEngine::Object::op_Implicit(m_TargetObject) && m_FunctionName != nullptr && m_FunctionName->length != 0;
}

ListenerCallBase* StoredCall::BuildListenerCall(VorunEventBase* event)
{
    if (event == nullptr || m_RunState == 0)
        return nullptr;
    // The event gets the whole record, as the method to look for depends on the stored name
    // together with the mode and its argument.
    MethodInfo* method = event->ResolveStoredCallMethod(this);
    if (method == nullptr)
        return nullptr;
    // Stored data read without its argument record has no fixed values to pass.
    if (m_FixedArguments == nullptr && m_CallMode >= StoredCallMode::FixedObject)
        return nullptr;
    // The mode comes from stored data and may hold a number outside the enum. No case matches
    // then, and the return after the switch yields null.
    switch (m_CallMode)
    {
    case StoredCallMode::FromEvent:
        // A virtual call, so the event's own class chooses a call type that passes on the
        // arguments of the invoke.
        return TorvicCallVirtual<&VorunEventBase::CreateCall>(event, static_cast<System::Object*>(m_TargetObject),
                                                              method);
    case StoredCallMode::NoArgument:
    {
        auto* call = NewObject<ListenerCall>();
        call->Construct(m_TargetObject, method);
        return call;
    }
    case StoredCallMode::FixedObject: return BuildObjectValueCall(m_TargetObject, method, m_FixedArguments);
    case StoredCallMode::FixedInt: return NewFixedCall(m_TargetObject, method, m_FixedArguments->m_IntValue);
    case StoredCallMode::FixedFloat: return NewFixedCall(m_TargetObject, method, m_FixedArguments->m_FloatValue);
    case StoredCallMode::FixedString:
    {
        // Strings use the code shared by reference types: the open class is inflated with the
        // string class, and the value is cast to the generic parameter pointer that the shared
        // layout expects.
        TorvicClass* string = TorvicClassOf<TorvicString>();
        return NewFixedCall(
            torvic_class_inflate(TorvicClassOf<CachedListenerCallOf<TorvicGenericParameter<0>*>>(), &string, 1),
            m_TargetObject, method, reinterpret_cast<TorvicGenericParameter<0>*>(m_FixedArguments->m_StringValue));
    }
    case StoredCallMode::FixedBool:
    {
        // Stored data may hold any byte in the field; every byte but 0 is true.
        const bool value = reinterpret_cast<const unsigned char&>(m_FixedArguments->m_BoolValue) != 0;
        return NewFixedCall(m_TargetObject, method, value);
    }
    }
    return nullptr;
}

ListenerCallBase* StoredCall::BuildObjectValueCall(VorunEngine::Object* target, MethodInfo* method,
                                                   StoredCallArguments* arguments)
{
    // The base type stands in when the name is empty or resolves to nothing, so the call can still
    // be built.
    TorvicClass* type = TorvicClassOf<VorunEngine::Object>();
    if (System::Type* resolved = ResolveObjectTypeName(arguments->m_ObjectValueTypeName))
        type = resolved->_impl;
    VorunEngine::Object* value = arguments->m_ObjectValue;
    // The parameter type may have changed since the object was stored. Passing an object of
    // another class would give the method a wrongly typed reference, so null goes in its place.
    if (VorunEngine::Object::op_Implicit(value) && !torvic_class_is_assignable_from(type, value->klass))
        value = nullptr;
    TorvicClass* definition = TorvicClassOf<CachedListenerCallOf<TorvicGenericParameter<0>*>>();
    TorvicClass* callClass = torvic_class_inflate(definition, &type, 1);
    // The inflated class may be null, and the constructor lookup would read through it.
    const TorvicMethod* constructor = callClass != nullptr ? FixedCallConstructor(callClass) : nullptr;
    if (constructor == nullptr)
        return nullptr;
    // The code shared by reference types cannot take a value of a value type; such a type needs
    // a fixed-argument call of its own (int32, float, bool).
    if (type->valueType && constructor->directCall == FixedCallConstructor(definition)->directCall)
        return nullptr;
    TorvicObject* call = torvic_object_new(callClass);
    if (call == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    // A value-type parameter gets its default: the stored object is never of a value type.
    alignas(16) unsigned char zero[16] = {};
    // instanceSize includes the object header, so the header is taken off to get the size of the
    // value. An int32 takes 4 of the 16 bytes; a type larger than the buffer gets no call, as the
    // constructor would read past its end.
    if (type->valueType && type->instanceSize - static_cast<int32_t>(kTorvicObjectHeaderSize) > 16)
        return nullptr;
    // The invoke takes a value type by the address of its data and a reference type by the object
    // pointer itself, hence the two forms of the last argument.
    void* args[] = {target, method, type->valueType ? static_cast<void*>(zero) : static_cast<void*>(value)};
    TorvicObject* exception = nullptr;
    torvic_runtime_invoke_api(constructor, call, args, &exception);
    // The invoke hands an exception back in the slot instead of throwing it, so it is raised again
    // here for the caller.
    if (exception != nullptr)
        torvic_raise_exception(exception);
    // The object was made from a class known only at run time; its ancestry is checked before the
    // pointer is cast.
    return torvic_class_has_parent(call->klass, TorvicClassOf<ListenerCallBase>())
               ? reinterpret_cast<ListenerCallBase*>(call)
               : nullptr;
}

void StoredCallGroup::Initialize(ListenerCallList* calls, VorunEventBase* event)
{
    // Stored data may leave the list null although Construct creates one; that counts as no
    // listeners.
    if (m_StoredCalls == nullptr)
        return;
    for (int32_t i = 0; i < m_StoredCalls->get_Count(); ++i)
    {
        StoredCall* stored = m_StoredCalls->get_Item(i);
        if (stored == nullptr || !stored->IsValid())
            continue;
        // An entry that builds no call leaves no gap, and the remaining ones keep their stored
        // order.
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
    // With this interface and the two virtual methods registered below, the type name is shortened
    // before a write and after a read.
    Implements<ISerializationCallbackReceiver>();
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
    Method<&StoredCallArguments::StripTypeNameQualifiers>("StripTypeNameQualifiers");
    Virtual<&StoredCallArguments::OnBeforeSerialize>("OnBeforeSerialize");
    Virtual<&StoredCallArguments::OnAfterDeserialize>("OnAfterDeserialize");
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
    // Two older keys are registered for this field, so a value stored under either one still
    // reaches it.
    Field("m_RunState", &StoredCall::m_RunState, kTorvicFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<Serialization::FormerlySerializedAsAttribute>(OlderKey("enabled"))
        .Attribute<Serialization::FormerlySerializedAsAttribute>(OlderKey("m_Enabled"));
    Constructor<&StoredCall::Construct>();
    Method<&StoredCall::IsValid>("IsValid");
    Method<&StoredCall::BuildListenerCall>("BuildListenerCall");
    Method<&StoredCall::BuildObjectValueCall>("BuildObjectValueCall", kTorvicMethodPrivate | kTorvicMethodStatic);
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
