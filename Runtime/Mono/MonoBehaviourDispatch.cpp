// Calls into the script instance: the per-frame slots, OnGUI and OnRenderObject, methods by name,
// SendMessage with its argument conversion, and the engine messages of the MessageHandler.
#include "Runtime/Mono/MonoBehaviour.h"

#include "Modules/IMGUI/Public/IIMGUI.h"
#include "Platform/Torvic/TorvicApi.h"
#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/MonoScriptCacheMessages.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingExceptionLog.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingLookups.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/IPhysics.h"
#include "Runtime/Utilities/InterfaceSlots.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

namespace
{
// ECMA-335 element type codes of the parameter kinds SendMessage can fill.
enum ElementType : int32_t
{
    kElementBoolean = 2,
    kElementInt32 = 8,
    kElementSingle = 12,
    kElementDouble = 13,
    kElementString = 14,
    kElementValueType = 17,
    kElementClass = 18,
    kElementObject = 28,
};

int32_t ElementTypeOfClass(ScriptingClassPtr klass) { return ScriptingTypeGetType(ScriptingClassGetType(klass)); }

ScriptingClassPtr CorlibSystemClass(const char* name)
{
    return ScriptingClassFromName(ScriptingGetCorlib(), "System", name);
}

template <typename T> ScriptingObjectPtr BoxAs(const char* className, T value)
{
    ScriptingClassPtr klass = CorlibSystemClass(className);
    return klass != nullptr ? torvic_value_box(klass, &value) : nullptr;
}

// A new boxed value of the parameter's numeric type from a boxed number of another one; null for
// any other pair.
ScriptingObjectPtr ConvertBoxedNumber(int32_t parameterType, int32_t argumentType, void* value)
{
    double number = 0.0;
    if (argumentType == kElementDouble)
        number = *static_cast<double*>(value);
    else if (argumentType == kElementSingle)
        number = *static_cast<float*>(value);
    else if (argumentType == kElementInt32)
        number = *static_cast<int32_t*>(value);
    else
        return nullptr;
    if (parameterType == kElementDouble && argumentType != kElementDouble)
        return BoxAs("Double", number);
    if (parameterType == kElementSingle && argumentType != kElementSingle)
        return BoxAs("Single", static_cast<float>(number));
    if (parameterType == kElementInt32 && argumentType != kElementInt32)
        return BoxAs("Int32", SaturatingTruncate(number));
    return nullptr;
}

// The runtime's argument for a one-parameter method, or null when the argument cannot be passed
// as it is (the caller then reroutes through the managed reflection call).
void* ArgumentForParameter(ScriptingMethodPtr method, ScriptingObjectPtr argument, ScriptingObjectPtr& converted)
{
    ScriptingTypePtr parameter = ScriptingMethodGetParamType(method, 0);
    const int32_t parameterType = ScriptingTypeGetType(parameter);
    ScriptingClassPtr argumentClass = ScriptingObjectGetClass(argument);
    if (parameterType >= kElementBoolean && parameterType <= kElementDouble)
    {
        const int32_t argumentType = ElementTypeOfClass(argumentClass);
        if (argumentType == parameterType)
            return ScriptingObjectUnbox(argument);
        converted = ConvertBoxedNumber(parameterType, argumentType, ScriptingObjectUnbox(argument));
        return converted != nullptr ? ScriptingObjectUnbox(converted) : nullptr;
    }
    ScriptingClassPtr parameterClass = ScriptingTypeGetClassOrElementClass(parameter);
    switch (parameterType)
    {
    case kElementString: return ElementTypeOfClass(argumentClass) == kElementString ? argument : nullptr;
    case kElementObject: return argument;
    case kElementValueType: return argumentClass == parameterClass ? ScriptingObjectUnbox(argument) : nullptr;
    case kElementClass: return ScriptingClassIsSubclassOf(argumentClass, parameterClass) ? argument : nullptr;
    default: return nullptr;
    }
}

void LogWrongParameterCount(const MonoBehaviour& behaviour, ScriptingMethodPtr method, const char* calling,
                            int32_t count)
{
    const char* name = ScriptingMethodGetName(method);
    EngineString message =
        FormatString("Failed to call function %s of class %s\n", name, behaviour.GetScriptClassName().c_str());
    message.append(FormatString("Calling function %s with %s but the function requires %d.", name, calling, count));
    ErrorStringObject(message.c_str(), behaviour.GetInstanceID());
}

// The message's argument by its parameter type; false when the method must not be called.
bool AddMessageArgument(ScriptingInvocation& invocation, const MessageData& data, int32_t instanceID)
{
    const RuntimeType* type = data.type;
    ScriptingMethodPtr method = invocation.method;
    if (type == nullptr)
        return true;
    if (type == &BuiltinType::Int)
        invocation.arguments.AddInt(static_cast<int32_t>(data.data));
    else if (type == &BuiltinType::Float)
    {
        // The float's bits sit in the low word of the data word.
        const uint32_t bits = static_cast<uint32_t>(data.data);
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        invocation.arguments.AddFloat(value);
    }
    else if (type == &BuiltinType::Bool)
        invocation.arguments.AddBoolean(data.data != 0);
    else if (type == &BuiltinType::Collision)
    {
        // The physics module builds the managed collision; without it the method is not called.
        IPhysics* physics = GetIPhysics();
        ScriptingObjectPtr collision =
            physics != nullptr ? physics->CreateScriptingCollision(*data.GetData<Collision*>()) : nullptr;
        if (collision == nullptr)
            return false;
        invocation.arguments.AddObject(collision);
    }
    else if (type == &BuiltinType::Collision2D)
        // No 2D physics module converts native collisions in this build.
        return false;
    else if (type == &BuiltinType::MonoObject)
    {
        ScriptingObjectPtr object = reinterpret_cast<ScriptingObjectPtr>(data.scriptingObjectData);
        if (object != nullptr && ScriptingMethodGetParamCount(method) > 0)
        {
            ScriptingClassPtr expected = ScriptingTypeGetClassOrElementClass(ScriptingMethodGetParamType(method, 0));
            if (expected != nullptr && !ScriptingClassIsSubclassOf(ScriptingObjectGetClass(object), expected))
            {
                ErrorStringObject(FormatString("%s couldn't be called because the expected parameter %s doesn't "
                                               "match %s.",
                                               ScriptingMethodGetName(method), ScriptingClassGetName(expected),
                                               ScriptingClassGetName(ScriptingObjectGetClass(object)))
                                      .c_str(),
                                  instanceID);
                return false;
            }
        }
        invocation.arguments.AddObject(object);
    }
    else
        invocation.arguments.AddObject(ScriptingWrapperForObject(data.GetData<Object*>()));
    return true;
}
} // namespace

