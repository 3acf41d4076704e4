// Sound creation: where the bytes come from, which decoder reads them, and whether they are
// decoded now (samples), as played from memory (compressed samples) or as played from their
// source (streams). Non-blocking sounds open on the loader thread.
#include "Platform/FMOD/FMODSampleBank.h"
#include "Platform/FMOD/FMODSound.h"
#include "Platform/FMOD/FMODSystem.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace FMOD
{
namespace
{
constexpr unsigned int kDefaultDecodeFrames = 4096;
// The largest positive 32-bit int, so a frame count within it fits both uint32_t and int.
constexpr uint64_t kMaxSampleFrames = 0x7fffffffu;

// Reads blocks until one comes back short, so the decoder must fill each block before its last.
// 10000 frames arrive as 4096, 4096 and 1808; 8192 frames take a third read that gives 0. On
// failure the samples may hold a part and the length is not set.
FMOD_RESULT DecodeAll(Decoder& decoder, SampleFloats* samples, uint32_t* length)
{
    const size_t channels = static_cast<size_t>(decoder.Channels());
    std::vector<float> chunk(size_t(kDefaultDecodeFrames) * channels);
    samples->clear();
    uint64_t frames = 0;
    for (;;)
    {
        unsigned int got = 0;
        FMOD_RESULT r = decoder.Read(chunk.data(), kDefaultDecodeFrames, &got);
        if (r != FMOD_OK)
            return r;
        // Tested before the block is added, so the total always fits the cast after the loop.
        if (frames + got > kMaxSampleFrames)
            return FMOD_ERR_MEMORY;
        samples->insert(samples->end(), chunk.begin(), chunk.begin() + static_cast<ptrdiff_t>(got * channels));
        frames += got;
        if (got < kDefaultDecodeFrames)
            break;
    }
    *length = static_cast<uint32_t>(frames);
    return FMOD_OK;
}

} // namespace

FMOD_RESULT System::createSound(const char* name_or_data, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound)
{
    return CreateSoundInternal(name_or_data, mode, exinfo, sound);
}

// Differs from createSound only by the added flag; createSound with FMOD_CREATESTREAM takes the
// same path.
FMOD_RESULT System::createStream(const char* name_or_data, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo,
                                 Sound** sound)
{
    return CreateSoundInternal(name_or_data, mode | FMOD_CREATESTREAM, exinfo, sound);
}

// Checks the arguments, makes the sound in its loading state, then opens it here or queues that
// for the loader. A blocking failure leaves *out null and nothing behind. A non-blocking one still
// answers FMOD_OK here and shows later in the open state and the callback.
FMOD_RESULT System::CreateSoundInternal(const char* name_or_data, FMOD_MODE mode, const FMOD_CREATESOUNDEXINFO* exinfo,
                                        Sound** out)
{
    if (!out)
        return FMOD_ERR_INVALID_PARAM;
    *out = nullptr;
    if (!m_Initialized)
        return FMOD_ERR_UNINITIALIZED;
    FMOD_CREATESOUNDEXINFO ex = {};
    if (exinfo)
    {
        // A struct of another size may have another layout, so it is refused before being copied.
        if (exinfo->cbsize != static_cast<int>(sizeof(FMOD_CREATESOUNDEXINFO)))
            return FMOD_ERR_INVALID_PARAM;
        ex = *exinfo;
    }
    bool fromMemory = (mode & (FMOD_OPENMEMORY | FMOD_OPENMEMORY_POINT)) != 0;
    if (!(mode & FMOD_OPENUSER) && !name_or_data)
        return FMOD_ERR_INVALID_PARAM;
    if (fromMemory && ex.length == 0)
        return FMOD_ERR_INVALID_PARAM;
    // With these defaults each group has a flag set, so getMode shows a definite loop and 2D/3D
    // choice.
    if ((mode & FMOD_LOOP_MASK) == 0)
        mode |= FMOD_LOOP_OFF;
    if ((mode & (FMOD_2D | FMOD_3D)) == 0)
        mode |= FMOD_2D;

    auto* sound = new Sound(this, mode);
    // Set before opening, because opening a user sample already runs its read callback, which may
    // ask for the user data.
    sound->m_UserData = ex.userdata;
    // The name is copied, as a queued open can run after the caller's string is gone. Memory
    // opened with FMOD_OPENMEMORY_POINT travels as a bare pointer, so that block must outlive its
    // use by the sound.
    std::string name = fromMemory || (mode & FMOD_OPENUSER) || !name_or_data ? std::string() : name_or_data;
    const char* data = name_or_data;
    try
    {
        // Copies of memory data are made now, so the caller's block may go at once.
        if (mode & FMOD_OPENMEMORY && !(mode & FMOD_OPENMEMORY_POINT))
        {
            sound->m_Bytes = {std::shared_ptr<ByteSource>(MakeMemorySource(name_or_data, ex.length, true)), 0,
                              ex.length};
            // OpenSound finds m_Bytes already set and does not look at the data pointer again.
            data = nullptr;
        }
    }
    catch (const std::bad_alloc&)
    {
        delete sound;
        return FMOD_ERR_MEMORY;
    }

    if (mode & FMOD_NONBLOCKING)
    {
        // Listed before it is opened, so release finds it there even when the open fails.
        m_Sounds.push_back(sound);
        {
            std::lock_guard<std::mutex> lock(m_LoaderMutex);
            ++m_LoaderBusy;
            // Name and ex are captured by value, as this call returns before the job is done. The
            // sound is a bare pointer, kept alive by release answering FMOD_ERR_NOTREADY while it
            // loads.
            m_LoaderJobs.push_back(
                [this, sound, name, data, ex]
                {
                    FMOD_RESULT r = OpenSound(*sound, name, data, ex);
                    sound->m_OpenResult = r;
                    // The release store comes after the sound's fields and result are written, so
                    // a thread that sees the new state sees them too. The callback follows it and
                    // so finds the final state.
                    sound->m_OpenState.store(r == FMOD_OK ? FMOD_OPENSTATE_READY : FMOD_OPENSTATE_ERROR,
                                             std::memory_order_release);
                    if (ex.nonblockcallback)
                        ex.nonblockcallback(reinterpret_cast<FMOD_SOUND*>(sound), r);
                });
        }
        m_LoaderWake.notify_one();
        *out = sound;
        return FMOD_OK;
    }

    FMOD_RESULT r = OpenSound(*sound, name, data, ex);
    if (r != FMOD_OK)
    {
        // The sound is not in the list yet, so deleting it is enough; sub-sounds made before the
        // failure go with it.
        delete sound;
        return r;
    }
    sound->m_OpenState.store(FMOD_OPENSTATE_READY, std::memory_order_release);
    m_Sounds.push_back(sound);
    *out = sound;
    return FMOD_OK;
}

// Fills in the sound on whichever thread runs it, by one of three ways: user callbacks, a sample
// bank, or a single encoded sound. The caller sets this sound's open state from the result; only
// sub-sounds get theirs here. After a failure the sound may be partly filled. Running out of
// memory becomes a result, because the loader's job has no handler of its own.
FMOD_RESULT System::OpenSound(Sound& sound, const std::string& name, const char* data, const FMOD_CREATESOUNDEXINFO& ex)
{
    try
    {
        FMOD_MODE mode = sound.m_Mode;
        RawFormat raw{ex.format, ex.numchannels, ex.defaultfrequency};
        unsigned int decodeFrames = ex.decodebuffersize ? ex.decodebuffersize : kDefaultDecodeFrames;
        if (mode & FMOD_OPENUSER)
        {
            int frameBytes = RawFrameBytes(raw.format, raw.channels);
            // Refuses a format or channel count without a frame size, and keeps the division below
            // from dividing by zero.
            if (frameBytes == 0)
                return FMOD_ERR_INVALID_PARAM;
            // The caller gives bytes: 176400 bytes of stereo 16-bit PCM are 44100 frames. An
            // incomplete last frame is dropped.
            uint64_t length = ex.length / static_cast<unsigned int>(frameBytes);
            std::unique_ptr<Decoder> decoder;
            FMOD_RESULT r =
                OpenUserDecoder(reinterpret_cast<FMOD_SOUND*>(&sound), ex.pcmreadcallback, ex.pcmsetposcallback, raw,
                                length, decodeFrames * static_cast<unsigned int>(frameBytes), &decoder);
            if (r != FMOD_OK)
                return r;
            sound.m_Type = FMOD_SOUND_TYPE_USER;
            sound.m_Format = raw.format;
            sound.m_Channels = raw.channels;
            sound.m_Frequency = raw.frequency;
            if (mode & FMOD_CREATESTREAM)
            {
                sound.m_Length = static_cast<uint32_t>(std::min<uint64_t>(length, 0xffffffffu));
                sound.m_StreamDecoder = std::move(decoder);
            }
            else
            {
                // A stream may go without a length, but a sample decoded now needs one.
                if (length == 0)
                    return FMOD_ERR_INVALID_PARAM;
                if ((r = DecodeAll(*decoder, &sound.m_Samples, &sound.m_Length)) != FMOD_OK)
                    return r;
                // All frames are decoded and no bytes are kept to decode later, so the compressed
                // flag must go; IsCompressed() would otherwise stay true.
                sound.m_Mode = (sound.m_Mode & ~FMOD_CREATECOMPRESSEDSAMPLE) | FMOD_CREATESAMPLE;
            }
            // The loop end is the last frame, inclusive. Without the test, a length of 0 would
            // wrap to 0xffffffff.
            sound.m_LoopEnd = sound.m_Length ? sound.m_Length - 1 : 0;
            return FMOD_OK;
        }

        if (!sound.m_Bytes.source)
        {
            std::unique_ptr<ByteSource> source;
            if (mode & FMOD_OPENMEMORY_POINT)
                source = MakeMemorySource(data, ex.length, false);
            else
            {
                FileCallbacks callbacks{ex.useropen, ex.userclose, ex.userread, ex.userseek};
                // The sound's own callbacks are used only as a complete set; otherwise the
                // system's replace all four, so the two are never mixed.
                if (!callbacks.Complete())
                    callbacks = m_FileCallbacks;
                FMOD_RESULT r = OpenFileSource(name.c_str(), callbacks, ex.userdata, ex.fileoffset, ex.length, &source);
                if (r != FMOD_OK)
                    return r;
                // Samples are read whole; only streams keep reading their file as they play.
                if (!(mode & FMOD_CREATESTREAM))
                {
                    KitBytes bytes;
                    if ((r = ReadAll(*source, &bytes)) != FMOD_OK)
                        return r;
                    // Copied, because the local bytes end with this block. The assignment also
                    // drops the file source.
                    source = MakeMemorySource(bytes.data(), bytes.size(), true);
                }
            }
            // Taken before the move, which leaves source null.
            uint64_t size = source->Size();
            sound.m_Bytes = {std::shared_ptr<ByteSource>(std::move(source)), 0, size};
        }

        // FMOD_OPENRAW overrides the suggested type, and the bytes are examined only when neither
        // names one.
        FMOD_SOUND_TYPE type = (mode & FMOD_OPENRAW) ? FMOD_SOUND_TYPE_RAW : ex.suggestedsoundtype;
        if (type == FMOD_SOUND_TYPE_UNKNOWN)
            type = DetectSoundType(sound.m_Bytes);
        if (IsTrackerType(type))
            return FMOD_ERR_FORMAT;
        bool accurate = (mode & (FMOD_ACCURATETIME | FMOD_MPEGSEARCH)) != 0;

        if (type == FMOD_SOUND_TYPE_SAMPLEBANK)
        {
            std::vector<SampleBankEntry> entries;
            if (FMOD_RESULT r = ReadSampleBank(sound.m_Bytes, &entries))
                return r == FMOD_ERR_FORMAT ? FMOD_ERR_FORMAT : r;
            sound.m_Type = FMOD_SOUND_TYPE_SAMPLEBANK;
            // The parent reports the first entry's layout; front() is valid because ReadSampleBank
            // refuses a count of 0. The parent gets no samples, decoder or length of its own, as
            // those belong to the sub-sounds.
            sound.m_Channels = entries.front().channels;
            sound.m_Frequency = entries.front().frequency;
            for (size_t i = 0; i < entries.size(); ++i)
            {
                auto* sub = new Sound(this, mode);
                // Handed to the parent before its decoder is opened, so an early return leaves it
                // to the parent's destructor.
                sound.m_SubSounds.push_back(sub);
                sub->m_Parent = &sound;
                std::unique_ptr<Decoder> decoder;
                // Opened in each mode, so one bad entry fails the whole bank now, even for
                // compressed samples, which drop this decoder and open another per channel.
                if (FMOD_RESULT r = OpenSampleBankDecoder(sound.m_Bytes, entries[i], &decoder))
                    return r;
                sub->m_Type =
                    entries[i].payload == SampleBankPayload::Vorbis ? FMOD_SOUND_TYPE_OGGVORBIS : FMOD_SOUND_TYPE_RAW;
                sub->m_Format = entries[i].payload == SampleBankPayload::Pcm16 ? FMOD_SOUND_FORMAT_PCM16
                                                                               : FMOD_SOUND_FORMAT_PCMFLOAT;
                sub->m_Channels = entries[i].channels;
                sub->m_Frequency = entries[i].frequency;
                sub->m_Length = entries[i].lengthFrames;
                sub->m_LoopStart = entries[i].loopStart;
                sub->m_LoopEnd = entries[i].loopEnd;
                if (mode & FMOD_CREATESTREAM)
                    sub->m_StreamDecoder = std::move(decoder);
                else if (mode & FMOD_CREATECOMPRESSEDSAMPLE)
                {
                    // The sub-sound shares the bank's byte source; the index tells
                    // OpenChannelDecoder which entry to open.
                    sub->m_Bytes = sound.m_Bytes;
                    sub->m_BankIndex = static_cast<int>(i);
                }
                else
                {
                    // The decoded count is not used: the entry's length decides. An entry of 1000
                    // frames that decodes to 900 gets 100 silent ones, and one that decodes to
                    // 1100 is cut.
                    uint32_t decoded = 0;
                    if (FMOD_RESULT r = DecodeAll(*decoder, &sub->m_Samples, &decoded))
                        return r;
                    // The entry's length is what plays; a short payload ends in silence.
                    sub->m_Samples.resize(size_t(sub->m_Length) * size_t(sub->m_Channels), 0.0f);
                }
                // Ready ahead of its parent, but getSubSound hands it out only once the parent is
                // ready too.
                sub->m_OpenState.store(FMOD_OPENSTATE_READY, std::memory_order_release);
            }
            return FMOD_OK;
        }

        std::unique_ptr<Decoder> decoder;
        if (FMOD_RESULT r = OpenDecoder(sound.m_Bytes, type, raw, accurate, &decoder))
            return r;
        sound.m_Type = decoder->Type();
        // Kept with the raw format so that OpenChannelDecoder can open the same bytes again
        // without detecting the type.
        sound.m_DecoderType = decoder->Type();
        sound.m_RawFormat = raw;
        // Raw data reports its own format and anything else 16-bit PCM, though decoded samples are
        // stored as floats. getFormat and the PCM byte length go by this value.
        sound.m_Format = type == FMOD_SOUND_TYPE_RAW ? raw.format : FMOD_SOUND_FORMAT_PCM16;
        sound.m_Channels = decoder->Channels();
        sound.m_Frequency = decoder->Frequency();
        // The decoder's stated length, capped. A sample decoded now replaces it with the frames
        // actually read; streams and compressed samples keep it.
        sound.m_Length = static_cast<uint32_t>(std::min<uint64_t>(decoder->LengthFrames(), kMaxSampleFrames));
        if (mode & FMOD_CREATESTREAM)
            sound.m_StreamDecoder = std::move(decoder);
        else if (!(mode & FMOD_CREATECOMPRESSEDSAMPLE))
        {
            if (FMOD_RESULT r = DecodeAll(*decoder, &sound.m_Samples, &sound.m_Length))
                return r;
            // The encoded bytes are no longer needed once decoded, and getLength takes the null
            // source as the sign to count samples. Compressed samples skip this, since their
            // channels decode from these bytes.
            sound.m_Bytes = {};
        }
        sound.m_LoopEnd = sound.m_Length ? sound.m_Length - 1 : 0;
        return FMOD_OK;
    }
    catch (const std::bad_alloc&)
    {
        return FMOD_ERR_MEMORY;
    }
}
} // namespace FMOD
