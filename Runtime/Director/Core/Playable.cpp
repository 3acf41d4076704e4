/*
 * Implements the default behaviour of a graph node: its ports, its local clock, its handle and the
 * calls into a managed behaviour object. Inputs and outputs live in a pooled buffer that growing
 * may replace, so references into it must not be held across a resize or connect. PrepareFrame
 * feeds animated values and then the script, while AdvanceTime moves the clock unless SetTime has
 * fixed it since the last advance. Destroy sends the last script callbacks; the destructor gives
 * the buffer and the handle node back to their pools.
 */
#include "Runtime/Director/Core/Playable.h"

#include "Runtime/Animation/AnimationBinding.h"

#include "Runtime/Director/Core/ConnectionBufferPool.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/HandleNodePool.h"
#include "Runtime/Director/Core/PlayableScriptCalls.h"
#include "Runtime/Scripting/CachedScriptingClasses.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>
#include <limits>

// The largest double serves as no end: clamp and hold have no effect until a duration is set.
Playable::Playable(int32_t kind_) : duration(std::numeric_limits<double>::max()), kind(kind_)
{
    connections = AcquireConnectionBuffer(0);
    // One free output port from the start, so that ConnectOutput can use port 0 without a
    // SetOutputCount.
    connections->outputs.push_back(nullptr);
}

Playable::Playable(ScriptingClassPtr scriptClass, ScriptingObjectPtr behaviourObject, int32_t kind_) : Playable(kind_)
{
    if (behaviourObject == nullptr && scriptClass != nullptr)
        behaviourObject = ScriptingObjectNew(scriptClass);
    // Without a behaviour the callback index stays 0, which keeps the playable fit for jobs.
    if (behaviourObject == nullptr)
        return;
    behaviour.AcquireStrong(behaviourObject);
    scriptCallbacksIndex =
        GetDirectorManager().GetScriptCallbackCache().Lookup(ScriptingObjectGetClass(behaviourObject));
}

Playable::~Playable()
{
    ReleaseConnectionBuffer(connections);
    if (handleNode != nullptr)
        ReleaseHandleNode(HandleNodePoolKind::Playables, handleNode);
    behaviour.Release();
}

bool Playable::CanEvaluateInJob() const { return scriptCallbacksIndex == 0; }

void Playable::SetInputCount(int32_t count)
{
    if (count < 0)
        RaiseArgumentException("Playable Input Count cannot be a negative number.");
    while (static_cast<size_t>(count) > connections->inputs.capacity())
        connections = GrowConnectionBuffer(connections);
    // Added inputs start at weight 0, while ConnectInput appends at 1; a smaller count drops the
    // last ones.
    connections->inputs.resize_initialized(static_cast<size_t>(count), PlayableInput{0.0f, nullptr, 0});
}

void Playable::SetOutputCount(int32_t count)
{
    if (count < 0)
        RaiseArgumentException("Playable Output Count cannot be a negative number.");
    while (static_cast<size_t>(count) > connections->outputs.capacity())
        connections = GrowConnectionBuffer(connections);
    connections->outputs.resize_initialized(static_cast<size_t>(count), nullptr);
}

void Playable::SetInputWeight(int32_t index, float weight)
{
    if (weight < 0.0f || index < 0 || index >= GetInputCount())
        return;
    connections->inputs[index].weight = weight;
}

float Playable::GetInputWeight(int32_t index) const
{
    // -1 tells a bad index from a weight, as SetInputWeight ignores negative values.
    if (index < 0 || index >= GetInputCount())
        return -1.0f;
    return connections->inputs[index].weight;
}

void Playable::PrepareData(PlayableVisitContext& context)
{
    if (!HasScriptCallbacks())
        return;
    const ScriptFrameData frame = ToScriptFrameData(context);
    InvokeScriptCallback(*this, kScriptPrepareData, &frame);
}

void Playable::PrepareFrame(PlayableVisitContext& context)
{
    // Runs before the script callback, so that the script sees the values for the current time.
    // Any nonzero index will do here, also a negative one, while the callback below needs a
    // positive index.
    if (scriptCallbacksIndex != 0 && propertyEvaluator != nullptr)
        if (ScriptingObjectPtr object = behaviour.Resolve(); object != nullptr)
            propertyEvaluator->Evaluate(object, float(GetTime()));
    if (!HasScriptCallbacks())
        return;
    const ScriptFrameData frame = ToScriptFrameData(context);
    InvokeScriptCallback(*this, kScriptPrepareFrame, &frame);
}

