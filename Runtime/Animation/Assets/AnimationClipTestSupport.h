#pragma once
// Test-only: clips as the data writer makes them, built in memory.
#include "Runtime/Animation/Assets/AnimationClip.h"

#include <initializer_list>
#include <vector>

// A constant in the clip's blob allocator from start to stop seconds: two constant curves
// (0.25 and 0.75) in slots 7 and 8 with their value deltas; set on the clip with the given size.
vintral::ClipMuscleConstant& GiveClipConstant(AnimationClip& clip, float start, float stop, bool loop,
                                              uint32_t storedSize = 64);
// Events at the given times, named "OnStep", with float parameter 10 times the time.
void GiveClipEvents(AnimationClip& clip, std::initializer_list<float> times);

// Every curve value of the constant's curves at the time, in curve order.
std::vector<float> SampleClipValues(const vintral::ClipMuscleConstant& constant, float time);
// The Hermite segment from (t0, v0, out-tangent m0) to (t1, v1, in-tangent m1) at t.
float HermiteAt(float t0, float v0, float m0, float t1, float v1, float m1, float t);
