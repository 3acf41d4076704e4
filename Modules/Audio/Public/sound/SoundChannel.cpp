/*
 * Wraps one playing sound around an FMOD channel that may arrive later than the settings made for
 * it. Most setters store their value in m_Buffer and go through Send(), which either calls FMOD at
 * once or marks the value as pending. SetFMODChannel() binds the channel and replays what is
 * pending through ApplyBufferedParameters(). Volume, pitch and pause are kept in members instead
 * and are recomputed from them. An instance ends in Stop() when it has no channel, otherwise in
 * FMOD's end callback, and many entry points check for the sound main thread.
 */
#include "Modules/Audio/Public/sound/SoundChannel.h"

#include "Modules/Audio/Public/AudioKitReport.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioPluginHost.h"
#include "Platform/FMOD/FMODChannel.h"
#include "Platform/FMOD/FMODDSP.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
constexpr const char* kSoundChannelSource = "Modules/Audio/Public/sound/SoundChannel";

FMOD_VECTOR ToKit(const Vector3f& v) { return FMOD_VECTOR{v.x, v.y, v.z}; }
Vector3f FromKit(const FMOD_VECTOR& v) { return Vector3f(v.x, v.y, v.z); }

// The casts are needed because | and ~ promote uint8_t to int. Clearing 4 from 5 leaves 1, and the
// other flags are untouched.
void SetFlag(uint8_t& flags, uint8_t flag, bool on)
{
    flags = on ? static_cast<uint8_t>(flags | flag) : static_cast<uint8_t>(flags & ~flag);
}
} // namespace

template <> const char* SoundUserDataGeneric::GetUserDataString<SoundChannelInstance>()
{
    return "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundChannelInstance]";
}

// The caller gets a handle built from the weak data, not ownership of the instance. The instance
// deletes itself later, through Stop() or the end callback.
SoundChannel SoundChannel::Create(SoundHandle sound, bool paused)
{
    auto* instance = VORUN_NEW(SoundChannelInstance, kMemAudio)(sound, paused);
    return SoundChannel(instance->GetWeakData());
}

SoundChannelInstance::SoundChannelInstance(SoundHandle sound, bool paused)
    : m_Sound(sound), m_Paused(paused),
      m_WeakData(VORUN_NEW(WeakPtr<SoundChannelInstance>::SharedData, kMemAudio)(this, kMemAudio))
{
    CheckSoundMainThread("SoundChannelInstance::SoundChannelInstance(SoundHandle, bool)");
    // m_UserData is what SetFMODChannel() hands to FMOD, and the callback finds its way back to
    // this instance through it.
    m_UserData.Set(this);
    GetSoundManager().m_Channels.PushBack(m_ManagerNode);
}

SoundChannelInstance::~SoundChannelInstance()
{
    CheckSoundMainThread("SoundChannelInstance::~SoundChannelInstance()");
    // Stop() may already have released the effect, in which case this does nothing.
    ReleaseSpatializer();
    m_InstanceChannelNode.RemoveFromList();
    m_PendingNode.RemoveFromList();
    m_ManagerNode.RemoveFromList();
    // The target is cleared before the reference is dropped, because handles can still share this
    // data after the instance is gone.
    m_WeakData->ClearTarget();
    m_WeakData->Release();
    // m_Sound goes last: dropping it may dispose the sound.
}

// Keeps the pending bits in line with where a value goes. With a channel the value is about to be
// sent, so its bits are cleared. Without one they are set together with kBufferPending, which
// ParameterBuffer::Apply() tests before it looks at any other bit.
void SoundChannelInstance::MarkPending(uint32_t bits)
{
    if (m_FMODChannel)
        m_Buffer.pending &= ~bits;
    else
        m_Buffer.pending |= bits | ParameterBuffer::kBufferPending;
}

