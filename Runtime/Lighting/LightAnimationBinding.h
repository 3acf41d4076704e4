#pragma once
// The light's 14 animated properties, registered with the animation module (binding kind 25)
// when it is present, keyed by the CRC-32 of each name.
#include "Runtime/Animation/GenericPropertyBinding.h"

// The table the light registers; null while unregistered.
const GenericPropertyBinding* GetLightAnimationBinding();
void RegisterLightAnimationBinding();
void UnregisterLightAnimationBinding();
