/*
 * Implements a playback slot that is started over and over with a sound or a source DSP. Start
 * resets the settings in m_Params; after that the setters check the handle and their arguments,
 * then write to m_Params, and the getters read it back. Position and virtual state are answered
 * from separate m_Reported fields. The slot also keeps its place in a channel group and in the DSP
 * graph, and JoinGroup changes the two together. Most calls go through CheckInUse, so they are
 * refused once the channel has stopped or ended.
 */
#include "Platform/FMOD/FMODChannel.h"

#include "Platform/FMOD/FMODChannelGroup.h"
#include "Platform/FMOD/FMODDSP.h"
#include "Platform/FMOD/FMODSound.h"
#include "Platform/FMOD/FMODSystem.h"

#include <algorithm>
#include <cmath>

namespace FMOD
{
namespace
{
bool Finite(float v) { return std::isfinite(v); }
// A null vector passes, since set3DAttributes treats null as "leave unchanged".
bool Finite(const FMOD_VECTOR* v) { return !v || (std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z)); }
} // namespace

Channel::Channel(System* system, int index) : m_System(system), m_Index(index)
{
    // The head DSP is made once with the slot and points back to it. m_Top is the output end of
    // the channel's chain and starts out as the head.
    m_Head = new DSP(system, DSPKind::ChannelHead, "Channel");
    m_Head->m_Channel = this;
    m_Top = m_Head;
    system->m_DSPs.push_back(m_Head);
}

Channel::~Channel() = default;

// A stopped or ended channel may still have m_InUse set, so all three flags count. FMOD_OK is
// zero, which lets callers write the test as an if with a declaration.
FMOD_RESULT Channel::CheckInUse() const
{
    return m_InUse && !m_Stopped && !m_Ended ? FMOD_OK : FMOD_ERR_INVALID_HANDLE;
}

// Answers 0 for a channel without a sound, and the callers then skip their range checks.
uint32_t Channel::SoundLength() const { return m_Params.sound ? m_Params.sound->m_Length : 0; }

void Channel::JoinGroup(ChannelGroup* group)
{
    if (m_Params.group)
    {
        auto& members = m_Params.group->m_Channels;
        members.erase(std::find(members.begin(), members.end(), this));
    }
    // Cuts the outputs only, so DSPs added to the channel stay chained. The link is made from
    // m_Top, not m_Head, so that the new group receives their output too.
    m_Top->disconnectAll(false, true);
    m_Params.group = group;
    if (group)
    {
        group->m_Channels.push_back(this);
        group->m_Head->addInput(m_Top, nullptr);
    }
}

// Begins a new play on this slot. Settings from the last play fall back to the ChannelParams
// defaults, except the seek serial. The group pointer is overwritten without touching the old
// group's list, so the channel must have left its group beforehand.
void Channel::Start(Sound* sound, DSP* sourceDSP, bool paused, ChannelGroup* group)
{
    ChannelParams params;
    params.sound = sound;
    params.sourceDSP = sourceDSP;
    params.paused = paused;
    // A source DSP has no frequency of its own here, so the system's rate is used.
    params.frequency = sound ? static_cast<float>(sound->m_Frequency) : static_cast<float>(m_System->m_Rate);
    params.mode = sound ? sound->m_Mode & (FMOD_LOOP_MASK | FMOD_2D | FMOD_3D | FMOD_3D_HEADRELATIVE |
                                           FMOD_3D_LINEARROLLOFF | FMOD_3D_LOGROLLOFF | FMOD_3D_CUSTOMROLLOFF)
                        : FMOD_LOOP_OFF | FMOD_2D;
    // These two defaults make sure that the mode holds a loop bit and a 2D or 3D bit, even if the
    // sound's mode had neither.
    if ((params.mode & FMOD_LOOP_MASK) == 0)
        params.mode |= FMOD_LOOP_OFF;
    if ((params.mode & (FMOD_2D | FMOD_3D)) == 0)
        params.mode |= FMOD_2D;
    if (sound)
    {
        params.loopStart = sound->m_LoopStart;
        params.loopEnd = sound->m_LoopEnd;
    }
    // The serial runs on across plays, and its value at the start is remembered. If it is 7 now,
    // the first setPosition makes it 8, which differs from m_PlaySeekSerial and so shows a seek
    // made during this play.
    params.seekSerial = m_Params.seekSerial;
    m_PlaySeekSerial = params.seekSerial;
    m_Params = params;
    m_InUse = true;
    m_Stopped = false;
    m_Ended = false;
    m_Callback = nullptr;
    m_UserData = nullptr;
    m_ReportedPosition = 0;
    m_ReportedVirtual = false;
    // Gives each play of the slot its own number.
    ++m_Serial;
    // Keeps JoinGroup from searching a group that the channel is not listed in.
    m_Params.group = nullptr;
    JoinGroup(group);
}

