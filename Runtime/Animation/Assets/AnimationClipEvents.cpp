// The window scan of a clip's events: which events one evaluation passed, loop cycles included.
#include "Runtime/Animation/Assets/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// Loop repetitions the window reaches: one more than the whole cycles before "to" on a looping
// clip, else one.
int64_t RepetitionCount(float to, float duration, bool looping)
{
    if (!(to >= duration) || duration == 0.0f || !looping)
        return 1;
    const double cycles = std::floor(static_cast<double>(to) / duration) + 1.0;
    return cycles < 9.0e18 ? static_cast<int64_t>(cycles) : INT64_MAX;
}

// The first repetition that can hold an event at or after bound: every earlier one ends (at its
// latest event) more than a cycle before it. Results are those of a scan from repetition 0.
int64_t FirstRepetitionReaching(float bound, float duration, float lastEventTime)
{
    if (duration <= 0.0f)
        return 0;
    const double before = std::floor((static_cast<double>(bound) - lastEventTime) / duration) - 1.0;
    return before > 0.0 ? static_cast<int64_t>(std::min(before, 9.0e18)) : 0;
}
} // namespace

void AnimationClip::FireAnimationEvents(const AnimationClipEventWindow& window, AnimationEventSink sink,
                                        Object* receiver)
{
    const float from = window.from;
    const float to = window.to;
    if (to == from || m_Events.empty())
        return;
    const bool forward = to > from;
    if (forward && window.speed < 0.0f)
        return;
    const float duration = GetDuration();
    const int64_t repetitions = RepetitionCount(to, duration, IsLooping());
    if (repetitions < 1)
        return;
    float lastEventTime = m_Events[0].time;
    for (const AnimationEvent& event : m_Events)
        lastEventTime = std::max(lastEventTime, event.time);
    auto fire = [&](AnimationEvent& event) { sink(event, receiver, nullptr, &window.stateInfo, &window.clipInfo); };

    const int64_t first = FirstRepetitionReaching(forward ? from : to, duration, lastEventTime);
    for (int64_t i = std::min(first, repetitions - 1); i < repetitions; ++i)
    {
        const float offset = static_cast<float>(static_cast<double>(duration) * static_cast<double>(i));
        if (forward)
        {
            const bool lastOfSeveral = repetitions >= 2 && i == repetitions - 1;
            for (AnimationEvent& event : m_Events)
            {
                const float t = offset + event.time;
                if (t > to)
                    break;
                if (lastOfSeveral && event.time == 0.0f && !window.fireEventsAtZeroInLastLoop)
                    continue;
                if (from < t)
                    fire(event);
            }
        }
        else
        {
            for (size_t k = m_Events.size(); k > 0; --k)
            {
                AnimationEvent& event = m_Events[k - 1];
                const float t = offset + event.time;
                if (to <= t && t < from)
                    fire(event);
                if (t <= to)
                    break;
            }
        }
    }
}
