#pragma once
// VorunEngine.Animator: the parameters, triggers, state records and play calls scripts make,
// forwarded to the animator's internal calls; and the per-layer state record the animator fills.
// Main thread, except StringToHash.
#include "Managed/EngineApi/core/CoreModuleGameObject.h"

#include <cstdint>

namespace Managed::VorunEngine
{
// Which state record of a layer: 0 is the current state.
enum class StateInfoIndex : int32_t
{
    CurrentState = 0,
    NextState = 1,
    ExitState = 2,
    InterruptedState = 3,
};

// Nine 32-bit values the animator writes; the offsets are shared with the native side.
struct AnimatorStateInfo
{
    int32_t m_NameHash;
    int32_t m_PathHash;
    int32_t m_FullPathHash;
    // 1.0 is one pass through the state.
    float m_NormalizedTime;
    // Seconds at the current speed.
    float m_Length;
    float m_Speed;
    float m_SpeedMultiplier;
    int32_t m_Tag;
    // 0 or 1.
    int32_t m_Loop;

    float get_normalizedTime() { return m_NormalizedTime; }
};
static_assert(sizeof(AnimatorStateInfo) == 36);

struct AnimatorClipInfo
{
    int32_t m_ClipInstanceID;
    float m_Weight;
};

struct AnimatorTransitionInfo
{
    int32_t m_FullPathHash;
    int32_t m_NameHash;
    int32_t m_UserNameHash;
    float m_NormalizedTime;
    float m_Duration;
    bool m_FromAnyState;
};

struct Animator : Behaviour
{
    void SetFloatByName(TorvicString* name, float value) { SetFloatString(name, value); }
    void SetTriggerByName(TorvicString* name) { SetTriggerString(name); }
    void ResetTriggerByName(TorvicString* name) { ResetTriggerString(name); }
    // A zeroed record when the animator has no controller or the layer is out of range.
    AnimatorStateInfo GetCurrentStateInfo(int32_t layerIndex);
    // Layer -1 and normalized time negative infinity: the animator's defaults.
    void PlayByName(TorvicString* stateName);
    void PlayByName(TorvicString* stateName, int32_t layer, float normalizedTime);

    void SetFloatString(TorvicString* name, float value);
    void SetTriggerString(TorvicString* name);
    void ResetTriggerString(TorvicString* name);
    bool GetAnimatorStateInfo(int32_t layerIndex, StateInfoIndex stateInfoIndex, AnimatorStateInfo& info);
    void set_speed(float value);
    // The CRC-32 of the name's UTF-8 bytes; any thread.
    static int32_t StringToHash(TorvicString* name);
    void Play(int32_t stateNameHash, int32_t layer, float normalizedTime);
    bool get_hasBoundPlayables();
};
} // namespace Managed::VorunEngine
