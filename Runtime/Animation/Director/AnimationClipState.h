#pragma once
// One contributing clip of a frame, as the clip playables report it for animation events and
// state queries.
#include <cstdint>

class AnimationClip;

struct ClipState
{
    AnimationClip* clip = nullptr;
    // In clip seconds.
    float currentTime = 0.0f;
    float previousTime = 0.0f;
    // Name id, path id, full path id and tag id of the state.
    int32_t stateIds[4] = {};
    // The state's normalized time, duration, speed and speed multiplier.
    float stateSpeed[4] = {};
    int32_t stateLoop = 0;
    int32_t clipInstanceId = 0;
    float weight = 0.0f;
    float speed = 0.0f;
    // The window may fire events at time 0 of its last loop repetition (cleared when the state
    // left exactly at a cycle end).
    uint8_t reachesCycleEnd = 1;
};
