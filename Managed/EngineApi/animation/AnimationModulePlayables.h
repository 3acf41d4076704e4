#pragma once
// The animation playables scripts hold: value types over one playable handle, some with a
// constructor that checks the playable's kind; and the animation output over an output handle.
// Main thread.
#include "Managed/EngineApi/core/CoreModulePlayableOutput.h"
#include "Managed/EngineApi/core/CoreModulePlayables.h"

namespace Managed::VorunEngine::Animations
{
using Playables::PlayableHandle;

// The members every animation playable has: the handle and equality by pointer and version.
template <class Self> struct AnimationPlayableBase
{
    PlayableHandle m_Handle;

    PlayableHandle GetHandle() { return m_Handle; }
    bool Equals(Self other) { return PlayableHandle::op_Equality(m_Handle, other.m_Handle); }
};

// A valid handle must hold a playable of Self's own type (System.InvalidCastException); an
// invalid one is stored unchecked.
template <class Self> PlayableHandle CheckedPlayableHandle(PlayableHandle handle)
{
    if (handle.IsValid() && !handle.HasPlayableType<Self>())
        TorvicThrow(TorvicClassOf<System::InvalidCastException>(),
                    "Can't set handle: the playable is not of the correct type.");
    return handle;
}

struct AnimationClipPlayable : AnimationPlayableBase<AnimationClipPlayable>
{
};

struct AnimationMixerPlayable : AnimationPlayableBase<AnimationMixerPlayable>
{
};

struct AnimationMotionXToDeltaPlayable : AnimationPlayableBase<AnimationMotionXToDeltaPlayable>
{
};

struct AnimationLayerMixerPlayable : AnimationPlayableBase<AnimationLayerMixerPlayable>
{
    static AnimationLayerMixerPlayable s_NullPlayable;

    static void InitializeStatics();
    static AnimationLayerMixerPlayable get_Null();
    void Construct(PlayableHandle handle) { m_Handle = CheckedPlayableHandle<AnimationLayerMixerPlayable>(handle); }
};

struct AnimationOffsetPlayable : AnimationPlayableBase<AnimationOffsetPlayable>
{
    static AnimationOffsetPlayable s_NullPlayable;

    static void InitializeStatics();
    static AnimationOffsetPlayable get_Null();
    void Construct(PlayableHandle handle) { m_Handle = CheckedPlayableHandle<AnimationOffsetPlayable>(handle); }
};

struct AnimatorControllerPlayable : AnimationPlayableBase<AnimatorControllerPlayable>
{
    static AnimatorControllerPlayable s_NullPlayable;

    static void InitializeStatics();
    static AnimatorControllerPlayable get_Null();
    void Construct(PlayableHandle handle);
    // System.InvalidOperationException once a valid handle is stored; a valid handle of another
    // kind raises System.InvalidCastException.
    void SetHandle(PlayableHandle handle);
};

struct AnimationPlayableOutput
{
    Playables::PlayableOutputHandle m_Handle;

    Playables::PlayableOutputHandle GetHandle() { return m_Handle; }
};
} // namespace Managed::VorunEngine::Animations