// Common tail of the setters, which store their value before calling it. Without a channel it
// answers FMOD_OK, meaning only that the value is buffered. With a channel it runs the call,
// reports the result under the caller's line and text, and returns it.
template <typename Call> FMOD_RESULT SoundChannelInstance::Send(uint32_t bits, Call&& call, int line, const char* text)
{
    MarkPending(bits);
    if (!m_FMODChannel)
        return FMOD_OK;
    const FMOD_RESULT result = call(m_FMODChannel);
    ReportFMODResult(result, kSoundChannelSource, line, text);
    return result;
}

// Binds the channel, or unbinds it when given null; after that the setters buffer again. The order
// of the steps matters, since the last one relies on the base frequency read before it.
void SoundChannelInstance::SetFMODChannel(FMOD::Channel* channel)
{
    CheckSoundMainThread("void SoundChannelInstance::SetFMODChannel(FMOD::Channel *)");
    m_FMODChannel = channel;
    if (!channel)
        return;
    // AttachSpatializer() may have run before there was a channel; the effect it made is inserted
    // here.
    if (m_SpatializerEffect)
        VORUN_FMOD_CHECK(kSoundChannelSource, channel->addDSP(m_SpatializerEffect, nullptr),
                         "fmodchannel->addDSP(m_SpatializerEffect, NULL)");
    // The user data is set before the callback, so that the callback can find the owner as soon as
    // it is able to fire.
    VORUN_FMOD_CHECK(kSoundChannelSource, channel->setUserData(&m_UserData), "fmodchannel->setUserData(&m_UserData)");
    VORUN_FMOD_CHECK(kSoundChannelSource, channel->setCallback(FMODChannelCallback),
                     "fmodchannel->setCallback(FMODChannelCallback)");
    // UpdatePitch() multiplies by this value, so it must be read before ApplyBufferedParameters()
    // changes the frequency.
    VORUN_FMOD_CHECK(kSoundChannelSource, channel->getFrequency(&m_BaseFrequency),
                     "fmodchannel->getFrequency(&m_BaseFrequency)");
    ApplyBufferedParameters();
}

void SoundChannelInstance::ApplyBufferedParameters()
{
    CheckSoundMainThread("void SoundChannelInstance::ApplyBufferedParameters()");
    if (!m_FMODChannel)
        return;
    m_Buffer.Apply(m_FMODChannel);
    UpdateVolume();
    UpdatePitch();
    // Comes last, so that a channel handed over paused starts to sound only after its position,
    // volume and pitch are in place.
    UpdatePauseState();
}

