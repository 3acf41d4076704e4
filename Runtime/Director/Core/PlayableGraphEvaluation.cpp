// The evaluation walk of a playable graph: from each output's source through the inputs,
// combining weights, speeds, start delays and play states, and advancing local times.
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Director/Core/PlayableOutput.h"
#include "Runtime/Director/Core/PlayableScriptCalls.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The parent comes first: a delayed parent delays its inputs. Then the playable's own delay
// counts, even under a paused parent, then the parent's pause, and last its own state. An own
// state of kPlayStateDelayed with a delay of 0 counts as playing under a playing parent.
int32_t EffectivePlayState(int32_t parentState, const Playable& playable)
{
    if (parentState != kPlayStatePaused && parentState != kPlayStatePlaying)
        return parentState;
    if (playable.delay > 0.0)
        return kPlayStateDelayed;
    if (parentState == kPlayStatePaused)
        return kPlayStatePaused;
    return playable.playState != kPlayStatePaused ? kPlayStatePlaying : kPlayStatePaused;
}

// Indexed by PlayablePlayState, so the order has to stay paused, playing, delayed.
const ScriptCallback kPlayStateCallbacks[] = {kScriptOnBehaviourPause, kScriptOnBehaviourPlay, kScriptOnBehaviourDelay};

void ApplyPlayState(Playable& playable, const PlayableVisitContext& context)
{
    const PlayableFrameData& frameData = *context.frameData;
    // Start goes out before the state callback and stop after it, so the pause of a stop
    // evaluation is reported ahead of the stop. An evaluation by hand sends start too, as the
    // graph may not have been played.
    if (frameData.evaluationType == kEvaluatePlay || frameData.evaluationType == kEvaluateByHand)
        playable.SendGraphStart();
    // Reports changes only. This also keeps a playable reached through two parents from repeating
    // the same state on play and stop, where PrepareVisit does not check the frame id.
    if (frameData.effectivePlayState != playable.lastEffectivePlayState)
    {
        playable.lastEffectivePlayState = frameData.effectivePlayState;
        playable.OnPlayStateChanged(frameData.effectivePlayState);
        const int32_t state = frameData.effectivePlayState;
        if (state >= kPlayStatePaused && state <= kPlayStateDelayed && playable.HasScriptCallbacks())
        {
            const ScriptFrameData frame = ToScriptFrameData(context);
            InvokeScriptCallback(playable, kPlayStateCallbacks[state], &frame);
        }
    }
    if (frameData.evaluationType == kEvaluateStop)
        playable.SendGraphStop();
}

bool PrepareVisit(PlayableVisitContext& context)
{
    Playable& playable = *context.playable;
    PlayableFrameData& frameData = *context.frameData;
    const int32_t type = frameData.evaluationType;
    if (type == kEvaluatePlay || type == kEvaluateStop || type == kEvaluateDestroy)
    {
        ApplyPlayState(playable, context);
        return true;
    }
    // A playable shared by several parents or outputs advances once per frame, with the speed and
    // weight of the path that reaches it first. The frame id therefore has to change between
    // evaluations, or the walk ends at the source.
    if (playable.lastFrameId == static_cast<int64_t>(frameData.frameId))
        return false;
    playable.lastFrameId = static_cast<int64_t>(frameData.frameId);

    if (frameData.effectiveParentPlayState == kPlayStatePlaying && playable.delay > 0.0)
    {
        // The delay runs in the parent's time. With delay 0.5 and delta 0.3 at parent speed 2, 0.6
        // is used up and remaining is -0.1; the local delta becomes 0.1 / 2 = 0.05, the part of
        // the frame after the start. The division does not meet a zero speed, since remaining then
        // equals the positive delay.
        const double remaining = playable.delay - context.localDelta * frameData.effectiveParentSpeed;
        if (remaining > 0.0)
        {
            playable.delay = remaining;
            // The inputs below are handed this delta too, so they stand still as well.
            context.localDelta = 0.0;
        }
        else
        {
            playable.playState = kPlayStatePlaying;
            playable.delay = 0.0;
            context.localDelta = -remaining / frameData.effectiveParentSpeed;
            frameData.effectivePlayState = kPlayStatePlaying;
        }
    }
    if (frameData.effectiveParentPlayState == kPlayStateDelayed || playable.delay > 0.0)
    {
        ApplyPlayState(playable, context);
        // Data is prepared ahead once the rest of the delay fits in the lead time: 0.2 left with a
        // lead of 0.3 does, 0.5 does not.
        if (static_cast<double>(playable.GetLeadTime()) >= playable.delay)
            playable.PrepareData(context);
    }
    else
    {
        const bool playing = frameData.effectivePlayState == kPlayStatePlaying;
        if (playing)
        {
            // Time moves before the callbacks, so they read the time of this frame, and rootTime
            // follows for the playables below.
            playable.AdvanceTime(context.localDelta * frameData.effectiveSpeed);
            if (context.parent == nullptr)
                frameData.rootTime = playable.GetTime();
        }
        ApplyPlayState(playable, context);
        if (playing)
            playable.PrepareFrame(context);
    }
    if (playable.HasFlag(kPlayableConnectionsChanged))
    {
        context.needsEvaluate = true;
        playable.SetFlag(kPlayableConnectionsChanged, false);
    }
    return true;
}