bool MonoBehaviour::InvokeLogged(ScriptingMethodPtr method) { return InvokeLogged(GetInstance(), method); }

bool MonoBehaviour::InvokeLogged(ScriptingObjectPtr instance, ScriptingMethodPtr method)
{
    ScriptingExceptionPtr exception;
    ScriptingInvocation::InvokeWithoutArguments(instance, method, GetInstanceID(), &exception);
    return exception == nullptr;
}

// Per frame for every behaviour in a manager: the instance is resolved once, again only when Main
// or Start ran script code.
template <uint32_t Slot> void MonoBehaviour::CallUpdateMethod()
{
    static_assert(Slot < kFrameMethodCount);
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr)
        return;
    if (!m_StartDone) [[unlikely]]
    {
        RunMainAndStartOnce();
        instance = GetInstance();
    }
    if (instance == nullptr || ScriptingObjectGetCachedPtr(instance) != this)
        return;
    ScriptingMethodPtr method = m_FrameMethods[Slot];
    if (method == nullptr || !IsGameObjectActive())
        return;
    InvokeLogged(instance, method);
}

void MonoBehaviour::Update() { CallUpdateMethod<kScriptUpdate>(); }

void MonoBehaviour::FixedUpdate() { CallUpdateMethod<kScriptFixedUpdate>(); }

void MonoBehaviour::LateUpdate() { CallUpdateMethod<kScriptLateUpdate>(); }

void MonoBehaviour::CallOnRenderObject()
{
    if (GetInstance() == nullptr)
        return;
    RunMainAndStartOnce();
    ScriptingMethodPtr method = GetMethod(kScriptOnRenderObject);
    if (method != nullptr && IsInstanceAlive() && IsGameObjectActive())
        InvokeLogged(method);
}

void MonoBehaviour::RenderImageCallback(Object* source, Object* destination)
{
    if (GetInstance() == nullptr)
        return;
    RunMainAndStartOnce();
    ScriptingMethodPtr method = GetMethod(kScriptOnRenderImage);
    if (method == nullptr || !IsInstanceAlive())
        return;
    ScriptingInvocation invocation(GetInstance(), method);
    invocation.logContext = GetInstanceID();
    invocation.arguments.AddObject(ScriptingWrapperForObject(source));
    invocation.arguments.AddObject(ScriptingWrapperForObject(destination));
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
}

bool MonoBehaviour::DoGUI(int32_t firstValue, int32_t secondValue, int32_t thirdValue)
{
    ScriptingMethodPtr onGUI = GetMethod(kScriptOnGUI);
    if (GetInstance() == nullptr || onGUI == nullptr)
        return false;
    RunMainAndStartOnce();
    IIMGUI* imgui = GetIIMGUI();
    if (imgui == nullptr || !IsInstanceAlive())
        return false;
    return imgui->CallOnGUI(thirdValue, &GetGUIState(), firstValue, secondValue, onGUI, GetInstanceID());
}

bool MonoBehaviour::CallMethod(ScriptingMethodPtr method)
{
    ScriptingInvocation invocation(GetInstance(), method);
    invocation.logContext = GetInstanceID();
    invocation.AdjustArgumentCount();
    ScriptingExceptionPtr exception = nullptr;
    invocation.InvokeChecked(&exception);
    return exception == nullptr;
}

bool MonoBehaviour::CallMethodByName(const char* name)
{
    ScriptingClassPtr klass = GetClass();
    ScriptingMethodPtr method =
        klass != nullptr ? ScriptingClassFindMethodInHierarchy(klass, name, kScriptingMethodParameterless) : nullptr;
    if (method == nullptr)
        return false;
    CallMethod(method);
    return true;
}