// Sends the values whose bits are pending and clears those bits. Values that were never set are
// left alone, so the channel keeps its own defaults for them.
void SoundChannelInstance::ParameterBuffer::Apply(FMOD::Channel* channel)
{
    if ((pending & kBufferPending) == 0)
        return;
    pending &= ~kBufferPending;
    // The FMOD call is written as an argument, so it has already run when the body reports its
    // result. The bits are cleared whatever that result is.
    auto send = [&](uint32_t bits, FMOD_RESULT result, const char* text)
    {
        ReportFMODResult(result, kSoundChannelSource, __LINE__, text);
        pending &= ~bits;
    };
    if (pending & kMute)
        send(kMute, channel->setMute(mute), "m_FMODChannel->setMute(mute)");
    if (pending & kLoop)
        send(kLoop, channel->setMode(loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF),
             "m_FMODChannel->setMode(loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF)");
    if (pending & kPositionPCM)
        send(kPositionPCM, channel->setPosition(positionPCM, FMOD_TIMEUNIT_PCM),
             "m_FMODChannel->setPosition(positionPCM, FMOD_TIMEUNIT_PCM)");
    if (pending & kChannelGroup)
        send(kChannelGroup, channel->setChannelGroup(channelGroup), "m_FMODChannel->setChannelGroup(channelGroup)");
    if (pending & kPriority)
        send(kPriority, channel->setPriority(priority), "m_FMODChannel->setPriority(priority)");
    if (pending & kReverbProperties)
        send(kReverbProperties, channel->setReverbProperties(&reverbProperties),
             "m_FMODChannel->setReverbProperties(&reverbProperties)");
    for (int type = 1; type <= 3; ++type)
    {
        // Each delay type has its own pair of bits, found by shifting. setDelay() marks both
        // halves together, so testing the high bit is enough: for type 2 this tests kDelayHigh <<
        // 2 and then clears both bits shifted by 2.
        if (pending & (kDelayHigh << type))
            send((kDelayHigh | kDelayLow) << type,
                 channel->setDelay(static_cast<FMOD_DELAYTYPE>(type), delayHigh[type], delayLow[type]),
                 "m_FMODChannel->setDelay(type, delayhi, delaylo)");
    }
    if (pending & kPan)
        send(kPan, channel->setPan(pan), "m_FMODChannel->setPan(pan)");
    if (pending & kPosition)
    {
        // FMOD reads its own vector type through pointers, so the converted copies are locals that
        // live until the call returns.
        const FMOD_VECTOR kitPosition = ToKit(position);
        const FMOD_VECTOR kitVelocity = ToKit(velocity);
        send(kPosition | kVelocity, channel->set3DAttributes(&kitPosition, &kitVelocity),
             "m_FMODChannel->set3DAttributes(&position, &velocity)");
    }
    if (pending & kMinMaxDistance)
        send(kMinMaxDistance, channel->set3DMinMaxDistance(minDistance, maxDistance),
             "m_FMODChannel->set3DMinMaxDistance(minDistance, maxDistance)");
    if (pending & kPanLevel3D)
        send(kPanLevel3D, channel->set3DPanLevel(panLevel3D), "m_FMODChannel->set3DPanLevel(panLevel3D)");
    if (pending & kSpread3D)
        send(kSpread3D, channel->set3DSpread(spread3D), "m_FMODChannel->set3DSpread(spread3D)");
}

// The factors are stored separately and multiplied anew each time, so changing one never disturbs
// the others. Attenuation 0.5 and source volume 0.8 give 0.4; with the one-shot flag set and a
// scale of 0.5 the result is 0.2.
void SoundChannelInstance::UpdateVolume()
{
    if (!m_FMODChannel)
        return;
    float mixVolume = m_SpatialAttenuation * m_SourceVolume;
    if (m_Flags & kFlagApplyOneShotScale)
        mixVolume *= m_OneShotScale;
    VORUN_FMOD_CHECK(kSoundChannelSource, m_FMODChannel->setVolume(mixVolume), "m_FMODChannel->setVolume(mixVolume)");
}

// Works from the base frequency rather than the current one, so repeated calls do not accumulate.
// A base of 44100 with pitch 1.5 and Doppler pitch 1 gives 66150.
void SoundChannelInstance::UpdatePitch()
{
    if (!m_FMODChannel)
        return;
    VORUN_FMOD_CHECK(kSoundChannelSource, m_FMODChannel->setFrequency(m_Pitch * m_DopplerPitch * m_BaseFrequency),
                     "m_FMODChannel->setFrequency(m_Pitch * m_DopplerPitch * m_BaseFrequency)");
}

void SoundChannelInstance::UpdatePauseState()
{
    if (!m_FMODChannel)
        return;
    VORUN_FMOD_CHECK(kSoundChannelSource, m_FMODChannel->setPaused(m_Paused), "m_FMODChannel->setPaused(paused)");
}

// Volume, pitch and pause need no pending bit. Without a channel the member is stored and the
// update returns at once; ApplyBufferedParameters() sends the current value when a channel
// arrives.
void SoundChannelInstance::SetSourceVolume(float volume)
{
    m_SourceVolume = volume;
    UpdateVolume();
}

// The scale is stored even when apply is false, but then UpdateVolume() leaves it out of the
// product.
void SoundChannelInstance::SetOneShotScale(float scale, bool apply)
{
    m_OneShotScale = scale;
    SetFlag(m_Flags, kFlagApplyOneShotScale, apply);
    UpdateVolume();
}

