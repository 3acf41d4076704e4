#pragma once
// Delivery of one animation event: the method named by the event is called on every script
// behaviour of the animator's game object that declares it, in component order, with the
// argument its one parameter asks for. Main thread; immediate destruction is refused meanwhile.
#include "Runtime/Animation/Assets/AnimationEvent.h"

class Object;

// False when the animator's game object is not active in the hierarchy (nothing is called);
// true otherwise, whatever the behaviours did.
bool FireAnimationEvent(AnimationEvent& event, Object* animator, Object* stateSender,
                        const Managed::VorunEngine::AnimatorStateInfo* stateInfo,
                        const Managed::VorunEngine::AnimatorClipInfo* clipInfo);