void Playable::SetLeadTime(float value)
{
    if (value < 0.0f)
        WarningString(FormatString("Can't set a negative lead time (%.2f), value clamped to 0.0f.", value).c_str());
    leadTime = value > 0.0f ? value : 0.0f;
}

float Playable::GetLeadTime() const { return leadTime; }

void Playable::SetTime(double value)
{
    // Keeps the time from before the first set since the last advance: from 1, SetTime(5) and
    // SetTime(7) leave previousTime at 1.
    if (!HasFlag(kPlayableTimeWasSet))
        previousTime = time;
    time = value;
    SetFlag(kPlayableTimeWasSet, true);
    // Each connected input gets the same value, and this code passes it further only where the
    // input has the flag itself.
    if (!HasFlag(kPlayablePropagateSetTime))
        return;
    for (const PlayableInput& input : connections->inputs)
        if (input.source != nullptr)
            input.source->SetTime(value);
}

double Playable::GetTime() const { return time; }

void Playable::BroadcastToInputs(void* first, void* second)
{
    for (const PlayableInput& input : connections->inputs)
        if (input.source != nullptr)
            input.source->BroadcastToInputs(first, second);
}

void Playable::ProcessFrame(PlayableVisitContext& context, void* outputUserData)
{
    const ScriptFrameData frame = ToScriptFrameData(*context.frameData, *this);
    InvokeScriptCallback(*this, kScriptProcessFrame, &frame, static_cast<ScriptingObjectPtr>(outputUserData), true);
}

ScriptingClassPtr Playable::GetScriptClass() const
{
    if (ScriptingObjectPtr object = behaviour.Resolve())
        return ScriptingObjectGetClass(object);
    return CachedScriptingClasses::VorunEngine_Playables_Playable.klass;
}

bool Playable::IsOfClass(ScriptingClassPtr klass) const { return klass == GetScriptClass(); }

void Playable::OnPlayerPause(bool) {}

void Playable::OnPlayStateChanged(int32_t) {}

void Playable::Destroy()
{
    if (IAnimation* animation = GetIAnimation(); animation != nullptr && propertyEvaluator != nullptr)
        animation->DestroyAnimatedPropertyEvaluator(&propertyEvaluator);
    // Both callbacks go to the behaviour, so they come before its release.
    SendGraphStop();
    InvokeScriptCallback(*this, kScriptOnPlayableDestroy);
    if (!behaviour.HasTarget())
        return;
    behaviour.Release();
    scriptCallbacksIndex = 0;
    // Handles taken earlier fail from here on, although the node stays with the playable until the
    // destructor releases it.
    if (handleNode != nullptr)
        ++handleNode->version;
}

namespace
{
// Loop with duration 2: 1.75 + 0.5 = 2.25 wraps to 0.25. Hold stops at the duration, and a mode
// that is neither runs on unwrapped.
double WrapTime(int32_t mode, double time, double delta, double duration)
{
    const double advanced = time + delta;
    if (mode == kTimeWrapHold)
        return std::min(advanced, duration);
    if (mode != kTimeWrapLoop || advanced < duration)
        return advanced;
    // A duration of about zero gives 0, since fmod by zero is NaN.
    return std::fabs(duration) <= 1e-6 ? 0.0 : std::fmod(advanced, duration);
}
} // namespace