// Only records the flag; nothing is sent to the channel.
void SoundChannelInstance::SetSpatializedBySource(bool spatialized)
{
    SetFlag(m_Flags, kFlagSpatializedBySource, spatialized);
}

void SoundChannelInstance::SetSpatialAttenuation(float attenuation)
{
    m_SpatialAttenuation = attenuation;
    UpdateVolume();
}

void SoundChannelInstance::SetPitch(float pitch)
{
    m_Pitch = pitch;
    UpdatePitch();
}

void SoundChannelInstance::SetDopplerPitch(float pitch)
{
    m_DopplerPitch = pitch;
    UpdatePitch();
}

void SoundChannelInstance::SetPaused(bool paused)
{
    m_Paused = paused;
    UpdatePauseState();
}

// Retries a seek that SetPositionPCM() could not finish because the stream was not ready. The bit
// is cleared only on FMOD_OK, so the next call tries again, and failed attempts are not reported.
void SoundChannelInstance::Update()
{
    if (m_FMODChannel && (m_Buffer.pending & ParameterBuffer::kPositionPCM) &&
        m_FMODChannel->setPosition(m_Buffer.positionPCM, FMOD_TIMEUNIT_PCM) == FMOD_OK)
        m_Buffer.pending &= ~ParameterBuffer::kPositionPCM;
}

// Ends the instance, so the caller must not use a raw pointer to it afterwards. A second call
// while the first stop is under way returns at the flag.
void SoundChannelInstance::Stop()
{
    CheckSoundMainThread("void SoundChannelInstance::Stop()");
    if (m_KitChannelStopped)
        return;
    ReleaseSpatializer();
    if (!m_FMODChannel)
    {
        // Without a channel no end callback will come, so the instance has to be deleted here.
        DeleteWithLabel(this, kMemAudio);
        return;
    }
    // Set before stop(), because FMOD can run the end callback inside that call and the callback
    // deletes this instance. No member may be touched after stop().
    m_KitChannelStopped = true;
    VORUN_FMOD_CHECK(kSoundChannelSource, m_FMODChannel->stop(), "m_FMODChannel->stop()");
}

// FMOD passes only the channel, so the owner is looked up through the user data. Events other than
// the end of the channel are ignored, as is a channel whose user data is already null.
FMOD_RESULT SoundChannelInstance::FMODChannelCallback(FMOD_CHANNEL* kitChannel, FMOD_CHANNEL_CALLBACKTYPE type, void*,
                                                      void*)
{
    auto* channel = reinterpret_cast<FMOD::Channel*>(kitChannel);
    SoundUserDataGeneric* userData = nullptr;
    VORUN_FMOD_CHECK(kSoundChannelSource, channel->getUserData(reinterpret_cast<void**>(&userData)),
                     "fmodchannel->getUserData((void**)&userData)");
    SoundChannelInstance* owner = userData ? userData->GetOwner<SoundChannelInstance>() : nullptr;
    if (type == FMOD_CHANNEL_CALLBACKTYPE_END && owner)
    {
        // The user data points into the owner, so it is detached from the channel before the owner
        // is deleted.
        VORUN_FMOD_CHECK(kSoundChannelSource, channel->setUserData(nullptr), "fmodchannel->setUserData(NULL)");
        VORUN_DELETE(owner, kMemAudio);
    }
    return FMOD_OK;
}

// ---- setters: stored first, sent while a kit channel exists

FMOD_RESULT SoundChannelInstance::set3DAttributes(const FMOD_VECTOR* position, const FMOD_VECTOR* velocity)
{
    CheckSoundMainThread("FMOD_RESULT SoundChannelInstance::set3DAttributes(const FMOD_VECTOR *, const FMOD_VECTOR *)");
    uint32_t bits = 0;
    // A null vector means "leave unchanged": its stored value and its bit stay as they are. With a
    // channel the original pointers are passed on, and FMOD ignores a null one in the same way.
    if (position)
    {
        m_Buffer.position = FromKit(*position);
        bits |= ParameterBuffer::kPosition;
    }
    if (velocity)
    {
        m_Buffer.velocity = FromKit(*velocity);
        bits |= ParameterBuffer::kVelocity;
    }
    return Send(
        bits, [&](FMOD::Channel* kit) { return kit->set3DAttributes(position, velocity); }, __LINE__,
        "m_FMODChannel->set3DAttributes(pos, vel)");
}