ScriptingMethodPtr MonoBehaviour::FindInstanceMethod(const char* name) const
{
    if (GetInstance() == nullptr || GetClass() == nullptr)
        return nullptr;
    return ScriptingClassFindMethodInHierarchy(GetClass(), name, kScriptingMethodInstanceOnly);
}

ScriptingObjectPtr MonoBehaviour::CallWithOptionalArgument(ScriptingMethodPtr method, ScriptingObjectPtr argument,
                                                           ScriptingExceptionPtr* exception)
{
    *exception = nullptr;
    const int32_t count = ScriptingMethodGetParamCount(method);
    ScriptingInvocation invocation(GetInstance(), method);
    invocation.logContext = GetInstanceID();
    invocation.logException = false;
    if (count == 0)
        return invocation.Invoke(exception);
    if (argument == nullptr)
    {
        LogWrongParameterCount(*this, method, "no parameters", count);
        return nullptr;
    }
    if (count > 1)
    {
        LogWrongParameterCount(*this, method, "1 parameter", count);
        return nullptr;
    }
    ScriptingObjectPtr converted = nullptr;
    void* passed = ArgumentForParameter(method, argument, converted);
    if (passed == nullptr)
    {
        ScriptingMethodPtr reflection = GetCoreScriptingClasses()->SetupCoroutine_InvokeMember;
        ScriptingInvocation reroute(reflection);
        reroute.logContext = GetInstanceID();
        reroute.logException = false;
        reroute.arguments.AddObject(GetInstance());
        reroute.arguments.AddString(ScriptingMethodGetName(method));
        reroute.arguments.AddObject(argument);
        return reroute.Invoke(exception);
    }
    // One argument slot whose pointer is what the runtime receives: the boxed value's data for a
    // value parameter, the object itself for a reference parameter.
    invocation.arguments.AddIntPtr(passed);
    invocation.arguments.GetArgumentPointers()[0] = passed;
    return invocation.Invoke(exception);
}

Coroutine* MonoBehaviour::CallMessageOrStartCoroutine(ScriptingMethodPtr method, ScriptingObjectPtr argument)
{
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = CallWithOptionalArgument(method, argument, &exception);
    if (exception != nullptr)
    {
        LogScriptingException(exception, GetInstanceID(), nullptr, true);
        return nullptr;
    }
    return result != nullptr ? StartCoroutineIfEnumerator(method, result) : nullptr;
}

Coroutine* MonoBehaviour::StartCoroutineIfEnumerator(ScriptingMethodPtr method, ScriptingObjectPtr result)
{
    Coroutine* started = nullptr;
    if (IsCoroutineMethod(method))
        StartCoroutineFromEnumerator(result, method, &started);
    return started;
}

// ---- engine messages -----------------------------------------------------------------------

bool MonoBehaviour::CanHandleEngineMessage(Object* receiver, int32_t messageIndex, MessageData&)
{
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(receiver);
    return behaviour.GetInstance() != nullptr && behaviour.GetMethod(kScriptMessageSlotCount + messageIndex) != nullptr;
}

void MonoBehaviour::DeliverEngineMessage(Object* receiver, int32_t messageIndex, MessageData& data)
{
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(receiver);
    ScriptingObjectPtr instance = behaviour.GetInstance();
    if (instance == nullptr || messageIndex < 0)
        return;
    ScriptingMethodPtr method = behaviour.GetMethod(kScriptMessageSlotCount + static_cast<uint32_t>(messageIndex));
    if (method == nullptr)
        return;
    const MessageIdentifier& message = GetMessageHandler().GetMessageByIndex(messageIndex);
    if (message.HasOption(MessageIdentifier::kDontSendToDisabled) && !behaviour.GetEnabled())
        return;

    ScriptingInvocation invocation(instance, method);
    invocation.logContext = behaviour.GetInstanceID();
    if (!AddMessageArgument(invocation, data, behaviour.GetInstanceID()))
        return;
    invocation.AdjustArgumentCount();

    ScriptingExceptionPtr exception;
    ScriptingObjectPtr result = invocation.Invoke(&exception);
    if (exception == nullptr && result != nullptr)
        behaviour.StartCoroutineIfEnumerator(method, result);
}

uint32_t MonoBehaviour::GetHandledMessageMask() const
{
    if (GetInstance() == nullptr)
        return 0;
    const MessageHandler* handler = GetMessageHandlerPtr();
    if (handler == nullptr)
        return 0;
    uint32_t mask = 0;
    for (uint32_t index = 0; index < handler->GetMessageCount(); ++index)
    {
        const MessageIdentifier& message = handler->GetMessageByIndex(static_cast<int32_t>(index));
        if (message.HasOption(MessageIdentifier::kSendToScripts) &&
            message.HasOption(MessageIdentifier::kUseNotificationManager) &&
            GetMethod(kScriptMessageSlotCount + index) != nullptr)
            mask |= 1u << (index % 32);
    }
    return mask;
}
