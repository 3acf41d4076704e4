/*
 * Calls the method an event names on the scripts of one game object. FireAnimationEvent walks the
 * components, lends the playback context to the event for the length of one delivery and passes
 * each script behaviour to DeliverTo. That function looks the method up by name, has
 * AddEventArgument choose a value from the event by the parameter's class, and invokes it. A
 * signature the event cannot fill is logged against the behaviour and the walk goes on, so one
 * refusal does not keep the event from the next script.
 */
#include "Runtime/Animation/Assets/AnimationEventDelivery.h"

#include "Managed/EngineApi/animation/AnimationModuleEvent.h"
#include "Modules/Animation/AnimationScriptingClasses.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/ExecutionRestrictions.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptMethodCache.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingLookups.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
using ManagedAnimationEvent = Managed::VorunEngine::AnimationEvent;

// The source kinds of the managed record.
constexpr int32_t kSourceNone = 0;
constexpr int32_t kSourceLegacyState = 1;
constexpr int32_t kSourceAnimator = 2;

// Reached for two or more parameters and also when AddEventArgument refuses a single one, so an
// object reference of the wrong class ends in this message too.
void LogUnsupportedSignature(const AnimationEvent& event, const MonoBehaviour& behaviour)
{
    const EngineString message = FormatString(
        "Failed to call AnimationEvent %s of class %s.\nThe function must have either 0 or 1 parameters and the "
        "parameter can only be: string, float, int, enum, Object and AnimationEvent.",
        event.functionName.c_str(), behaviour.GetScriptClassName().c_str());
    ErrorStringObject(message.c_str(), behaviour.GetInstanceID());
}

ScriptingClassPtr CorlibClass(const char* name) { return ScriptingClassFromName(ScriptingGetCorlib(), "System", name); }

// Null on either side gives false, so callers can pass the result of a class lookup without
// checking it first.
bool DerivesFrom(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    return klass != nullptr && base != nullptr && (klass == base || ScriptingClassIsSubclassOf(klass, base));
}

// Copies the state and clip info by value, because the event's own pointers to them are cleared
// once the delivery ends. Null means the object could not be created, which AddEventArgument
// treats as a refusal.
ScriptingObjectPtr NewManagedEvent(ScriptingClassPtr klass, const AnimationEvent& event)
{
    ScriptingObjectPtr object = ScriptingObjectNew(klass);
    if (object == nullptr)
        return nullptr;
    auto* managed = reinterpret_cast<ManagedAnimationEvent*>(object);
    managed->m_Time = event.time;
    managed->m_FunctionName = reinterpret_cast<TorvicString*>(
        ScriptingStringNewLength(event.functionName.c_str(), event.functionName.size()));
    managed->m_Data = reinterpret_cast<TorvicString*>(ScriptingStringNewLength(event.data.c_str(), event.data.size()));
    managed->m_ObjectReferenceParameter =
        reinterpret_cast<Managed::VorunEngine::Object*>(ScriptingWrapperForInstanceID(event.objectReferenceParameter));
    managed->m_FloatParameter = event.floatParameter;
    managed->m_IntParameter = event.intParameter;
    managed->m_MessageOptions = event.messageOptions;
    // The state sender is tested first and wins if clip info is present too. Without a sender but
    // with clip info the source is 2.
    managed->m_Source = event.stateSender != nullptr        ? kSourceLegacyState
                        : event.animatorClipInfo != nullptr ? kSourceAnimator
                                                            : kSourceNone;
    managed->m_StateSender = nullptr;
    managed->m_AnimatorStateInfo =
        event.animatorStateInfo != nullptr ? *event.animatorStateInfo : Managed::VorunEngine::AnimatorStateInfo{};
    managed->m_AnimatorClipInfo = Managed::VorunEngine::AnimatorClipInfo{};
    if (event.animatorClipInfo != nullptr)
    {
        const int32_t clip = event.animatorClipInfo->m_ClipInstanceID;
        // A clip id that no longer resolves is handed to the script as 0, while the weight is
        // still copied.
        managed->m_AnimatorClipInfo.m_ClipInstanceID = ResolvePPtr(clip) != nullptr ? clip : 0;
        managed->m_AnimatorClipInfo.m_Weight = event.animatorClipInfo->m_Weight;
    }
    return object;
}

