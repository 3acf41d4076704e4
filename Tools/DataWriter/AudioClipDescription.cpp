/*
 * Turns an "audio" description into a serialized AudioClip whose sound lies in a resource stream.
 * The settings are read and checked first; then the sound's bytes are loaded from a file or
 * synthesised as a WAV, so both sources share the same detection, decoding and bank building. A
 * scratch clip receives the resource range, format and loading flags and is written out as bytes.
 * The bank is appended to the stream only after the last check that can fail, so a refused
 * description leaves the stream as it was. Helpers report failure by returning false with the
 * error text set.
 */
#include "Tools/DataWriter/AudioClipDescription.h"

#include "Modules/Audio/Public/AudioClip.h"
#include "Platform/FMOD/FMODSampleBank.h"
#include "Runtime/BaseClasses/Object.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{
using JsonValue = rapidjson::Value;

// The clip's m_CompressionFormat values the writer stores.
constexpr int32_t kCompressionPcm = 0;
constexpr int32_t kCompressionVorbis = 1;
// Frames asked for per read. A read that yields fewer marks the end of the sound.
constexpr unsigned int kDecodeFrames = 4096;

// Lets a unique_ptr own the scratch clip: the clip's own cleanup has to run before the object is
// destroyed.
struct ClipDestroyer
{
    void operator()(AudioClip* clip) const
    {
        clip->CleanupOnMainThread();
        DestroySingleObject(clip);
    }
};

// Formats the place and message, and returns false so that callers can fail in one statement. Key
// "voice.pitch" gives ".voice.pitch: ..."; an empty key, meaning the description itself, gives
// just ": ...".
bool FailAudioClip(std::string& error, const std::string& key, const std::string& message)
{
    error = (key.empty() ? std::string() : "." + key) + ": " + message;
    return false;
}

// The spoken sound the writer makes: syllables of kSyllableSeconds, voiced for all but the
// last kPauseSeconds, mono 16-bit PCM at kVoiceRate.
constexpr int kVoiceRate = 22050;
constexpr double kSyllableSeconds = 0.2;
constexpr double kPauseSeconds = 0.05;
constexpr int kMostSyllables = 40;
constexpr double kLowestPitch = 50.0;
constexpr double kHighestPitch = 400.0;

// Zero in either field means the key has not been seen, since the accepted ranges start at 1 and
// at 50.
struct VoiceSettings
{
    int syllables = 0;
    double pitch = 0.0;
};

// The initial values are the defaults for keys the description omits; only a file or a voice is
// required.
struct ClipSettings
{
    std::string file;
    bool voiced = false;
    VoiceSettings voice;
    int32_t loadType = SampleClip::kDecompressOnLoad;
    bool preload = true;
    bool inBackground = false;
};

// Calls read(key, value) for each member of the object, stopping at the first false; false when
// the description is no object (its place `where`).
template <class Read>
bool ReadMembers(const JsonValue& description, const std::string& where, std::string& error, Read read)
{
    if (!description.IsObject())
        return FailAudioClip(error, where, "expected an object");
    // An empty object passes, so callers check for required keys afterwards. A repeated key is
    // read each time and the last value wins.
    for (auto member = description.MemberBegin(); member != description.MemberEnd(); ++member)
        if (!read(std::string(member->name.GetString()), member->value))
            return false;
    return true;
}

bool ReadVoice(const JsonValue& description, VoiceSettings& voice, std::string& error)
{
    const bool read = ReadMembers(
        description, "voice", error,
        [&](const std::string& key, const JsonValue& value)
        {
            if (key == "syllables")
            {
                // A number written as 2.0 is refused too, because the JSON parser holds it as a
                // double, not an int.
                if (!value.IsInt() || value.GetInt() < 1 || value.GetInt() > kMostSyllables)
                    return FailAudioClip(error, "voice." + key, "expected 1 to " + std::to_string(kMostSyllables));
                voice.syllables = value.GetInt();
            }
            else if (key == "pitch")
            {
                // The range test is negated as a whole so that a NaN, which fails both
                // comparisons, is refused as well.
                if (!value.IsNumber() || !(value.GetDouble() >= kLowestPitch && value.GetDouble() <= kHighestPitch))
                    return FailAudioClip(error, "voice." + key, "expected 50 to 400 Hz");
                voice.pitch = value.GetDouble();
            }
            else
                return FailAudioClip(error, "voice." + key, "unknown key");
            return true;
        });
    if (!read)
        return false;
    if (voice.syllables == 0 || voice.pitch == 0.0)
        return FailAudioClip(error, "voice", "expected \"syllables\" and \"pitch\"");
    return true;
}