// Only marks the channel: group membership and DSP links stay as they are. A second stop gets
// FMOD_ERR_INVALID_HANDLE.
FMOD_RESULT Channel::stop()
{
    if (FMOD_RESULT r = CheckInUse())
        return r;
    m_Stopped = true;
    return FMOD_OK;
}

FMOD_RESULT Channel::setPaused(bool paused)
{
    if (FMOD_RESULT r = CheckInUse())
        return r;
    m_Params.paused = paused;
    return FMOD_OK;
}

FMOD_RESULT Channel::getPaused(bool* paused)
{
    if (!paused)
        return FMOD_ERR_INVALID_PARAM;
    if (FMOD_RESULT r = CheckInUse())
        return r;
    *paused = m_Params.paused;
    return FMOD_OK;
}

FMOD_RESULT Channel::setVolume(float volume)
{
    if (FMOD_RESULT r = CheckInUse())
        return r;
    // Has to come before the clamp, since std::clamp hands a NaN back unchanged. Finite values out
    // of range are accepted and clamped, so 1.5 is stored as 1.
    if (!Finite(volume))
        return FMOD_ERR_INVALID_FLOAT;
    m_Params.volume = std::clamp(volume, 0.0f, 1.0f);
    return FMOD_OK;
}

FMOD_RESULT Channel::getVolume(float* volume)
{
    if (!volume)
        return FMOD_ERR_INVALID_PARAM;
    if (FMOD_RESULT r = CheckInUse())
        return r;
    *volume = m_Params.volume;
    return FMOD_OK;
}

FMOD_RESULT Channel::setFrequency(float frequency)
{
    if (FMOD_RESULT r = CheckInUse())
        return r;
    if (!Finite(frequency))
        return FMOD_ERR_INVALID_FLOAT;
    // A negative frequency becomes 0.
    m_Params.frequency = std::clamp(frequency, 0.0f, static_cast<float>(kMaxSoundFrequency));
    return FMOD_OK;
}

FMOD_RESULT Channel::getFrequency(float* frequency)
{
    if (!frequency)
        return FMOD_ERR_INVALID_PARAM;
    if (FMOD_RESULT r = CheckInUse())
        return r;
    *frequency = m_Params.frequency;
    return FMOD_OK;
}

FMOD_RESULT Channel::setPan(float pan)
{
    if (FMOD_RESULT r = CheckInUse())
        return r;
    if (!Finite(pan))
        return FMOD_ERR_INVALID_FLOAT;
    m_Params.pan = std::clamp(pan, -1.0f, 1.0f);
    return FMOD_OK;
}

FMOD_RESULT Channel::getPan(float* pan)
{
    if (!pan)
        return FMOD_ERR_INVALID_PARAM;
    if (FMOD_RESULT r = CheckInUse())
        return r;
    *pan = m_Params.pan;
    return FMOD_OK;
}

