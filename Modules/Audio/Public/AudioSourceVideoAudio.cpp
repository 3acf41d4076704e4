/*
 * Plays a sample provider's audio through a custom FMOD DSP whose channel belongs to the audio
 * source. Creating a track acquires the provider, starts the DSP paused, wraps its FMOD channel
 * and then applies the source's groups, filters and parameters. From then on the mixer thread
 * pulls samples through the read callback, which finds the track record in the DSP's user data.
 * Because of that sharing, teardown stops the channel and releases the DSP before the record is
 * handed over for freeing.
 */
#include "Modules/Audio/Public/AudioSource.h"

#include "Modules/Audio/Public/AudioKitReport.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Platform/FMOD/FMODChannel.h"
#include "Platform/FMOD/FMODDSP.h"
#include "Platform/FMOD/FMODSystem.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace
{
constexpr const char* kAudioSourceVideoAudioSource = "Modules/Audio/Public/AudioSource";
// Loop, 3D and software mixing: the source's parameters pan and attenuate the track.
constexpr FMOD_MODE kVideoAudioMode = 0x52;

// Mixer thread: touches only the track's provider.
FMOD_RESULT ReadVideoAudio(FMOD_DSP_STATE* state, float*, float* out, unsigned int length, int, int outchannels)
{
    // The user data is the track record that StartVideoAudioTrack put in the DSP description.
    void* data = nullptr;
    reinterpret_cast<FMOD::DSP*>(state->instance)->getUserData(&data);
    const auto* track = static_cast<const VideoAudioData*>(data);
    if (!track || !track->m_SampleProvider)
        return FMOD_ERR_INVALID_HANDLE;
    // The buffer is interleaved, so the provider is asked for floats, not frames: 1024 frames at 2
    // channels is 2048.
    const uint32_t samples = length * uint32_t(outchannels);
    const uint32_t frames = track->m_SampleProvider->ConsumeSampleFrames(out, samples);
    // A provider that runs short leaves the rest of the buffer unwritten, so it is filled with
    // silence. With 1000 of 1024 stereo frames delivered, floats 2000 to 2047 become zero.
    std::fill(out + size_t(frames) * size_t(outchannels), out + samples, 0.0f);
    return FMOD_OK;
}

void FreeVideoAudioData(void* data) { DeleteWithLabel(static_cast<VideoAudioData*>(data), kMemAudio); }
} // namespace

// Returns null when audio is not running, the provider cannot be acquired or the DSP cannot be
// played. A started track is kept in m_VideoAudioTracks, and the caller gets the same pointer.
VideoAudioData* AudioSource::CreateVideoAudioTrack(uint32_t providerId)
{
    if (!IsAudioRunning())
        return nullptr;
    SetupGroups();
    auto* track = VORUN_NEW(VideoAudioData, kMemAudio)();
    // The order matters: StartVideoAudioTrack dereferences the provider, so it may run only after
    // Acquire succeeds. Either failure leaves a partly filled record, which DestroyVideoAudioTrack
    // accepts.
    if (!AudioSampleProvider::Acquire(providerId, track->m_SampleProvider) || !StartVideoAudioTrack(*track))
    {
        DestroyVideoAudioTrack(track);
        return nullptr;
    }
    m_VideoAudioTracks.push_back(track);
    GetAudioManager().TrackSourceGroups(this, true);
    SoundChannelInstance& channel = *track->m_Channel.Get();
    channel.setChannelGroup(m_DryGroup);
    ApplyFilters();
    ApplyProperties();
    PushParameters(channel);
    CopyMatrices();
    GetAudioManager().AddActiveSource(this);
    return track;
}

bool AudioSource::StartVideoAudioTrack(VideoAudioData& track)
{
    FMOD::System* system = GetAudioManager().GetFMODSystem();
    const AudioSampleProvider& provider = *track.m_SampleProvider;
    FMOD_DSP_DESCRIPTION description = {};
    std::snprintf(description.name, sizeof(description.name), "Video Audio");
    description.channels = provider.GetChannelCount();
    description.read = &ReadVideoAudio;
    // The DSP keeps this address, so the record must neither move nor be freed while the mixer can
    // still call the read callback.
    description.userdata = &track;
    if (!VORUN_FMOD_CHECK(kAudioSourceVideoAudioSource, system->createDSP(&description, &track.m_Dsp),
                          "GetAudioManager().GetFMODSystem()->createDSP(&desc, &m_Dsp)"))
    {
        track.m_Dsp = nullptr;
        return false;
    }
    FMOD::Channel* kitChannel = nullptr;
    // Started paused, so that the mode and frequency are in place before anything is heard;
    // SetPaused(false) below lets it run. On failure m_Dsp stays set, and the caller's cleanup
    // releases it.
    if (!VORUN_FMOD_CHECK(kAudioSourceVideoAudioSource,
                          system->playDSP(FMOD_CHANNEL_FREE, track.m_Dsp, true, &kitChannel),
                          "GetAudioManager().GetFMODSystem()->playDSP(FMOD_CHANNEL_FREE, m_Dsp, true, &channel)"))
        return false;
    VORUN_FMOD_CHECK(kAudioSourceVideoAudioSource, kitChannel->setMode(kVideoAudioMode), "channel->setMode(0x52)");
    // The channel runs at the provider's own rate and FMOD resamples it to the output rate. A
    // failure here or in setMode is reported but does not fail the track.
    VORUN_FMOD_CHECK(kAudioSourceVideoAudioSource, kitChannel->setFrequency(float(provider.GetSampleRate())),
                     "channel->setFrequency(m_SampleProvider->GetSampleRate())");
    track.m_Channel = SoundChannel::Create(SoundHandle(), true);
    SoundChannelInstance* channel = track.m_Channel.Get();
    channel->SetFMODChannel(kitChannel);
    channel->SetPaused(false);
    return true;
}

// Leaves m_VideoAudioTracks alone, so a listed track has to be taken off the list by the caller.
// The pointer must not be used afterwards.
void AudioSource::DestroyVideoAudioTrack(VideoAudioData* track)
{
    // The channel is null when starting failed before one was created.
    if (SoundChannelInstance* channel = track->m_Channel.Get())
        channel->Stop();
    track->m_Channel = SoundChannel();
    if (FMOD::DSP* dsp = std::exchange(track->m_Dsp, nullptr))
        VORUN_FMOD_CHECK(kAudioSourceVideoAudioSource, dsp->release(), "m_Dsp->release()");
    // The mixer may read the record until the kit's next update.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RetireAfterMix(&FreeVideoAudioData, track);
    else
        FreeVideoAudioData(track);
}

void AudioSource::DestroyVideoAudioTracks()
{
    // The member list is emptied first, so it holds no pointer to a record that is being
    // destroyed.
    std::vector<VideoAudioData*> tracks;
    tracks.swap(m_VideoAudioTracks);
    for (VideoAudioData* track : tracks)
        DestroyVideoAudioTrack(track);
}