// Reads the members in whatever order they come, then checks the rules that span keys: those can
// only be judged once the whole object has been seen.
bool ReadSettings(const JsonValue& description, ClipSettings& settings, std::string& error)
{
    const bool read = ReadMembers(description, "", error,
                                  [&](const std::string& key, const JsonValue& value)
                                  {
                                      if (key == "file")
                                      {
                                          if (!value.IsString())
                                              return FailAudioClip(error, key, "expected a file name");
                                          settings.file.assign(value.GetString(), value.GetStringLength());
                                      }
                                      else if (key == "voice")
                                      {
                                          if (!ReadVoice(value, settings.voice, error))
                                              return false;
                                          // Set only after the voice has been read in full, so a
                                          // voiced clip has a usable syllable count and pitch.
                                          settings.voiced = true;
                                      }
                                      else if (key == "loadType")
                                      {
                                          // Relies on the load types being consecutive from
                                          // kDecompressOnLoad to kStreaming.
                                          if (!value.IsInt() || value.GetInt() < SampleClip::kDecompressOnLoad ||
                                              value.GetInt() > SampleClip::kStreaming)
                                              return FailAudioClip(error, key, "expected 0, 1 or 2");
                                          settings.loadType = value.GetInt();
                                      }
                                      else if (key == "preload" || key == "loadInBackground")
                                      {
                                          if (!value.IsBool())
                                              return FailAudioClip(error, key, "expected true or false");
                                          (key == "preload" ? settings.preload : settings.inBackground) =
                                              value.GetBool();
                                      }
                                      else
                                          return FailAudioClip(error, key, "unknown key");
                                      return true;
                                  });
    if (!read)
        return false;
    if (settings.voiced && !settings.file.empty())
        return FailAudioClip(error, "voice", "a clip takes a file or a voice, not both");
    // An empty file name counts as no file and gets the same message as an absent key.
    if (settings.file.empty() && !settings.voiced)
        return FailAudioClip(error, "file", "missing");
    return true;
}

