// The native side of the managed VorunEngine.Animator: parameter writes by name, state records,
// jumps to states, speed, whether outputs are bound and name ids. A null or destroyed Animator
// raises System.NullReferenceException with an empty message. Main thread, except StringToHash.
#include "Managed/EngineApi/animation/AnimationModuleAnimator.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <iterator>

namespace
{
using Obj = ScriptingObjectPtr;
using ManagedStateInfo = Managed::VorunEngine::AnimatorStateInfo;

Animator& Self(Obj self) { return *GetNativeObjectOrRaise<Animator>(self); }

// Nothing is written unless the first controller playable describes the state.
bool GetAnimatorStateInfo(Obj self, int32_t layer, int32_t which, ManagedStateInfo* info)
{
    AnimatorControllerPlayable::StateInfo found;
    if (!Self(self).GetAnimatorStateInfo(layer, which, found))
        return false;
    info->m_NameHash = found.nameID;
    info->m_PathHash = found.pathID;
    info->m_FullPathHash = found.fullPathID;
    info->m_NormalizedTime = found.normalizedTime;
    info->m_Length = found.length;
    info->m_Speed = found.speed;
    info->m_SpeedMultiplier = found.speedMultiplier;
    info->m_Tag = found.tagID;
    info->m_Loop = found.loop != 0 ? 1 : 0;
    return true;
}

void SetSpeed(Obj self, float value) { Self(self).SetSpeed(value); }

// Managed order (state, layer, time); the Animator's is (layer, state, time).
void Play(Obj self, int32_t stateNameHash, int32_t layer, float normalizedTime)
{
    Self(self).Play(layer, stateNameHash, normalizedTime);
}

bool GetHasBoundPlayables(Obj self) { return Self(self).HasBoundPlayables(); }

int32_t StringToHash(ScriptingStringPtr name)
{
    ScriptingStringArgument argument(name);
    return Animator::StringToHash(argument.ToUTF8OrNull());
}

// The write by the name's id; an outcome other than done is reported with the name as passed.
template <typename Write> void WriteParameter(Obj self, ScriptingStringPtr name, Write write)
{
    Animator& animator = Self(self);
    ScriptingStringArgument argument(name);
    const int32_t result = write(animator, static_cast<uint32_t>(Animator::StringToHash(argument.ToUTF8OrNull())));
    if (result != AnimatorControllerPlayable::kParameterDone)
        animator.ReportParameterResult(result, argument.ToUTF8().c_str());
}

void SetFloatString(Obj self, ScriptingStringPtr name, float value)
{
    WriteParameter(self, name, [&](Animator& a, uint32_t id) { return a.SetFloatByHash(id, value); });
}

void SetTriggerString(Obj self, ScriptingStringPtr name)
{
    WriteParameter(self, name, [](Animator& a, uint32_t id) { return a.SetTriggerByHash(id); });
}

void ResetTriggerString(Obj self, ScriptingStringPtr name)
{
    WriteParameter(self, name, [](Animator& a, uint32_t id) { return a.ResetTriggerByHash(id); });
}

const InternalCallDefinition kAnimatorCalls[] = {
    {"VorunEngine.Animator::GetAnimatorStateInfo", reinterpret_cast<const void*>(&GetAnimatorStateInfo)},
    {"VorunEngine.Animator::set_speed", reinterpret_cast<const void*>(&SetSpeed)},
    {"VorunEngine.Animator::Play", reinterpret_cast<const void*>(&Play)},
    {"VorunEngine.Animator::get_hasBoundPlayables", reinterpret_cast<const void*>(&GetHasBoundPlayables)},
    {"VorunEngine.Animator::StringToHash", reinterpret_cast<const void*>(&StringToHash)},
    {"VorunEngine.Animator::SetFloatString", reinterpret_cast<const void*>(&SetFloatString)},
    {"VorunEngine.Animator::SetTriggerString", reinterpret_cast<const void*>(&SetTriggerString)},
    {"VorunEngine.Animator::ResetTriggerString", reinterpret_cast<const void*>(&ResetTriggerString)},
};
const InternalCallTable g_AnimatorCalls(0, kAnimatorCalls, std::size(kAnimatorCalls));
} // namespace