// A time set since the last advance stands for this one: after SetTime(5), AdvanceTime(0.5) leaves
// 5 and the next one gives 5.5. The looped and held flags are cleared first, so they describe the
// latest advance alone.
void Playable::AdvanceTime(double delta)
{
    SetFlag(kPlayableLooped | kPlayableHeldAtEnd, false);
    const bool timeWasSet = HasFlag(kPlayableTimeWasSet);
    if (!timeWasSet)
    {
        previousTime = time;
        if (timeWrapMode == kTimeWrapClamp)
        {
            time = std::min(time + delta, duration);
            // min returns the duration itself once it is reached, so the difference is then
            // exactly 0. Unlike the held flag, this one stays until SendGraphStart clears it.
            if (std::fabs(time - duration) <= 1e-30)
                SetFlag(kPlayableReachedDuration, true);
        }
        else
        {
            const double wrapped = WrapTime(timeWrapMode, time, delta, duration);
            // Landing at or before the old time counts as a loop, such as 1.75 to 0.25, or a delta
            // of exactly one duration.
            SetFlag(kPlayableLooped, timeWrapMode == kTimeWrapLoop && wrapped <= time);
            SetFlag(kPlayableHeldAtEnd, timeWrapMode == kTimeWrapHold && wrapped == duration);
            time = wrapped;
        }
    }
    SetFlag(kPlayableAdvancedNormally, !timeWasSet);
    SetFlag(kPlayableTimeWasSet, false);
}

bool Playable::ConnectInput(Playable* source, int32_t inputPort, int32_t sourceOutputPort)
{
    const int32_t port = sourceOutputPort == -1 ? 0 : sourceOutputPort;
    if (inputPort >= 0)
    {
        if (inputPort >= GetInputCount())
            return false;
        // The port keeps its weight, which is 0 after SetInputCount until SetInputWeight changes
        // it; a source already there is replaced.
        connections->inputs[inputPort].source = source;
        connections->inputs[inputPort].sourceOutputPort = port;
    }
    else if (inputPort == -1)
    {
        if (connections->inputs.size() + 1 >= connections->inputs.capacity())
            connections = GrowConnectionBuffer(connections);
        connections->inputs.push_back(PlayableInput{1.0f, source, port});
    }
    else
    {
        return false;
    }
    SetFlag(kPlayableConnectionsChanged, true);
    return true;
}

bool Playable::ConnectOutput(Playable* target, int32_t outputPort)
{
    const int32_t port = outputPort == -1 ? 0 : outputPort;
    if (port < 0 || port >= GetOutputCount())
    {
        ErrorString("attempting to explicitely set an output connection to a non-existing port");
        return false;
    }
    if (connections->outputs[port] != nullptr)
    {
        ErrorString(FormatString("Cannot connect output %d, it is already connected, the tree topology will be "
                                 "invalid. Disconnect it first",
                                 port)
                        .c_str());
        return false;
    }
    connections->outputs[port] = target;
    SetFlag(kPlayableConnectionsChanged, true);
    return true;
}

void Playable::DisconnectInput(int32_t index)
{
    if (index < 0 || index >= GetInputCount())
    {
        ErrorString(FormatString("Attempt to disconnect invalid input (%d)", index).c_str());
        return;
    }
    // The slot stays, so later inputs keep their index; its weight goes back to 1.
    connections->inputs[index] = PlayableInput{1.0f, nullptr, -1};
    SetFlag(kPlayableConnectionsChanged, true);
}

void Playable::DisconnectOutput(int32_t index)
{
    if (index < 0 || index >= GetOutputCount())
    {
        ErrorString(FormatString("Attempt to disconnect invalid output (%d)", index).c_str());
        return;
    }
    connections->outputs[index] = nullptr;
    SetFlag(kPlayableConnectionsChanged, true);
}

HPlayable Playable::GetHandle()
{
    HandleNode* node = TakeHandleNode(HandleNodePoolKind::Playables, handleNode, this);
    return {node, static_cast<uint32_t>(node->version)};
}

void Playable::SendGraphStart()
{
    if (!HasFlag(kPlayableGraphStartSent))
    {
        InvokeScriptCallback(*this, kScriptOnGraphStart);
        SetFlag(kPlayableGraphStartSent, true);
        // The reached-duration flag goes too, so that a restarted graph can report its end anew.
        SetFlag(kPlayableGraphStopSent | kPlayableReachedDuration, false);
    }
}

void Playable::SendGraphStop()
{
    // Nothing is sent before the first start, and the call in Destroy stays silent when the stop
    // was already delivered.
    if (HasFlag(kPlayableGraphStartSent) && !HasFlag(kPlayableGraphStopSent))
    {
        InvokeScriptCallback(*this, kScriptOnGraphStop);
        SetFlag(kPlayableGraphStartSent, false);
        SetFlag(kPlayableGraphStopSent, true);
    }
}