FMOD_RESULT Channel::setDelay(FMOD_DELAYTYPE type, unsigned int hi, unsigned int lo)
{
    if (FMOD_RESULT r = CheckInUse())
        return r;
    // Widened before the shift, as shifting a 32-bit value by 32 is undefined. hi 1 and lo 2 give
    // 0x100000002.
    uint64_t clock = static_cast<uint64_t>(hi) << 32 | lo;
    switch (type)
    {
    case FMOD_DELAYTYPE_DSPCLOCK_START: m_Params.delayStart = clock; return FMOD_OK;
    case FMOD_DELAYTYPE_DSPCLOCK_END: m_Params.delayEnd = clock; return FMOD_OK;
    case FMOD_DELAYTYPE_DSPCLOCK_PAUSE: m_Params.delayPause = clock; return FMOD_OK;
    default: return FMOD_ERR_INVALID_PARAM;
    }
}

FMOD_RESULT Channel::getDelay(FMOD_DELAYTYPE type, unsigned int* hi, unsigned int* lo)
{
    if (FMOD_RESULT r = CheckInUse())
        return r;
    // All ones stands for a type that is not one of the three.
    uint64_t clock = type == FMOD_DELAYTYPE_DSPCLOCK_START   ? m_Params.delayStart
                     : type == FMOD_DELAYTYPE_DSPCLOCK_END   ? m_Params.delayEnd
                     : type == FMOD_DELAYTYPE_DSPCLOCK_PAUSE ? m_Params.delayPause
                                                             : ~uint64_t(0);
    if (clock == ~uint64_t(0))
        return FMOD_ERR_INVALID_PARAM;
    // Either half may be left out by passing null.
    if (hi)
        *hi = static_cast<unsigned int>(clock >> 32);
    if (lo)
        *lo = static_cast<unsigned int>(clock);
    return FMOD_OK;
}

FMOD_RESULT Channel::setMute(bool mute)
{
    if (FMOD_RESULT r = CheckInUse())
        return r;
    m_Params.mute = mute;
    return FMOD_OK;
}

FMOD_RESULT Channel::getMute(bool* mute)
{
    if (!mute)
        return FMOD_ERR_INVALID_PARAM;
    if (FMOD_RESULT r = CheckInUse())
        return r;
    *mute = m_Params.mute;
    return FMOD_OK;
}

FMOD_RESULT Channel::setPriority(int priority)
{
    if (FMOD_RESULT r = CheckInUse())
        return r;
    // Both ends are valid, which makes 257 priorities.
    if (priority < 0 || priority > 256)
        return FMOD_ERR_INVALID_PARAM;
    m_Params.priority = priority;
    return FMOD_OK;
}

FMOD_RESULT Channel::getPriority(int* priority)
{
    if (!priority)
        return FMOD_ERR_INVALID_PARAM;
    if (FMOD_RESULT r = CheckInUse())
        return r;
    *priority = m_Params.priority;
    return FMOD_OK;
}

// Converts the position to a frame of the sound and records a seek request. A channel playing a
// source DSP has no frames to seek to and answers FMOD_ERR_BADCOMMAND.
FMOD_RESULT Channel::setPosition(unsigned int position, FMOD_TIMEUNIT unit)
{
    if (FMOD_RESULT r = CheckInUse())
        return r;
    if (!m_Params.sound)
        return FMOD_ERR_BADCOMMAND;
    uint64_t frame = position;
    // The product needs 64 bits: at 44100 Hz it passes 32 bits after about 97 seconds. 1500 ms
    // gives frame 66150.
    if (unit == FMOD_TIMEUNIT_MS)
        frame = static_cast<uint64_t>(position) * static_cast<uint64_t>(m_Params.sound->m_Frequency) / 1000u;
    else if (unit == FMOD_TIMEUNIT_PCMBYTES)
        frame = position / static_cast<unsigned int>(4 * m_Params.sound->m_Channels);
    else if (unit != FMOD_TIMEUNIT_PCM)
        return FMOD_ERR_INVALID_PARAM;
    uint32_t length = SoundLength();
    if (length && frame >= length)
        return FMOD_ERR_INVALID_PARAM;
    m_Params.seekFrame = static_cast<uint32_t>(frame);
    // The serial marks the request as new even when the frame is the same as last time.
    ++m_Params.seekSerial;
    // Lets getPosition answer the new place at once.
    m_ReportedPosition = static_cast<double>(frame);
    return FMOD_OK;
}

