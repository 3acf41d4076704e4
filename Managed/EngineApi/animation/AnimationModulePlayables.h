#pragma once
// The animation playables scripts hold: value types over one playable handle, some with a
// constructor that checks the playable's kind; and the animation output over an output handle.
// Main thread.
#include "Managed/EngineApi/core/CoreModulePlayableOutput.h"
#include "Managed/EngineApi/core/CoreModulePlayables.h"

namespace Managed::VorunEngine::Animations
{
using Playables::PlayableHandle;

struct AnimationClipPlayable : Playables::TypedPlayable<AnimationClipPlayable>
{
};

struct AnimationMixerPlayable : Playables::TypedPlayable<AnimationMixerPlayable>
{
};

struct AnimationMotionXToDeltaPlayable : Playables::TypedPlayable<AnimationMotionXToDeltaPlayable>
{
};

struct AnimationLayerMixerPlayable : Playables::TypedPlayable<AnimationLayerMixerPlayable>
{
    static AnimationLayerMixerPlayable s_NullPlayable;

    static void InitializeStatics();
    static AnimationLayerMixerPlayable get_Null();
    void Construct(PlayableHandle handle)
    {
        m_Handle = Playables::CheckedPlayableHandle<AnimationLayerMixerPlayable>(handle);
    }
};

struct AnimationOffsetPlayable : Playables::TypedPlayable<AnimationOffsetPlayable>
{
    static AnimationOffsetPlayable s_NullPlayable;

    static void InitializeStatics();
    static AnimationOffsetPlayable get_Null();
    void Construct(PlayableHandle handle)
    {
        m_Handle = Playables::CheckedPlayableHandle<AnimationOffsetPlayable>(handle);
    }
};

struct AnimatorControllerPlayable : Playables::TypedPlayable<AnimatorControllerPlayable>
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
