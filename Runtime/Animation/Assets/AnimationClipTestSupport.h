#pragma once
// Test-only: clips as the data writer makes them, built in memory.
#include "Runtime/Animation/Assets/AnimationClip.h"

// A constant in the clip's blob allocator from start to stop seconds: two constant curves
// (0.25 and 0.75) in slots 7 and 8 with their value deltas; set on the clip with the given size.
vintral::ClipMuscleConstant& GiveClipConstant(AnimationClip& clip, float start, float stop, bool loop,
                                              uint32_t storedSize = 64);
// Events at the given times, named "OnStep", with float parameter 10 times the time.
void GiveClipEvents(AnimationClip& clip, std::initializer_list<float> times);