FMOD_RESULT Channel::getPosition(unsigned int* position, FMOD_TIMEUNIT unit)
{
    if (!position)
        return FMOD_ERR_INVALID_PARAM;
    if (FMOD_RESULT r = CheckInUse())
        return r;
    double frame = m_ReportedPosition;
    // Uses the sound's own frequency, not the one given to setFrequency, so the time is measured
    // along the sound and does not depend on playback speed.
    int frequency = m_Params.sound ? m_Params.sound->m_Frequency : m_System->m_Rate;
    int channels = m_Params.sound ? m_Params.sound->m_Channels : 1;
    if (unit == FMOD_TIMEUNIT_PCM)
        *position = static_cast<unsigned int>(frame);
    else if (unit == FMOD_TIMEUNIT_MS)
        *position = static_cast<unsigned int>(frame * 1000.0 / frequency);
    else if (unit == FMOD_TIMEUNIT_PCMBYTES)
        *position = static_cast<unsigned int>(frame) * static_cast<unsigned int>(4 * channels);
    else
        return FMOD_ERR_INVALID_PARAM;
    return FMOD_OK;
}

// Treats the mode as separate groups of bits and changes just the groups named in the argument.
// Passing a loop bit alone, for example, leaves 2D or 3D and the rolloff as they were.
FMOD_RESULT Channel::setMode(FMOD_MODE mode)
{
    if (FMOD_RESULT r = CheckInUse())
        return r;
    if (mode & FMOD_LOOP_MASK)
        m_Params.mode = (m_Params.mode & ~FMOD_LOOP_MASK) | (mode & FMOD_LOOP_MASK);
    // When both bits are given, 3D wins.
    if (mode & (FMOD_2D | FMOD_3D))
        m_Params.mode = (m_Params.mode & ~(FMOD_2D | FMOD_3D)) | (mode & FMOD_3D ? FMOD_3D : FMOD_2D);
    constexpr FMOD_MODE kRolloff = FMOD_3D_LOGROLLOFF | FMOD_3D_LINEARROLLOFF | FMOD_3D_CUSTOMROLLOFF;
    if (mode & kRolloff)
        m_Params.mode = (m_Params.mode & ~kRolloff) | (mode & kRolloff);
    // World relative is stored as the absence of the head relative bit, so passing it alone clears
    // that bit.
    if (mode & (FMOD_3D_HEADRELATIVE | FMOD_3D_WORLDRELATIVE))
        m_Params.mode = (m_Params.mode & ~FMOD_3D_HEADRELATIVE) | (mode & FMOD_3D_HEADRELATIVE);
    return FMOD_OK;
}

FMOD_RESULT Channel::getMode(FMOD_MODE* mode)
{
    if (!mode)
        return FMOD_ERR_INVALID_PARAM;
    if (FMOD_RESULT r = CheckInUse())
        return r;
    *mode = m_Params.mode;
    return FMOD_OK;
}

FMOD_RESULT Channel::setLoopPoints(unsigned int start, FMOD_TIMEUNIT startUnit, unsigned int end, FMOD_TIMEUNIT endUnit)
{
    if (FMOD_RESULT r = CheckInUse())
        return r;
    uint32_t length = SoundLength();
    // The end point is inclusive: a sound of 1000 frames takes at most 999. start may equal end,
    // and units other than PCM are refused.
    if (startUnit != FMOD_TIMEUNIT_PCM || endUnit != FMOD_TIMEUNIT_PCM || start > end || (length && end >= length))
        return FMOD_ERR_INVALID_PARAM;
    m_Params.loopStart = start;
    m_Params.loopEnd = end;
    return FMOD_OK;
}

