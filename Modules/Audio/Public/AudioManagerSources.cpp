// The audio manager's source lists: the active sources it updates and the scheduled ones it
// starts at its next update.
#include "Modules/Audio/Public/AudioKitReport.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Platform/FMOD/FMODChannel.h"
#include "Platform/FMOD/FMODSystem.h"
#include "Runtime/Primitives/VorunAssert.h"

#include <algorithm>

namespace
{
// Holds sources in separate lists: active ones are updated on each pass, scheduled ones wait for
// StartScheduledSources, which gives them a start delay if they need one and makes them active.
// RemoveSource takes a source out of both and out of a pass in progress. Sources that own channel
// groups are tracked apart from these, and CloseSystem walks that list to release their kit
// objects.
constexpr const char* kAudioManagerSourcesSource = "Modules/Audio/Public/AudioManager";

bool Contains(const std::vector<AudioSource*>& sources, const AudioSource* source)
{
    return std::find(sources.begin(), sources.end(), source) != sources.end();
}

// Removes every match and keeps the order of the rest. A source that isn't listed changes nothing.
void Erase(std::vector<AudioSource*>& sources, const AudioSource* source)
{
    sources.erase(std::remove(sources.begin(), sources.end(), source), sources.end());
}
} // namespace

void AudioManager::AddActiveSource(AudioSource* source)
{
    VORUN_ASSERT_MAIN_THREAD();
    if (!Contains(m_ActiveSources, source))
        m_ActiveSources.push_back(source);
}

void AudioManager::RemoveSource(AudioSource* source)
{
    VORUN_ASSERT_MAIN_THREAD();
    // A source that leaves during the sources' update is not updated after that.
    std::replace(m_UpdatingSources.begin(), m_UpdatingSources.end(), source, static_cast<AudioSource*>(nullptr));
    Erase(m_ActiveSources, source);
    Erase(m_ScheduledSources, source);
}

// A positive time is a point on the clock in seconds, a negative one a delay from the start pass,
// and 0 means no delay. Scheduling again replaces the time and moves the source to the end.
void AudioManager::ScheduleSource(AudioSource* source, double time)
{
    VORUN_ASSERT_MAIN_THREAD();
    source->SetScheduledTime(time);
    Erase(m_ScheduledSources, source);
    m_ScheduledSources.push_back(source);
}

// Erasing first keeps a source listed at most once, however often its groups are reported.
void AudioManager::TrackSourceGroups(AudioSource* source, bool hasGroups)
{
    Erase(m_SourcesWithGroups, source);
    if (hasGroups)
        m_SourcesWithGroups.push_back(source);
}

void AudioManager::UnscheduleSource(AudioSource* source)
{
    VORUN_ASSERT_MAIN_THREAD();
    Erase(m_ScheduledSources, source);
}

bool AudioManager::IsSourceActive(const AudioSource* source) const { return Contains(m_ActiveSources, source); }

bool AudioManager::IsSourceScheduled(const AudioSource* source) const { return Contains(m_ScheduledSources, source); }

void AudioManager::StartScheduledSources()
{
    // Read once, so sources with equal relative delays in one pass get the same start.
    const uint64_t now = GetDSPClock();
    std::vector<AudioSource*> scheduled;
    // Sources scheduled while this loop runs go into the emptied member list and wait for the next
    // pass.
    scheduled.swap(m_ScheduledSources);
    for (AudioSource* source : scheduled)
    {
        const double time = source->GetScheduledTime();
        if (time != 0.0)
        {
            const double rate = GetOutputSampleRate();
            // At 48000 Hz, a time of 2.0 gives 96000 plus the paused total, and a time of -0.5
            // with the clock at 96000 gives 96000 + 24000 = 120000.
            const uint64_t start =
                time > 0.0 ? uint64_t(time * rate) + m_PausedClockTotal : now + uint64_t(-time * rate);
            if (SoundChannelInstance* channel = source->GetChannel().Get())
            {
                // The kit takes the 64-bit start clock as two 32-bit halves, high half first.
                VORUN_FMOD_CHECK(
                    kAudioManagerSourcesSource,
                    channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, uint32_t(start >> 32), uint32_t(start)),
                    "channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, Vorun_HiWord(startTime), "
                    "Vorun_LoWord(startTime))");
                source->SetHasStartDelay(true);
            }
        }
        AddActiveSource(source);
        // Comes after setDelay, so the delay is already on the channel when the pause state is
        // worked out.
        source->UpdatePauseState();
    }
}

void AudioManager::UpdateSources(void (AudioSource::*update)())
{
    // A source may leave the list from its update (or another's): RemoveSource clears its entry
    // here, which costs one pass per removal instead of a search per source.
    m_UpdatingSources.assign(m_ActiveSources.begin(), m_ActiveSources.end());
    // Walks a copy, so a source activated during the pass waits for the next one. Null entries are
    // those RemoveSource cleared.
    for (size_t i = 0; i < m_UpdatingSources.size(); ++i)
        if (AudioSource* source = m_UpdatingSources[i])
            (source->*update)();
    // Outside a pass the list is empty, so RemoveSource finds nothing to clear and no source
    // pointers linger.
    m_UpdatingSources.clear();
}