FMOD_RESULT SoundChannelInstance::set3DMinMaxDistance(float minDistance, float maxDistance)
{
    CheckSoundMainThread("FMOD_RESULT SoundChannelInstance::set3DMinMaxDistance(float, float)");
    // The buffer keeps the distances as given; the clamped pair is used for the direct call below.
    m_Buffer.minDistance = minDistance;
    m_Buffer.maxDistance = maxDistance;
    // std::max with the NaN second keeps 0.
    const float clampedMin = std::max(0.0f, minDistance);
    // Keeps the maximum from falling below the minimum: (5, 2) is sent as (5, 5), and (-3, 10) as
    // (0, 10).
    const float clampedMax = std::max(maxDistance, clampedMin);
    return Send(
        ParameterBuffer::kMinMaxDistance,
        [&](FMOD::Channel* kit) { return kit->set3DMinMaxDistance(clampedMin, clampedMax); }, __LINE__,
        "m_FMODChannel->set3DMinMaxDistance(minDistance, maxDistance)");
}

FMOD_RESULT SoundChannelInstance::set3DPanLevel(float level)
{
    CheckSoundMainThread("FMOD_RESULT SoundChannelInstance::set3DPanLevel(float)");
    m_Buffer.panLevel3D = level;
    return Send(
        ParameterBuffer::kPanLevel3D,
        [&](FMOD::Channel* kit) { return kit->set3DPanLevel(std::clamp(level, 0.0f, 1.0f)); }, __LINE__,
        "m_FMODChannel->set3DPanLevel(level)");
}

FMOD_RESULT SoundChannelInstance::set3DSpread(float angle)
{
    CheckSoundMainThread("FMOD_RESULT SoundChannelInstance::set3DSpread(float)");
    m_Buffer.spread3D = angle;
    return Send(
        ParameterBuffer::kSpread3D,
        [&](FMOD::Channel* kit) { return kit->set3DSpread(std::clamp(angle, 0.0f, 360.0f)); }, __LINE__,
        "m_FMODChannel->set3DSpread(angle)");
}

FMOD_RESULT SoundChannelInstance::setChannelGroup(FMOD::ChannelGroup* group)
{
    CheckSoundMainThread("FMOD_RESULT SoundChannelInstance::setChannelGroup(FMOD::ChannelGroup *)");
    // Only the pointer is stored, so a group set before the channel exists must still be alive
    // when the buffer is applied.
    m_Buffer.channelGroup = group;
    return Send(
        ParameterBuffer::kChannelGroup, [&](FMOD::Channel* kit) { return kit->setChannelGroup(group); }, __LINE__,
        "m_FMODChannel->setChannelGroup(channelGroup)");
}

FMOD_RESULT SoundChannelInstance::setDelay(FMOD_DELAYTYPE type, unsigned int high, unsigned int low)
{
    CheckSoundMainThread("FMOD_RESULT SoundChannelInstance::setDelay(FMOD_DELAYTYPE, unsigned int, unsigned int)");
    // The type is both an array index and a shift count below, so it must be checked before either
    // use.
    if (type < 0 || type > 3)
        return FMOD_ERR_INVALID_PARAM;
    m_Buffer.delayHigh[type] = high;
    m_Buffer.delayLow[type] = low;
    return Send((ParameterBuffer::kDelayHigh | ParameterBuffer::kDelayLow) << type,
                [&](FMOD::Channel* kit) { return kit->setDelay(type, high, low); }, __LINE__,
                "m_FMODChannel->setDelay(delaytype, delayhi, delaylo)");
}

