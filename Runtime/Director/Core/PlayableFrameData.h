#pragma once
// The data of one graph evaluation: the frame data that the walk of an output shares, and the
// context of each visited playable (on the stack).
#include <cstdint>

class Playable;

enum PlayableEvaluationType : int32_t
{
    kEvaluateFrame = 0,
    kEvaluatePlay = 1,
    kEvaluateStop = 2,
    kEvaluateByHand = 3,
    kEvaluateDestroy = 4,
};

enum PlayablePlayState : int32_t
{
    kPlayStatePaused = 0,
    kPlayStatePlaying = 1,
    kPlayStateDelayed = 2,
};

struct PlayableFrameData
{
    uint64_t frameId = 0;
    double deltaTime = 0.0;
    // The time of the output's source playable once visited.
    double rootTime = 0.0;
    uint64_t audioTick = 0;
    int32_t sampleRate = 0;
    void* outputUserData = nullptr;
    float effectiveWeight = 1.0f;
    float weight = 1.0f;
    double effectiveParentDelay = 0.0;
    float effectiveParentSpeed = 1.0f;
    int32_t effectiveParentPlayState = kPlayStatePlaying;
    float effectiveSpeed = 1.0f;
    int32_t effectivePlayState = kPlayStatePlaying;
    int32_t evaluationType = kEvaluateFrame;
    // 1 while the graph is prepared on a job thread.
    int32_t onJobThread = 0;
};

struct PlayableVisitContext
{
    PlayableFrameData* frameData;
    Playable* playable;
    // Null at the output's source.
    Playable* parent;
    double localDelta;
    float inputWeight;
    bool needsEvaluate;
};
