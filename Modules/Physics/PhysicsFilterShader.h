#pragma once
// The scene's pair filter: pairs whose layers the layer collision matrix keeps apart, pairs of
// colliders that ignore each other and pairs with disabled collisions never touch; pairs with a
// trigger are reported, not solved. Runs on the stepping thread while the main thread waits.
#include "Platform/PhysX/PxFiltering.h"

uint32_t PhysicsFilterShader(physx::PxFilterObjectAttributes attributes0, physx::PxFilterData filterData0,
                             physx::PxFilterObjectAttributes attributes1, physx::PxFilterData filterData1,
                             uint32_t& pairFlags, const void* constantBlock, uint32_t constantBlockSize);