FMOD_RESULT SoundChannelInstance::setMute(bool mute)
{
    CheckSoundMainThread("FMOD_RESULT SoundChannelInstance::setMute(bool)");
    m_Buffer.mute = mute;
    return Send(
        ParameterBuffer::kMute, [&](FMOD::Channel* kit) { return kit->setMute(mute); }, __LINE__,
        "m_FMODChannel->setMute(mute)");
}

FMOD_RESULT SoundChannelInstance::setPan(float pan)
{
    CheckSoundMainThread("FMOD_RESULT SoundChannelInstance::setPan(float)");
    m_Buffer.pan = pan;
    return Send(
        ParameterBuffer::kPan, [&](FMOD::Channel* kit) { return kit->setPan(pan); }, __LINE__,
        "m_FMODChannel->setPan(pan)");
}

FMOD_RESULT SoundChannelInstance::setPriority(int priority)
{
    CheckSoundMainThread("FMOD_RESULT SoundChannelInstance::setPriority(int)");
    m_Buffer.priority = priority;
    return Send(
        ParameterBuffer::kPriority, [&](FMOD::Channel* kit) { return kit->setPriority(priority); }, __LINE__,
        "m_FMODChannel->setPriority(priority)");
}

FMOD_RESULT SoundChannelInstance::setReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* properties)
{
    CheckSoundMainThread("FMOD_RESULT SoundChannelInstance::setReverbProperties(FMOD_REVERB_CHANNELPROPERTIES *)");
    // The struct is copied, so the caller's object need not outlive the call even when the values
    // are sent later. Null leaves the stored copy as it was.
    if (properties)
        m_Buffer.reverbProperties = *properties;
    return Send(
        ParameterBuffer::kReverbProperties, [&](FMOD::Channel* kit) { return kit->setReverbProperties(properties); },
        __LINE__, "m_FMODChannel->setReverbProperties(prop)");
}

// Does not use Send(), because one FMOD result needs its own treatment: a stream that is not ready
// is no error here, and the seek stays pending for Update(). Other results are reported, and the
// caller gets FMOD_OK in each case.
FMOD_RESULT SoundChannelInstance::SetPositionPCM(unsigned int position)
{
    CheckSoundMainThread("FMOD_RESULT SoundChannelInstance::SetPositionPCM(unsigned int)");
    m_Buffer.positionPCM = position;
    // With a channel this clears the bit of an older seek still waiting, so that Update() cannot
    // repeat it; the bit is set again below if this seek has to wait.
    MarkPending(ParameterBuffer::kPositionPCM);
    if (!m_FMODChannel)
        return FMOD_OK;
    const FMOD_RESULT result = m_FMODChannel->setPosition(position, FMOD_TIMEUNIT_PCM);
    // A stream that is not ready yet takes the position in a later frame (Update).
    if (result == FMOD_ERR_NOTREADY)
        m_Buffer.pending |= ParameterBuffer::kPositionPCM | ParameterBuffer::kBufferPending;
    else
        ReportFMODResult(result, kSoundChannelSource, __LINE__,
                         "m_FMODChannel->setPosition(position, FMOD_TIMEUNIT_PCM)");
    return FMOD_OK;
}

FMOD_RESULT SoundChannelInstance::SetLoop(bool loop)
{
    CheckSoundMainThread("FMOD_RESULT SoundChannelInstance::SetLoop(bool)");
    m_Buffer.loop = loop;
    return Send(
        ParameterBuffer::kLoop,
        [&](FMOD::Channel* kit) { return kit->setMode(loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF); }, __LINE__,
        "m_FMODChannel->setMode(loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF)");
}

// ---- getters