// Appends the low `bytes` bytes of the value, lowest first: 22050 (0x5622) in 4 bytes becomes 22
// 56 00 00.
void PutLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// A voice-over stand-in: each syllable a buzz of the pitch's harmonics shaped by the formants of
// one of three vowels, under a raised-cosine swell; the pitch falls by a fifth over the phrase.
// The same settings give the same bytes.
std::vector<uint8_t> MakeVoiceWav(const VoiceSettings& voice)
{
    struct Vowel
    {
        double first, second;
    };
    constexpr Vowel kVowels[] = {{730.0, 1090.0}, {570.0, 840.0}, {530.0, 1840.0}};
    constexpr int kHarmonics = 16;
    constexpr double kPi = 3.14159265358979323846;
    // 0.2 s at 22050 Hz is 4410 frames, of which 3307 are voiced (3307.5 cut down). Three
    // syllables make 13230 frames.
    const int syllableFrames = int(kSyllableSeconds * kVoiceRate);
    const int voicedFrames = int((kSyllableSeconds - kPauseSeconds) * kVoiceRate);
    const int frames = syllableFrames * voice.syllables;
    std::vector<double> signal(size_t(frames), 0.0);
    double phase = 0.0;
    double peak = 0.0;
    for (int i = 0; i < frames; ++i)
    {
        // Falls linearly from the given pitch towards two thirds of it at the end: 150 Hz nears
        // 100 Hz.
        const double pitch = voice.pitch * (1.0 - (1.0 / 3.0) * double(i) / double(frames));
        // The phase is accumulated rather than computed from i * pitch, which would bend the
        // waveform wrongly as the pitch changes. It also advances through the pauses, because the
        // skip comes later.
        phase += 2.0 * kPi * pitch / kVoiceRate;
        const int into = i % syllableFrames;
        if (into >= voicedFrames)
            continue;
        // The vowels repeat in table order, so the fourth syllable has the first one's vowel
        // again.
        const Vowel& vowel = kVowels[(i / syllableFrames) % 3];
        double sample = 0.0;
        // The highest harmonic at the highest allowed pitch is 16 * 400 = 6400 Hz, below the 11025
        // Hz limit of the sample rate, so none folds back as a false tone.
        for (int h = 1; h <= kHarmonics; ++h)
        {
            const double f = h * pitch;
            // A harmonic is loud when it lies near a formant; the second formant has half the
            // weight of the first. The 0.1 / h term keeps harmonics between formants faintly
            // audible.
            const double weight = std::exp(-std::pow((f - vowel.first) / 150.0, 2.0)) +
                                  0.5 * std::exp(-std::pow((f - vowel.second) / 200.0, 2.0)) + 0.1 / h;
            sample += weight * std::sin(h * phase);
        }
        // The swell is 0 at the syllable's first frame, 1 near its middle and almost 0 at its last
        // voiced frame, so syllables start and stop without clicks.
        sample *= 0.5 - 0.5 * std::cos(2.0 * kPi * into / voicedFrames);
        signal[size_t(i)] = sample;
        peak = std::max(peak, std::fabs(sample));
    }
    // Two bytes per mono 16-bit frame.
    const uint32_t dataBytes = uint32_t(frames) * 2;
    std::vector<uint8_t> wav;
    wav.reserve(44 + dataBytes);
    for (char c : {'R', 'I', 'F', 'F'})
        wav.push_back(uint8_t(c));
    // The RIFF size leaves out its own tag and size field: 44 header bytes less 8, plus the data.
    PutLittleEndian(wav, 36 + dataBytes, 4);
    for (char c : {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '})
        wav.push_back(uint8_t(c));
    // The format chunk: 16 bytes long, PCM, one channel, sample rate, bytes per second, bytes per
    // frame, bits per sample. The field order and widths are fixed by the WAV format.
    PutLittleEndian(wav, 16, 4);
    PutLittleEndian(wav, 1, 2);
    PutLittleEndian(wav, 1, 2);
    PutLittleEndian(wav, kVoiceRate, 4);
    PutLittleEndian(wav, kVoiceRate * 2, 4);
    PutLittleEndian(wav, 2, 2);
    PutLittleEndian(wav, 16, 2);
    for (char c : {'d', 'a', 't', 'a'})
        wav.push_back(uint8_t(c));
    PutLittleEndian(wav, dataBytes, 4);
    // Peaks at half of full scale.
    const double scale = peak > 0.0 ? 0.5 * 32767.0 / peak : 0.0;
    // The casts keep a negative sample's two's-complement bits: -2 becomes 0xFFFE and is stored as
    // FE FF.
    for (const double sample : signal)
        PutLittleEndian(wav, uint32_t(uint16_t(int16_t(std::lround(sample * scale)))), 2);
    return wav;
}

// Decodes the whole sound: its float frames (kept only when wanted) and its length in frames.
bool DecodeSound(FMOD::Decoder& decoder, std::vector<float>* samples, uint64_t& frames, std::string& error)
{
    const size_t channels = size_t(decoder.Channels());
    std::vector<float> block(size_t(kDecodeFrames) * channels);
    frames = 0;
    for (;;)
    {
        unsigned int got = 0;
        if (FMOD_RESULT r = decoder.Read(block.data(), kDecodeFrames, &got))
            return FailAudioClip(error, "file", "the sound cannot be decoded (result " + std::to_string(int(r)) + ")");
        if (samples != nullptr)
            samples->insert(samples->end(), block.begin(), block.begin() + std::ptrdiff_t(got * channels));
        frames += got;
        // 12000 frames arrive as 4096, 4096 and 3808, and the short read ends the loop. A sound of
        // exactly 8192 frames takes a third read that yields 0.
        if (got < kDecodeFrames)
            return true;
    }
}

// Fills the bank's sound from a file's bytes, along with the compression code and bit depth that
// the clip will report.
bool MakeBankSound(const std::vector<uint8_t>& file, FMOD::SampleBankSound& sound, int32_t& compression,
                   int32_t& bitsPerSample, std::string& error)
{
    FMOD::ByteRange range{std::shared_ptr<FMOD::ByteSource>(FMOD::MakeMemorySource(file.data(), file.size(), false)), 0,
                          file.size()};
    // The type is found from the bytes; the file's name plays no part.
    const FMOD_SOUND_TYPE type = FMOD::DetectSoundType(range);
    if (type != FMOD_SOUND_TYPE_WAV && type != FMOD_SOUND_TYPE_OGGVORBIS)
        return FailAudioClip(error, "file", "expected a WAV or an Ogg Vorbis file");
    std::unique_ptr<FMOD::Decoder> decoder;
    if (FMOD_RESULT r = FMOD::OpenDecoder(range, type, FMOD::RawFormat{}, true, &decoder))
        return FailAudioClip(error, "file", "the sound cannot be opened (result " + std::to_string(int(r)) + ")");
    const bool wav = type == FMOD_SOUND_TYPE_WAV;
    std::vector<float> samples;
    uint64_t frames = 0;
    // An Ogg file is decoded as well, though its samples are dropped: this gives the exact frame
    // count and shows that the whole stream decodes.
    if (!DecodeSound(*decoder, wav ? &samples : nullptr, frames, error))
        return false;
    // The bank keeps the length in 32 bits, and zero frames would make the loop end below wrap
    // around.
    if (frames == 0 || frames > UINT32_MAX)
        return FailAudioClip(error, "file", "the sound has no frames or too many");
    sound.channels = decoder->Channels();
    sound.frequency = decoder->Frequency();
    sound.lengthFrames = uint32_t(frames);
    // The loop end is the index of the last frame, so 12000 frames give 11999.
    sound.loopEnd = uint32_t(frames - 1);
    if (wav)
    {
        sound.payload = FMOD::SampleBankPayload::PcmFloat;
        sound.data.resize(samples.size() * sizeof(float));
        std::memcpy(sound.data.data(), samples.data(), sound.data.size());
        compression = kCompressionPcm;
        // WAV samples are stored as floats, so the depth is 32 whatever the source file had.
        bitsPerSample = 32;
    }
    else
    {
        sound.payload = FMOD::SampleBankPayload::Vorbis;
        sound.data.assign(file.begin(), file.end());
        compression = kCompressionVorbis;
        bitsPerSample = 16;
    }
    return true;
}
} // namespace

bool BuildDescribedAudioClip(const JsonValue& description, const PayloadFileLoader& loadFile,
                             ResourceStreamFile* stream, std::vector<uint8_t>& bytes, std::string& error)
{
    error.clear();
    ClipSettings settings;
    if (!ReadSettings(description, settings, error))
        return false;
    // Tested before any file is loaded, so a build without a stream fails with this message even
    // if the file is bad too.
    if (stream == nullptr)
        return FailAudioClip(error, "", "only a data folder has a resource file to keep the sound in");
    std::vector<uint8_t> file;
    std::string loadError;
    if (settings.voiced)
        file = MakeVoiceWav(settings.voice);
    else if (!loadFile(settings.file, file, loadError))
        return FailAudioClip(error, "file", loadError);
    FMOD::SampleBankSound sound;
    int32_t compression = kCompressionPcm;
    int32_t bitsPerSample = 0;
    if (!MakeBankSound(file, sound, compression, bitsPerSample, error))
        return false;
    std::unique_ptr<AudioClip, ClipDestroyer> clip(static_cast<AudioClip*>(
        Object::Produce(nullptr, AudioClip::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault)));
    if (clip == nullptr)
        return FailAudioClip(error, "", "the AudioClip class is not registered");
    // The bank is made in memory first because its size goes into the clip's resource range.
    const std::vector<unsigned char> bank = FMOD::WriteSampleBank({sound});
    StreamedResource resource;
    resource.m_Source = EngineString(stream->name.c_str(), kMemString);
    resource.m_Offset = stream->Append(bank.data(), bank.size());
    resource.m_Size = bank.size();
    clip->SetResource(resource);
    // Length in seconds, divided in double before narrowing: 13230 frames at 22050 Hz give 0.6.
    clip->SetFormat(sound.frequency, sound.channels, bitsPerSample, float(double(sound.lengthFrames) / sound.frequency),
                    compression);
    clip->SetLoading(SampleClip::LoadType(settings.loadType), settings.preload, settings.inBackground);
    const InMemoryTransfer::Bytes written = SerializedFileWriter::WriteObjectData(*clip);
    bytes.assign(written.begin(), written.end());
    return true;
}

void RegisterAudioClipDescriptions(DataConverterRegistry& registry)
{
    registry.RegisterObjectBuilder("AudioClip", "audio", &BuildDescribedAudioClip);
}