FMOD_RESULT Channel::setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES* properties)
{
    if (!properties)
        return FMOD_ERR_INVALID_PARAM;
    if (FMOD_RESULT r = CheckInUse())
        return r;
    m_Params.reverb = *properties;
    return FMOD_OK;
}

FMOD_RESULT Channel::getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* properties)
{
    if (!properties)
        return FMOD_ERR_INVALID_PARAM;
    if (FMOD_RESULT r = CheckInUse())
        return r;
    *properties = m_Params.reverb;
    return FMOD_OK;
}

FMOD_RESULT Channel::setChannelGroup(ChannelGroup* group)
{
    if (FMOD_RESULT r = CheckInUse())
        return r;
    // Null means the master group, so this call cannot leave a playing channel without a group.
    JoinGroup(group ? group : m_System->m_Master);
    return FMOD_OK;
}

FMOD_RESULT Channel::getChannelGroup(ChannelGroup** group)
{
    if (!group)
        return FMOD_ERR_INVALID_PARAM;
    if (FMOD_RESULT r = CheckInUse())
        return r;
    *group = m_Params.group;
    return FMOD_OK;
}

FMOD_RESULT Channel::setCallback(FMOD_CHANNEL_CALLBACK callback)
{
    if (FMOD_RESULT r = CheckInUse())
        return r;
    // Null removes the callback. Start also clears it, so it has to be set again for each play.
    m_Callback = callback;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DAttributes(const FMOD_VECTOR* position, const FMOD_VECTOR* velocity)
{
    if (FMOD_RESULT r = CheckInUse())
        return r;
    if (!(m_Params.mode & FMOD_3D))
        return FMOD_ERR_NEEDS3D;
    // Both vectors are checked before either is stored, so a bad velocity does not leave a new
    // position behind. Null keeps the current value.
    if (!Finite(position) || !Finite(velocity))
        return FMOD_ERR_INVALID_VECTOR;
    if (position)
        m_Params.position = *position;
    if (velocity)
        m_Params.velocity = *velocity;
    return FMOD_OK;
}

// Unlike the setter, this also answers for a channel in 2D mode.
FMOD_RESULT Channel::get3DAttributes(FMOD_VECTOR* position, FMOD_VECTOR* velocity)
{
    if (FMOD_RESULT r = CheckInUse())
        return r;
    if (position)
        *position = m_Params.position;
    if (velocity)
        *velocity = m_Params.velocity;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DMinMaxDistance(float minDistance, float maxDistance)
{
    if (FMOD_RESULT r = CheckInUse())
        return r;
    // Equal distances are allowed, and so is a minimum of 0.
    if (!Finite(minDistance) || !Finite(maxDistance) || minDistance < 0.0f || maxDistance < minDistance)
        return FMOD_ERR_INVALID_PARAM;
    m_Params.minDistance = minDistance;
    m_Params.maxDistance = maxDistance;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume)
{
    if (FMOD_RESULT r = CheckInUse())
        return r;
    // Angles must satisfy 0 <= inside <= outside <= 360 or the call is refused, while a finite
    // outside volume out of range is merely clamped.
    if (!Finite(insideAngle) || !Finite(outsideAngle) || !Finite(outsideVolume) || insideAngle < 0.0f ||
        outsideAngle < insideAngle || outsideAngle > 360.0f)
        return FMOD_ERR_INVALID_PARAM;
    m_Params.coneInsideAngle = insideAngle;
    m_Params.coneOutsideAngle = outsideAngle;
    m_Params.coneOutsideVolume = std::clamp(outsideVolume, 0.0f, 1.0f);
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DConeOrientation(FMOD_VECTOR* orientation)
{
    // Null needs its own test, because Finite accepts it.
    if (!orientation || !Finite(orientation))
        return FMOD_ERR_INVALID_PARAM;
    if (FMOD_RESULT r = CheckInUse())
        return r;
    m_Params.coneOrientation = *orientation;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DSpread(float angle)
{
    if (FMOD_RESULT r = CheckInUse())
        return r;
    if (!Finite(angle) || angle < 0.0f || angle > 360.0f)
        return FMOD_ERR_INVALID_PARAM;
    m_Params.spread = angle;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DPanLevel(float level)
{
    if (FMOD_RESULT r = CheckInUse())
        return r;
    // Refuses values out of range, where setVolume would clamp them.
    if (!Finite(level) || level < 0.0f || level > 1.0f)
        return FMOD_ERR_INVALID_PARAM;
    m_Params.panLevel = level;
    return FMOD_OK;
}

// Puts dsp at the output end of the chain. m_Top moves only when the insertion succeeds; JoinGroup
// and the next addDSP both work from it.
FMOD_RESULT Channel::addDSP(DSP* dsp, DSPConnection** connection)
{
    if (FMOD_RESULT r = CheckInUse())
        return r;
    if (!dsp)
        return FMOD_ERR_INVALID_PARAM;
    FMOD_RESULT r = dsp->InsertAbove(m_Top, connection);
    if (r == FMOD_OK)
        m_Top = dsp;
    return r;
}

// Answers the top of the chain, which after addDSP is the DSP added last and not the channel's own
// head.
FMOD_RESULT Channel::getDSPHead(DSP** dsp)
{
    if (!dsp)
        return FMOD_ERR_INVALID_PARAM;
    if (FMOD_RESULT r = CheckInUse())
        return r;
    *dsp = m_Top;
    return FMOD_OK;
}

// A stopped or ended channel is reported as false with FMOD_OK, not as an invalid handle. A paused
// channel still counts as playing.
FMOD_RESULT Channel::isPlaying(bool* playing)
{
    if (!playing)
        return FMOD_ERR_INVALID_PARAM;
    *playing = CheckInUse() == FMOD_OK;
    return FMOD_OK;
}

FMOD_RESULT Channel::isVirtual(bool* isVirtual)
{
    if (!isVirtual)
        return FMOD_ERR_INVALID_PARAM;
    if (FMOD_RESULT r = CheckInUse())
        return r;
    *isVirtual = m_ReportedVirtual;
    return FMOD_OK;
}

// Checks m_InUse alone, so a stopped channel whose slot is still in use goes on answering its
// sound. An idle slot or a source DSP gives null.
FMOD_RESULT Channel::getCurrentSound(Sound** sound)
{
    if (!sound)
        return FMOD_ERR_INVALID_PARAM;
    *sound = m_InUse ? m_Params.sound : nullptr;
    return FMOD_OK;
}

// Needs no handle check, since the system is fixed at construction.
FMOD_RESULT Channel::getSystemObject(System** system)
{
    if (!system)
        return FMOD_ERR_INVALID_PARAM;
    *system = m_System;
    return FMOD_OK;
}

// Tests m_InUse alone, so user data stays reachable after stop for as long as the slot is in use.
// Start resets it to null.
FMOD_RESULT Channel::setUserData(void* userdata)
{
    if (!m_InUse)
        return FMOD_ERR_INVALID_HANDLE;
    m_UserData = userdata;
    return FMOD_OK;
}

FMOD_RESULT Channel::getUserData(void** userdata)
{
    if (!userdata)
        return FMOD_ERR_INVALID_PARAM;
    if (!m_InUse)
        return FMOD_ERR_INVALID_HANDLE;
    *userdata = m_UserData;
    return FMOD_OK;
}
} // namespace FMOD