FMOD_RESULT SoundChannelInstance::getDelay(FMOD_DELAYTYPE type, unsigned int* high, unsigned int* low)
{
    CheckSoundMainThread("FMOD_RESULT SoundChannelInstance::getDelay(FMOD_DELAYTYPE, unsigned int *, unsigned int *)");
    // Same range as in setDelay(). The answer comes from the buffer, not from FMOD, so it works
    // without a channel, and either output pointer may be null.
    if (type < 0 || type > 3)
        return FMOD_ERR_INVALID_PARAM;
    if (high)
        *high = m_Buffer.delayHigh[type];
    if (low)
        *low = m_Buffer.delayLow[type];
    return FMOD_OK;
}

FMOD_RESULT SoundChannelInstance::getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* properties)
{
    CheckSoundMainThread("FMOD_RESULT SoundChannelInstance::getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES *)");
    if (!properties)
        return FMOD_ERR_INVALID_PARAM;
    *properties = m_Buffer.reverbProperties;
    // The stored values are already in the struct at this point. They are the answer when there is
    // no channel; otherwise FMOD receives the filled struct and gives the result.
    return m_FMODChannel ? m_FMODChannel->getReverbProperties(properties) : FMOD_OK;
}

FMOD_RESULT SoundChannelInstance::isPlaying(bool* playing)
{
    CheckSoundMainThread("FMOD_RESULT SoundChannelInstance::isPlaying(bool *)");
    // Without a channel nothing is sounding yet, so a sound that is still waiting for one counts
    // as not playing. The output pointer must not be null.
    if (!m_FMODChannel)
    {
        *playing = false;
        return FMOD_OK;
    }
    return m_FMODChannel->isPlaying(playing);
}

FMOD_RESULT SoundChannelInstance::isVirtual(bool* isVirtual)
{
    CheckSoundMainThread("FMOD_RESULT SoundChannelInstance::isVirtual(bool *)");
    // Without a channel the sound has no voice, so it is answered as virtual.
    if (!m_FMODChannel)
    {
        *isVirtual = true;
        return FMOD_OK;
    }
    return m_FMODChannel->isVirtual(isVirtual);
}

void SoundChannelInstance::ReleaseSpatializer()
{
    // The member is cleared before the release, which makes a second call harmless; both Stop()
    // and the destructor call this.
    if (FMOD::DSP* effect = std::exchange(m_SpatializerEffect, nullptr))
        VORUN_FMOD_CHECK(kSoundChannelSource, effect->release(), "m_SpatializerEffect->release()");
}

// Creates at most one effect per instance. If one exists it is returned, whatever kind is asked
// for. Null comes back when the manager, the FMOD system or a matching plugin is missing.
FMOD::DSP* SoundChannelInstance::AttachSpatializer(uint32_t kind, SpatializerData* data)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (m_SpatializerEffect || !manager || !manager->GetFMODSystem())
        return m_SpatializerEffect;
    AudioPluginWrapperHandle* list = nullptr;
    RefreshAudioPluginList(&list);
    // Any kind other than the spatializer is taken as an ambisonic decoder, and its number selects
    // the decoder's name.
    const EngineString& name = kind == kAudioEffectSpatializer ? manager->GetCurrentSpatializerName()
                                                               : manager->GetCurrentAmbisonicDecoderName(int32_t(kind));
    // An empty name means that no plugin is chosen, so the search is skipped.
    AudioPluginWrapper* plugin = name.empty() ? nullptr : FindAudioPluginWrapper(kind, name.c_str());
    if (!plugin)
        return nullptr;
    m_SpatializerEffect = CreateAudioEffectInstance(*plugin, manager->GetFMODSystem(), this, data, nullptr);
    // Without a channel the effect is only kept; SetFMODChannel() adds it later. Just one of the
    // two places inserts it for a given channel.
    if (m_SpatializerEffect && m_FMODChannel)
        VORUN_FMOD_CHECK(kSoundChannelSource, m_FMODChannel->addDSP(m_SpatializerEffect, nullptr),
                         "m_FMODChannel->addDSP(m_SpatializerEffect, NULL)");
    return m_SpatializerEffect;
}
