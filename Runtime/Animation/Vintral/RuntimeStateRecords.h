#pragma once
// Creation and release of the avatar's and the controller's evaluation state. Every piece comes
// from the caller's allocator; every release accepts null.
#include "Runtime/Animation/Vintral/RuntimeStateImages.h"

namespace vintral
{
// Identity transforms, pivot 0 with weight 0.5, first evaluation pending.
AvatarRuntimeState* CreateAvatarRuntimeState(memory::Allocator& allocator);
void DestroyAvatarRuntimeState(AvatarRuntimeState* state, memory::Allocator& allocator);

// One state per state machine, the layers' default weights and the parameters at their
// defaults; null when the allocator fails.
ControllerRuntimeState* CreateControllerRuntimeState(const ControllerConstant& constant, memory::Allocator& allocator);
// The state machine states, the values, the layer weights, the state machine array, the record.
void DestroyControllerRuntimeState(ControllerRuntimeState* state, memory::Allocator& allocator);
} // namespace vintral