// Returns false when the walk met a playable unfit for job threads while on one.
void PrepareWalk(PlayableVisitContext& context, bool& jobFlag)
{
    // jobFlag carries the result: it is set at the source and stays false from the first playable
    // that cannot run in a job.
    Playable* playable = context.playable;
    if (playable == nullptr)
        return;
    PlayableFrameData& frameData = *context.frameData;
    if (context.parent == nullptr)
    {
        jobFlag = true;
        frameData.rootTime = playable->GetTime();
        frameData.effectiveWeight = context.inputWeight;
        frameData.weight = context.inputWeight;
        frameData.effectiveParentDelay = 0.0;
        frameData.effectiveParentSpeed = 1.0f;
        frameData.effectivePlayState = EffectivePlayState(frameData.effectivePlayState, *playable);
        frameData.effectiveSpeed = static_cast<float>(playable->speed);
    }
    jobFlag = jobFlag && playable->CanEvaluateInJob();
    // Leaves before PrepareVisit, so neither the time nor lastFrameId of this playable changes.
    // With the flag down, the remaining branches return here too.
    if (!jobFlag && frameData.onJobThread != 0)
        return;
    if (!PrepareVisit(context))
        return;

    // The walk of an input overwrites the shared frame data, so this playable's values are kept in
    // locals. They are read after PrepareVisit, which may have turned a delayed state into a
    // playing one.
    const int32_t state = frameData.effectivePlayState;
    const float speed = frameData.effectiveSpeed;
    const float weight = frameData.effectiveWeight;
    const double parentDelay = frameData.effectiveParentDelay;
    // A script's frame callback may rewire the inputs: the count is read each time.
    for (int32_t i = 0; i < playable->GetInputCount(); ++i)
    {
        const PlayableInput& input = playable->GetInput(i);
        // The inputs are separate objects: fetch the next one while this one is walked.
        if (i + 1 < playable->GetInputCount())
            __builtin_prefetch(playable->GetInput(i + 1).source);
        if (input.source == nullptr)
            continue;
        // Built field by field: copying the context whose flag was just stored stalls the load.
        PlayableVisitContext child{context.frameData,  input.source, playable,
                                   context.localDelta, input.weight, context.needsEvaluate};
        // The child's delta is passed on unscaled; speed comes in through effectiveSpeed. Weights
        // multiply: 0.5 here and an input weight of 0.5 give 0.25. The input reference is not used
        // after the recursive call, since a callback in there may rewire the inputs.
        frameData.weight = input.weight;
        frameData.effectiveWeight = weight * input.weight;
        frameData.effectiveParentDelay = parentDelay + speed * playable->delay;
        frameData.effectiveParentPlayState = state;
        frameData.effectiveParentSpeed = speed;
        frameData.effectivePlayState = EffectivePlayState(state, *input.source);
        frameData.effectiveSpeed = static_cast<float>(speed * input.source->speed);
        PrepareWalk(child, jobFlag);
        context.needsEvaluate = context.needsEvaluate || child.needsEvaluate;
    }
}

struct EvaluatingGuard
{
    uint8_t& evaluating;
    ~EvaluatingGuard() { evaluating = 0; }
};
} // namespace

