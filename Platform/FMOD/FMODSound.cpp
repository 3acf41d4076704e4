/*
 * Answers queries about a sound, changes its settings and takes it out of use. Getters that depend
 * on what opening found test Ready() first; its acquire load pairs with the release store made
 * when opening ends, so the fields written before that store are visible. The open state itself
 * can be asked for at any stage, which is how a caller follows a non-blocking open. Release is the
 * one operation that reaches into the system: it stops channels, waits for the mixer and moves the
 * sound from one system list to another.
 */
#include "Platform/FMOD/FMODSound.h"

#include "Platform/FMOD/FMODChannel.h"
#include "Platform/FMOD/FMODSampleBank.h"
#include "Platform/FMOD/FMODSystem.h"

#include <algorithm>

namespace FMOD
{
Sound::Sound(System* system, FMOD_MODE mode) : m_System(system), m_Mode(mode) {}

// A parent owns its sub-sounds and frees them here, which is why release refuses a sub-sound: it
// would be deleted twice.
Sound::~Sound()
{
    for (Sound* sub : m_SubSounds)
        delete sub;
}

// Each call makes a new decoder, so channels playing the same compressed sample keep separate
// positions.
FMOD_RESULT Sound::OpenChannelDecoder(std::unique_ptr<Decoder>* out) const
{
    // An index of 0 or more marks a sub-sound of a compressed bank, whose m_Bytes is the whole
    // bank. The table is read again on each call, and the index fits because opening took it from
    // the same bytes.
    if (m_BankIndex >= 0)
    {
        std::vector<SampleBankEntry> entries;
        ByteRange bank = m_Bytes;
        if (FMOD_RESULT r = ReadSampleBank(bank, &entries))
            return r;
        return OpenSampleBankDecoder(bank, entries[static_cast<size_t>(m_BankIndex)], out);
    }
    return OpenDecoder(m_Bytes, m_DecoderType, m_RawFormat, (m_Mode & (FMOD_ACCURATETIME | FMOD_MPEGSEARCH)) != 0, out);
}

FMOD_RESULT Sound::release()
{
    if (m_Parent)
        return FMOD_ERR_SUBSOUNDS;
    // The loader's job holds a bare pointer to the sound, so it cannot go before the job has set
    // the state. A sound whose open failed can be released.
    if (m_OpenState.load(std::memory_order_acquire) == FMOD_OPENSTATE_LOADING)
        return FMOD_ERR_NOTREADY;
    bool wasPlaying = false;
    for (Channel* channel : m_System->m_ChannelPool)
    {
        if (!channel->m_InUse)
            continue;
        Sound* playing = channel->m_Params.sound;
        // Channels playing a sub-sound count too, since sub-sounds go with their parent.
        if (playing && (playing == this || playing->m_Parent == this))
        {
            channel->stop();
            // The channel object lives on in the pool and must not keep a pointer to this sound.
            channel->m_Params.sound = nullptr;
            wasPlaying = true;
        }
    }
    // The mixer may still be playing it up to the last update's clock, calling its read callbacks
    // with its user data; none runs once release has returned.
    if (wasPlaying)
        m_System->WaitMixerIdle();
    {
        std::lock_guard<std::mutex> soundsLock(m_System->m_SoundsMutex);
        auto& all = m_System->m_Sounds;
        // The sound has to be in the list, as erasing end() is undefined. Creation puts it there
        // once, so it may be released only once.
        all.erase(std::find(all.begin(), all.end(), this));
    }
    // The sound is handed over here, not deleted.
    m_System->m_ReleasedSounds.push_back(this);
    return FMOD_OK;
}

FMOD_RESULT Sound::getSystemObject(System** system)
{
    if (!system)
        return FMOD_ERR_INVALID_PARAM;
    *system = m_System;
    return FMOD_OK;
}

FMOD_RESULT Sound::getNumSubSounds(int* count)
{
    if (!count)
        return FMOD_ERR_INVALID_PARAM;
    if (!Ready())
        return FMOD_ERR_NOTREADY;
    *count = static_cast<int>(m_SubSounds.size());
    return FMOD_OK;
}

FMOD_RESULT Sound::getSubSound(int index, Sound** subsound)
{
    if (!subsound)
        return FMOD_ERR_INVALID_PARAM;
    if (!Ready())
        return FMOD_ERR_NOTREADY;
    if (index < 0 || index >= static_cast<int>(m_SubSounds.size()))
        return FMOD_ERR_INVALID_PARAM;
    *subsound = m_SubSounds[static_cast<size_t>(index)];
    return FMOD_OK;
}

FMOD_RESULT Sound::getLength(unsigned int* length, FMOD_TIMEUNIT unit)
{
    if (!length)
        return FMOD_ERR_INVALID_PARAM;
    if (!Ready())
        return FMOD_ERR_NOTREADY;
    switch (unit)
    {
    case FMOD_TIMEUNIT_PCM: *length = m_Length; return FMOD_OK;
    // Rounds down: 66150 frames at 44100 Hz give 1500 ms. In 32 bits the product would overflow
    // after 4294967 frames, about 97 seconds at that rate.
    case FMOD_TIMEUNIT_MS:
        *length = m_Frequency ? static_cast<unsigned int>(uint64_t(m_Length) * 1000u / uint64_t(m_Frequency)) : 0;
        return FMOD_OK;
    // The size the frames would have in the reported format, not the memory they take.
    case FMOD_TIMEUNIT_PCMBYTES:
        *length = static_cast<unsigned int>(uint64_t(m_Length) * uint64_t(RawFrameBytes(m_Format, m_Channels)));
        return FMOD_OK;
    // A sound decoded whole from a single file has dropped its bytes, so its float samples are
    // counted instead.
    case FMOD_TIMEUNIT_RAWBYTES:
        *length = static_cast<unsigned int>(m_Bytes.source ? m_Bytes.size : m_Samples.size() * sizeof(float));
        return FMOD_OK;
    default: return FMOD_ERR_INVALID_PARAM;
    }
}

FMOD_RESULT Sound::getFormat(FMOD_SOUND_TYPE* type, FMOD_SOUND_FORMAT* format, int* channels, int* bits)
{
    if (!Ready())
        return FMOD_ERR_NOTREADY;
    if (type)
        *type = m_Type;
    if (format)
        *format = m_Format;
    if (channels)
        *channels = m_Channels;
    // A frame of one channel is one sample, so its bytes times eight are the bits per sample.
    if (bits)
        *bits = RawFrameBytes(m_Format, 1) * 8;
    return FMOD_OK;
}

// Only the frequency comes from the sound; volume, pan and priority are fixed values.
FMOD_RESULT Sound::getDefaults(float* frequency, float* volume, float* pan, int* priority)
{
    if (!Ready())
        return FMOD_ERR_NOTREADY;
    if (frequency)
        *frequency = static_cast<float>(m_Frequency);
    if (volume)
        *volume = 1.0f;
    if (pan)
        *pan = 0.0f;
    if (priority)
        *priority = 128;
    return FMOD_OK;
}

FMOD_RESULT Sound::getMode(FMOD_MODE* mode)
{
    if (!mode)
        return FMOD_ERR_INVALID_PARAM;
    *mode = m_Mode;
    return FMOD_OK;
}

// Changes just the loop flags and the 2D/3D flags, each group replaced as a whole and left alone
// if the argument has no bit of it. With both 2D and 3D given, 3D wins. Other flags are ignored
// and still answer FMOD_OK.
FMOD_RESULT Sound::setMode(FMOD_MODE mode)
{
    if (mode & FMOD_LOOP_MASK)
        m_Mode = (m_Mode & ~FMOD_LOOP_MASK) | (mode & FMOD_LOOP_MASK);
    if (mode & (FMOD_2D | FMOD_3D))
        m_Mode = (m_Mode & ~(FMOD_2D | FMOD_3D)) | (mode & FMOD_3D ? FMOD_3D : FMOD_2D);
    return FMOD_OK;
}

FMOD_RESULT Sound::getOpenState(FMOD_OPENSTATE* state, unsigned int* percentbuffered, bool* starving, bool* diskbusy)
{
    if (!state)
        return FMOD_ERR_INVALID_PARAM;
    *state = static_cast<FMOD_OPENSTATE>(m_OpenState.load(std::memory_order_acquire));
    // Reports no partial progress: 100 when ready, 0 while loading or after an error.
    if (percentbuffered)
        *percentbuffered = *state == FMOD_OPENSTATE_READY ? 100 : 0;
    if (starving)
        *starving = false;
    if (diskbusy)
        *diskbusy = *state == FMOD_OPENSTATE_LOADING;
    return FMOD_OK;
}

FMOD_RESULT Sound::setLoopPoints(unsigned int start, FMOD_TIMEUNIT startUnit, unsigned int end, FMOD_TIMEUNIT endUnit)
{
    if (!Ready())
        return FMOD_ERR_NOTREADY;
    // The end is inclusive: a length of 100 takes an end up to 99. A length of 0 sets no upper
    // limit.
    if (startUnit != FMOD_TIMEUNIT_PCM || endUnit != FMOD_TIMEUNIT_PCM || start > end || (m_Length && end >= m_Length))
        return FMOD_ERR_INVALID_PARAM;
    m_LoopStart = start;
    m_LoopEnd = end;
    return FMOD_OK;
}

FMOD_RESULT Sound::getLoopPoints(unsigned int* start, FMOD_TIMEUNIT startUnit, unsigned int* end, FMOD_TIMEUNIT endUnit)
{
    if (startUnit != FMOD_TIMEUNIT_PCM || endUnit != FMOD_TIMEUNIT_PCM)
        return FMOD_ERR_INVALID_PARAM;
    if (start)
        *start = m_LoopStart;
    if (end)
        *end = m_LoopEnd;
    return FMOD_OK;
}

FMOD_RESULT Sound::setUserData(void* userdata)
{
    m_UserData = userdata;
    return FMOD_OK;
}

FMOD_RESULT Sound::getUserData(void** userdata)
{
    if (!userdata)
        return FMOD_ERR_INVALID_PARAM;
    *userdata = m_UserData;
    return FMOD_OK;
}
} // namespace FMOD