// The argument of a one-parameter method by the parameter's class; false when that class is
// not one an event can fill.
bool AddEventArgument(ScriptingInvocation& invocation, const AnimationEvent& event)
{
    ScriptingClassPtr parameter =
        ScriptingTypeGetClassOrElementClass(ScriptingMethodGetParamType(invocation.method, 0));
    if (parameter == nullptr)
        return false;
    // The built-in classes are matched exactly, without conversion: a Double or Int64 parameter
    // falls through to the final refusal.
    if (parameter == CorlibClass("Single"))
        invocation.arguments.AddFloat(event.floatParameter);
    else if (parameter == CorlibClass("Int32"))
        invocation.arguments.AddInt(event.intParameter);
    else if (parameter == CorlibClass("String"))
        invocation.arguments.AddManagedString(ScriptingStringNewLength(event.data.c_str(), event.data.size()));
    else if (parameter == GetAnimationScriptingClasses()->AnimationEvent)
    {
        ScriptingObjectPtr managed = NewManagedEvent(parameter, event);
        if (managed == nullptr)
            return false;
        invocation.arguments.AddObject(managed);
    }
    else if (DerivesFrom(parameter, GetCoreScriptingClasses()->Object))
    {
        // No reference and a reference that does not resolve both give a null target, which skips
        // the class check, so the method is still called. A live target must have a wrapper of the
        // parameter's class or a subclass: a GameObject offered to a Transform parameter is
        // refused.
        Object* target =
            event.objectReferenceParameter != kInstanceIDNone ? ResolvePPtr(event.objectReferenceParameter) : nullptr;
        ScriptingObjectPtr wrapper = ScriptingWrapperForObject(target);
        if (target != nullptr &&
            !DerivesFrom(wrapper != nullptr ? ScriptingObjectGetClass(wrapper) : nullptr, parameter))
            return false;
        invocation.arguments.AddObject(wrapper);
    }
    else if (ScriptingClassIsEnum(parameter))
        invocation.arguments.AddEnum(event.intParameter);
    else
        return false;
    return true;
}

void DeliverTo(MonoBehaviour& behaviour, AnimationEvent& event)
{
    ScriptingObjectPtr instance = behaviour.GetInstance();
    ScriptingClassPtr klass = behaviour.GetClass();
    if (instance == nullptr || klass == nullptr)
        return;
    // A behaviour without the method is passed over without a message, since the event goes to all
    // scripts on the object and not all need to handle it.
    ScriptingMethodPtr method = ScriptingFindMethodCached(klass, event.functionName.c_str());
    if (method == nullptr)
        return;
    ScriptingInvocation invocation(instance, method);
    invocation.logContext = behaviour.GetInstanceID();
    const int32_t parameters = ScriptingMethodGetParamCount(method);
    // AddEventArgument reads parameter 0, so it may run only when there is exactly one. With no
    // parameters the invocation goes ahead without arguments.
    if (parameters > 1 || (parameters == 1 && !AddEventArgument(invocation, event)))
    {
        LogUnsupportedSignature(event, behaviour);
        return;
    }
    // The earlier restrictions are kept and put back right after the call, so any that were
    // already in force still hold.
    const uint32_t restrictions = SetExecutionRestrictions(kExecutionRestrictionNoImmediateDestroy);
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = invocation.Invoke(&exception);
    SetExecutionRestrictions(restrictions);
    // A call that threw starts no coroutine, whatever it returned.
    if (exception == nullptr && result != nullptr)
        behaviour.StartCoroutineIfEnumerator(method, result);
}
} // namespace

bool FireAnimationEvent(AnimationEvent& event, Object* animator, Object* stateSender,
                        const Managed::VorunEngine::AnimatorStateInfo* stateInfo,
                        const Managed::VorunEngine::AnimatorClipInfo* clipInfo)
{
    auto* component = dynamic_cast<Vorun::Component*>(animator);
    GameObject* gameObject = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    if (gameObject == nullptr || !gameObject->IsActive())
        return false;
    // The count is read again on each pass because a called script may change the component list.
    for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Vorun::Component& candidate = gameObject->GetComponentAtIndex(i);
        // The type must be MonoBehaviour itself, which is what makes the static_cast below valid.
        if (candidate.GetTypeDescriptor() != MonoBehaviour::GetClassType())
            continue;
        // These pointers are the caller's, and the event outlives this call, so they are set just
        // before a delivery and cleared straight after it.
        event.stateSender = stateSender;
        event.animatorStateInfo = stateInfo;
        event.animatorClipInfo = clipInfo;
        DeliverTo(static_cast<MonoBehaviour&>(candidate), event);
        event.stateSender = nullptr;
        event.animatorStateInfo = nullptr;
        event.animatorClipInfo = nullptr;
    }
    return true;
}
