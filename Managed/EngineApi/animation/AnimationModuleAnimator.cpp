/*
 * Turns script calls on an animator into calls of the engine's native functions, and declares the
 * animator types to the scripting runtime. The ByName methods go through a private string method
 * or first hash the name. Each native method then gets its function through a lookup by full
 * managed signature and, except for the static hash, passes the animator as the first argument.
 * State queries hand the engine a zeroed record to fill. A renamed native method has to be renamed
 * in its lookup text and in its TORVIC_CLASS block as well.
 */
#include "Managed/EngineApi/animation/AnimationModuleAnimator.h"

#include "Managed/EngineApi/animation/AnimationModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleDocumentationAttributes.h"
#include "Managed/EngineApi/internals/SharedInternalsBindingAttributes.h"

#include <atomic>
#include <cstddef>
#include <limits>

namespace Managed::VorunEngine
{
// The three hashes fill bytes 0 to 11, so the time starts at 12 and the length at 16; the two
// speeds follow at 20 and 24, then the tag and the loop flag. The header's size check would still
// pass if two fields were swapped, and the engine would then write into the wrong ones.
static_assert(offsetof(AnimatorStateInfo, m_NormalizedTime) == 12 && offsetof(AnimatorStateInfo, m_Length) == 16 &&
              offsetof(AnimatorStateInfo, m_Tag) == 28 && offsetof(AnimatorStateInfo, m_Loop) == 32);

AnimatorStateInfo Animator::GetCurrentStateInfo(int32_t layerIndex)
{
    // Zeroed because the result of the query is dropped: when the engine returns false without
    // writing, these zeros are what the caller gets.
    AnimatorStateInfo info{};
    GetAnimatorStateInfo(layerIndex, StateInfoIndex::CurrentState, info);
    return info;
}

void Animator::PlayByName(TorvicString* stateName)
{
    // The same two values that Play declares as its managed defaults below; a C++ call has to
    // spell them out.
    Play(StringToHash(stateName), -1, -std::numeric_limits<float>::infinity());
}

// The name is hashed again on each call. Code that plays one state often can keep the result of
// StringToHash and call Play directly.
void Animator::PlayByName(TorvicString* stateName, int32_t layer, float normalizedTime)
{
    Play(StringToHash(stateName), layer, normalizedTime);
}

void Animator::SetFloatString(TorvicString* name, float value)
{
    // A function-local static gives this method one slot for all animators, atomic because threads
    // may share it. The pointer type shows the animator as an explicit first argument; it and the
    // signature text are written separately and must agree. The other native methods follow the
    // same pattern.
    static std::atomic<void (*)(Animator*, TorvicString*, float)> slot;
    TorvicInternalCall(slot, "VorunEngine.Animator::SetFloatString(System.String,System.Single)")(this, name, value);
}

void Animator::SetTriggerString(TorvicString* name)
{
    static std::atomic<void (*)(Animator*, TorvicString*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Animator::SetTriggerString(System.String)")(this, name);
}

void Animator::ResetTriggerString(TorvicString* name)
{
    static std::atomic<void (*)(Animator*, TorvicString*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Animator::ResetTriggerString(System.String)")(this, name);
}

// The reference becomes a plain pointer for the native call, matching AnimatorStateInfo& in the
// signature text. A caller that ignores a false result must clear the record beforehand, as
// GetCurrentStateInfo does.
bool Animator::GetAnimatorStateInfo(int32_t layerIndex, StateInfoIndex stateInfoIndex, AnimatorStateInfo& info)
{
    static std::atomic<bool (*)(Animator*, int32_t, StateInfoIndex, AnimatorStateInfo*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Animator::GetAnimatorStateInfo(System.Int32,"
                                    "VorunEngine.StateInfoIndex,VorunEngine.AnimatorStateInfo&)")(
        this, layerIndex, stateInfoIndex, &info);
}

void Animator::set_speed(float value)
{
    static std::atomic<void (*)(Animator*, float)> slot;
    TorvicInternalCall(slot, "VorunEngine.Animator::set_speed(System.Single)")(this, value);
}

int32_t Animator::StringToHash(TorvicString* name)
{
    // The method is static, so the pointer type has no animator argument. The name is passed on
    // without a null check.
    static std::atomic<int32_t (*)(TorvicString*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Animator::StringToHash(System.String)")(name);
}

void Animator::Play(int32_t stateNameHash, int32_t layer, float normalizedTime)
{
    static std::atomic<void (*)(Animator*, int32_t, int32_t, float)> slot;
    TorvicInternalCall(slot, "VorunEngine.Animator::Play(System.Int32,System.Int32,System.Single)")(
        this, stateNameHash, layer, normalizedTime);
}

bool Animator::get_hasBoundPlayables()
{
    static std::atomic<bool (*)(Animator*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Animator::get_hasBoundPlayables()")(this);
}

TORVIC_CLASS(kAnimationModuleAssembly, StateInfoIndex, System::Enum, "VorunEngine", "StateInfoIndex", kTorvicTypeSealed)
{
    Value("CurrentState", StateInfoIndex::CurrentState);
    Value("NextState", StateInfoIndex::NextState);
    Value("ExitState", StateInfoIndex::ExitState);
    Value("InterruptedState", StateInfoIndex::InterruptedState);
}

// All nine fields are declared, in the struct's order and private; normalized time is the one
// value with an accessor.
TORVIC_CLASS(kAnimationModuleAssembly, AnimatorStateInfo, System::ValueType, "VorunEngine", "AnimatorStateInfo",
             kCoreModuleStruct)
{
    Field("m_NameHash", &AnimatorStateInfo::m_NameHash, kTorvicFieldPrivate);
    Field("m_PathHash", &AnimatorStateInfo::m_PathHash, kTorvicFieldPrivate);
    Field("m_FullPathHash", &AnimatorStateInfo::m_FullPathHash, kTorvicFieldPrivate);
    Field("m_NormalizedTime", &AnimatorStateInfo::m_NormalizedTime, kTorvicFieldPrivate);
    Field("m_Length", &AnimatorStateInfo::m_Length, kTorvicFieldPrivate);
    Field("m_Speed", &AnimatorStateInfo::m_Speed, kTorvicFieldPrivate);
    Field("m_SpeedMultiplier", &AnimatorStateInfo::m_SpeedMultiplier, kTorvicFieldPrivate);
    Field("m_Tag", &AnimatorStateInfo::m_Tag, kTorvicFieldPrivate);
    Field("m_Loop", &AnimatorStateInfo::m_Loop, kTorvicFieldPrivate);
    Method<&AnimatorStateInfo::get_normalizedTime>("get_normalizedTime", kCoreModuleAccessor);
}

TORVIC_CLASS(kAnimationModuleAssembly, AnimatorClipInfo, System::ValueType, "VorunEngine", "AnimatorClipInfo",
             kCoreModuleStruct)
{
    Field("m_ClipInstanceID", &AnimatorClipInfo::m_ClipInstanceID, kTorvicFieldPrivate);
    Field("m_Weight", &AnimatorClipInfo::m_Weight, kTorvicFieldPrivate);
}

TORVIC_CLASS(kAnimationModuleAssembly, AnimatorTransitionInfo, System::ValueType, "VorunEngine",
             "AnimatorTransitionInfo", kCoreModuleStruct)
{
    Field("m_FullPathHash", &AnimatorTransitionInfo::m_FullPathHash, kTorvicFieldPrivate);
    Field("m_NameHash", &AnimatorTransitionInfo::m_NameHash, kTorvicFieldPrivate);
    Field("m_UserNameHash", &AnimatorTransitionInfo::m_UserNameHash, kTorvicFieldPrivate);
    Field("m_NormalizedTime", &AnimatorTransitionInfo::m_NormalizedTime, kTorvicFieldPrivate);
    Field("m_Duration", &AnimatorTransitionInfo::m_Duration, kTorvicFieldPrivate);
    Field("m_FromAnyState", &AnimatorTransitionInfo::m_FromAnyState, kTorvicFieldPrivate);
}

TORVIC_CLASS(kAnimationModuleAssembly, Animator, Behaviour, "VorunEngine", "Animator", kCoreModuleClass)
{
    Method<&Animator::SetFloatByName>("SetFloatByName");
    Method<&Animator::SetTriggerByName>("SetTriggerByName");
    Method<&Animator::ResetTriggerByName>("ResetTriggerByName");
    Method<&Animator::GetCurrentStateInfo>("GetCurrentStateInfo");
    // PlayByName is overloaded, so its address alone would be ambiguous; the cast picks the
    // overload.
    Method<static_cast<void (Animator::*)(TorvicString*)>(&Animator::PlayByName)>("PlayByName");
    Method<static_cast<void (Animator::*)(TorvicString*, int32_t, float)>(&Animator::PlayByName)>("PlayByName");
    // Private to scripts, which reach these three through the ByName methods above.
    Method<&Animator::SetFloatString>("SetFloatString", kTorvicMethodPrivate);
    Method<&Animator::SetTriggerString>("SetTriggerString", kTorvicMethodPrivate);
    Method<&Animator::ResetTriggerString>("ResetTriggerString", kTorvicMethodPrivate);
    Method<&Animator::GetAnimatorStateInfo>("GetAnimatorStateInfo", kTorvicMethodPrivate);
    Method<&Animator::set_speed>("set_speed", kCoreModuleAccessor);
    Method<&Animator::StringToHash>("StringToHash");
    // The list starts at parameter 1: layer gets -1 and normalizedTime gets negative infinity,
    // while the state hash at index 0 has no default.
    DefaultArguments(Method<&Animator::Play>("Play").Attribute<NativeCallAttribute>(
                         NativeCallNamed("AnimatorBindings::Play", kNativeFree | kNativeExplicitThis)),
                     1, {"-1", "float.NegativeInfinity"});
    Method<&Animator::get_hasBoundPlayables>("get_hasBoundPlayables", kCoreModuleAccessor);
}
} // namespace Managed::VorunEngine