void PlayableGraph::Evaluate(int32_t evaluationType, uint64_t audioTick, int32_t sampleRate, bool onJobThread,
                             double deltaTime)
{
    if (evaluating != 0)
    {
        ErrorString("A PlayableGraph is being directly or indirectly evaluated recursively.");
        return;
    }
    evaluating = 1;
    // Created after the check: a refused nested call must not clear the flag of the evaluation
    // still running.
    EvaluatingGuard guard{evaluating};
    PlayableFrameData frameData;
    frameData.frameId = frameId;
    frameData.deltaTime = deltaTime;
    frameData.audioTick = audioTick;
    frameData.sampleRate = sampleRate;
    frameData.evaluationType = evaluationType;
    frameData.onJobThread = onJobThread ? 1 : 0;
    if (evaluationType == kEvaluateStop || evaluationType == kEvaluateDestroy)
        frameData.effectivePlayState = kPlayStatePaused;
    lastDeltaTime = deltaTime;
    if (outputs.GetNext() == &outputs)
        WarningString("PlayableGraph being evaluated with no outputs. Playables will not be updated");
    for (ListElement* element = outputs.GetNext(); element != &outputs; element = element->GetNext())
        EvaluateOutput(*OutputOfElement(element), frameData);
}

void PlayableGraph::EvaluateOutput(PlayableOutput& output, PlayableFrameData& frameData)
{
    Playable* source = output.GetSourcePlayable();
    output.PrepareOutputFrame(frameData);
    if (source == nullptr)
        return;
    // A copy for each output, so that the states and weights of one walk do not carry over into
    // the next.
    PlayableFrameData outputFrame = frameData;
    PlayableVisitContext context{&outputFrame, source, nullptr, outputFrame.deltaTime, 1.0f, false};
    bool jobFlag = true;
    PrepareWalk(context, jobFlag);
    if (!jobFlag && outputFrame.onJobThread != 0)
        DisallowJobEvaluation();
    if (context.needsEvaluate)
        output.needsEvaluate = true;
}

void PlayableGraph::EvaluateOutputsIfNeeded()
{
    for (ListElement* element = outputs.GetNext(); element != &outputs; element = element->GetNext())
    {
        PlayableOutput* output = OutputOfElement(element);
        if (!output->needsEvaluate)
            continue;
        output->Evaluate();
        output->needsEvaluate = false;
    }
}

void PlayableGraph::EvaluateNow(double deltaTime)
{
    // Evaluate has the same check but would merely return, and this method would go on to change
    // the frame id, run callbacks and purge playables that the outer walk still holds.
    if (evaluating != 0)
    {
        ErrorString("A PlayableGraph is being directly or indirectly evaluated recursively.");
        return;
    }
    ++frameId;
    Evaluate(kEvaluateByHand, 0, 0, false, deltaTime);
    EvaluateOutputsIfNeeded();

    struct Entry
    {
        PlayableOutputUpdateCallback callback;
        PlayableOutput* output;
    };
    constexpr int32_t kPhaseCount = 7;
    dynamic_array<Entry> byPhase[kPhaseCount];
    dynamic_array<PlayableOutputCallbackRequest> requests(kMemTempAlloc);
    for (ListElement* element = outputs.GetNext(); element != &outputs; element = element->GetNext())
    {
        requests.clear();
        PlayableOutput* output = OutputOfElement(element);
        output->RegisterUpdateCallbacks(requests);
        // Phases run from 0 to 6; a request outside them is dropped.
        for (const PlayableOutputCallbackRequest& request : requests)
            if (request.phase >= 0 && request.phase < kPhaseCount)
                byPhase[request.phase].push_back({request.callback, output});
    }
    dynamic_array<PlayableOutput*> gathered(kMemTempAlloc);
    for (int32_t phase = 0; phase < kPhaseCount; ++phase)
    {
        dynamic_array<Entry>& entries = byPhase[phase];
        for (size_t i = 0; i < entries.size(); ++i)
        {
            const PlayableOutputUpdateCallback callback = entries[i].callback;
            if (callback == nullptr)
                continue;
            gathered.clear();
            // Collects the later entries with the same callback and sets them to null, so the
            // outer loop passes over them. Entries A:x, B:x, A:y give A(x, y) and then B(x).
            for (size_t j = i; j < entries.size(); ++j)
            {
                if (entries[j].callback != callback)
                    continue;
                gathered.push_back(entries[j].output);
                entries[j].callback = nullptr;
            }
            callback(gathered, phase);
        }
    }
    SetFlag(kGraphEvaluateRequested, false);
    // The purge waits for the end of the walk and the callbacks, so a playable destroyed during
    // either is still allocated until here.
    PurgeDestroyedPlayables();
    ++frameId;
}
