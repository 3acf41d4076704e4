/*
 * Implements the animation playables, which are small values around a playable handle, and
 * declares them to the scripting runtime. Three kinds also have a shared null value, which starts
 * zeroed and is filled by the static constructor; their get_Null makes sure that the class is
 * initialised before it copies the value out. The controller playable accepts a handle only while
 * it holds no valid one. Two macros, undefined again at the end, keep the repeated member
 * declarations alike.
 */
#include "Managed/EngineApi/animation/AnimationModulePlayables.h"

#include "Managed/EngineApi/animation/AnimationModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleAssembly.h"

namespace Managed::VorunEngine::Animations
{
// Zeroed storage only; the real null handles are put in by the InitializeStatics methods when the
// runtime initialises each class.
AnimationLayerMixerPlayable AnimationLayerMixerPlayable::s_NullPlayable{};
AnimationOffsetPlayable AnimationOffsetPlayable::s_NullPlayable{};
AnimatorControllerPlayable AnimatorControllerPlayable::s_NullPlayable{};

// Registered below as the class's static constructor. It takes the null handle from PlayableHandle
// and not from this type's own get_Null, which would ask for the initialisation that is already
// running.
void AnimationLayerMixerPlayable::InitializeStatics() { s_NullPlayable.Construct(PlayableHandle::get_Null()); }

AnimationLayerMixerPlayable AnimationLayerMixerPlayable::get_Null()
{
    // Must come before the read: without it, a first call from C++ could return the zeroed storage
    // instead of the constructed null value.
    torvic_class_init(TorvicClassOf<AnimationLayerMixerPlayable>());
    return s_NullPlayable;
}

void AnimationOffsetPlayable::InitializeStatics() { s_NullPlayable.Construct(PlayableHandle::get_Null()); }

AnimationOffsetPlayable AnimationOffsetPlayable::get_Null()
{
    torvic_class_init(TorvicClassOf<AnimationOffsetPlayable>());
    return s_NullPlayable;
}

void AnimatorControllerPlayable::InitializeStatics() { s_NullPlayable.Construct(PlayableHandle::get_Null()); }

AnimatorControllerPlayable AnimatorControllerPlayable::get_Null()
{
    torvic_class_init(TorvicClassOf<AnimatorControllerPlayable>());
    return s_NullPlayable;
}

// The handle field is set to null first because SetHandle reads it. Storage that still held a
// valid handle would otherwise make the constructor throw.
void AnimatorControllerPlayable::Construct(PlayableHandle handle)
{
    m_Handle = PlayableHandle::get_Null();
    SetHandle(handle);
}

// Can succeed again as long as the stored handle is not valid, so a playable built with the null
// handle can be given a real one later.
void AnimatorControllerPlayable::SetHandle(PlayableHandle handle)
{
    if (m_Handle.IsValid())
        TorvicThrow(TorvicClassOf<System::InvalidOperationException>(),
                    "Cannot call IPlayable.SetHandle on an instance that already contains a valid handle.");
    // The checked conversion for this playable type runs before the assignment, so if it raises,
    // the old handle stays in place.
    m_Handle = CheckedPlayableHandle<AnimatorControllerPlayable>(handle);
}

// The members of one playable's declaration that every kind has.
#define VORUN_ANIMATION_PLAYABLE_MEMBERS(Type)                                                                         \
    Field("m_Handle", &Type::m_Handle, kTorvicFieldPrivate);                                                           \
    Method<&Type::GetHandle>("GetHandle");                                                                             \
    Method<&Type::Equals>("Equals")

// ... and of those with a checked constructor and a null value.
#define VORUN_ANIMATION_PLAYABLE_NULL_MEMBERS(Type)                                                                    \
    StaticField("m_NullPlayable", &Type::s_NullPlayable, kTorvicFieldPrivate | kTorvicFieldInitOnly);                  \
    StaticConstructor<&Type::InitializeStatics>();                                                                     \
    Constructor<&Type::Construct>();                                                                                   \
    Method<&Type::get_Null>("get_Null", kCoreModuleAccessor)

// This kind and the next two register only the common members, with no null value and no
// constructor. The macro's last statement lacks its semicolon, which the line using it supplies.
TORVIC_CLASS(kAnimationModuleAssembly, AnimationClipPlayable, System::ValueType, "VorunEngine.Animations",
             "AnimationClipPlayable", kCoreModuleStruct)
{
    VORUN_ANIMATION_PLAYABLE_MEMBERS(AnimationClipPlayable);
}

TORVIC_CLASS(kAnimationModuleAssembly, AnimationMixerPlayable, System::ValueType, "VorunEngine.Animations",
             "AnimationMixerPlayable", kCoreModuleStruct)
{
    VORUN_ANIMATION_PLAYABLE_MEMBERS(AnimationMixerPlayable);
}

TORVIC_CLASS(kAnimationModuleAssembly, AnimationMotionXToDeltaPlayable, System::ValueType, "VorunEngine.Animations",
             "AnimationMotionXToDeltaPlayable", kCoreModuleStruct)
{
    VORUN_ANIMATION_PLAYABLE_MEMBERS(AnimationMotionXToDeltaPlayable);
}

TORVIC_CLASS(kAnimationModuleAssembly, AnimationLayerMixerPlayable, System::ValueType, "VorunEngine.Animations",
             "AnimationLayerMixerPlayable", kCoreModuleStruct)
{
    VORUN_ANIMATION_PLAYABLE_MEMBERS(AnimationLayerMixerPlayable);
    // Scripts see the static under the name m_NullPlayable and as read-only, while the C++
    // variable is s_NullPlayable and stays writable for the static constructor.
    VORUN_ANIMATION_PLAYABLE_NULL_MEMBERS(AnimationLayerMixerPlayable);
}

TORVIC_CLASS(kAnimationModuleAssembly, AnimationOffsetPlayable, System::ValueType, "VorunEngine.Animations",
             "AnimationOffsetPlayable", kCoreModuleStruct)
{
    VORUN_ANIMATION_PLAYABLE_MEMBERS(AnimationOffsetPlayable);
    VORUN_ANIMATION_PLAYABLE_NULL_MEMBERS(AnimationOffsetPlayable);
}

TORVIC_CLASS(kAnimationModuleAssembly, AnimatorControllerPlayable, System::ValueType, "VorunEngine.Animations",
             "AnimatorControllerPlayable", kCoreModuleStruct)
{
    VORUN_ANIMATION_PLAYABLE_MEMBERS(AnimatorControllerPlayable);
    VORUN_ANIMATION_PLAYABLE_NULL_MEMBERS(AnimatorControllerPlayable);
    // Registered for this kind alone, so scripts can supply the handle after construction.
    Method<&AnimatorControllerPlayable::SetHandle>("SetHandle");
}

// An output and not a playable: it wraps its handle in the same way but registers no Equals, so
// the common macro does not fit.
TORVIC_CLASS(kAnimationModuleAssembly, AnimationPlayableOutput, System::ValueType, "VorunEngine.Animations",
             "AnimationPlayableOutput", kCoreModuleStruct)
{
    Field("m_Handle", &AnimationPlayableOutput::m_Handle, kTorvicFieldPrivate);
    Method<&AnimationPlayableOutput::GetHandle>("GetHandle");
}

#undef VORUN_ANIMATION_PLAYABLE_MEMBERS
#undef VORUN_ANIMATION_PLAYABLE_NULL_MEMBERS
} // namespace Managed::VorunEngine::Animations
