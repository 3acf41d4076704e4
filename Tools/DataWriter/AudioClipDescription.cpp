#include "Tools/DataWriter/AudioClipDescription.h"

#include "Modules/Audio/Public/AudioClip.h"
#include "Platform/FMOD/FMODSampleBank.h"
#include "Runtime/BaseClasses/Object.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include <cstring>
#include <memory>

namespace
{
using JsonValue = rapidjson::Value;

// The clip's m_CompressionFormat values the writer stores.
constexpr int32_t kCompressionPcm = 0;
constexpr int32_t kCompressionVorbis = 1;
constexpr unsigned int kDecodeFrames = 4096;

struct ClipDestroyer
{
    void operator()(AudioClip* clip) const
    {
        clip->CleanupOnMainThread();
        DestroySingleObject(clip);
    }
};

bool Fail(std::string& error, const std::string& key, const std::string& message)
{
    error = (key.empty() ? std::string() : "." + key) + ": " + message;
    return false;
}

struct ClipSettings
{
    std::string file;
    int32_t loadType = SampleClip::kDecompressOnLoad;
    bool preload = true;
    bool inBackground = false;
};

bool ReadSettings(const JsonValue& description, ClipSettings& settings, std::string& error)
{
    if (!description.IsObject())
        return Fail(error, "", "expected an object");
    for (auto member = description.MemberBegin(); member != description.MemberEnd(); ++member)
    {
        const std::string key = member->name.GetString();
        const JsonValue& value = member->value;
        if (key == "file")
        {
            if (!value.IsString())
                return Fail(error, key, "expected a file name");
            settings.file.assign(value.GetString(), value.GetStringLength());
        }
        else if (key == "loadType")
        {
            if (!value.IsInt() || value.GetInt() < SampleClip::kDecompressOnLoad ||
                value.GetInt() > SampleClip::kStreaming)
                return Fail(error, key, "expected 0, 1 or 2");
            settings.loadType = value.GetInt();
        }
        else if (key == "preload" || key == "loadInBackground")
        {
            if (!value.IsBool())
                return Fail(error, key, "expected true or false");
            (key == "preload" ? settings.preload : settings.inBackground) = value.GetBool();
        }
        else
            return Fail(error, key, "unknown key");
    }
    if (settings.file.empty())
        return Fail(error, "file", "missing");
    return true;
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
            return Fail(error, "file", "the sound cannot be decoded (result " + std::to_string(int(r)) + ")");
        if (samples != nullptr)
            samples->insert(samples->end(), block.begin(), block.begin() + std::ptrdiff_t(got * channels));
        frames += got;
        if (got < kDecodeFrames)
            return true;
    }
}

bool MakeBankSound(const std::vector<uint8_t>& file, FMOD::SampleBankSound& sound, int32_t& compression,
                   int32_t& bitsPerSample, std::string& error)
{
    FMOD::ByteRange range{std::shared_ptr<FMOD::ByteSource>(FMOD::MakeMemorySource(file.data(), file.size(), false)), 0,
                          file.size()};
    const FMOD_SOUND_TYPE type = FMOD::DetectSoundType(range);
    if (type != FMOD_SOUND_TYPE_WAV && type != FMOD_SOUND_TYPE_OGGVORBIS)
        return Fail(error, "file", "expected a WAV or an Ogg Vorbis file");
    std::unique_ptr<FMOD::Decoder> decoder;
    if (FMOD_RESULT r = FMOD::OpenDecoder(range, type, FMOD::RawFormat{}, true, &decoder))
        return Fail(error, "file", "the sound cannot be opened (result " + std::to_string(int(r)) + ")");
    const bool wav = type == FMOD_SOUND_TYPE_WAV;
    std::vector<float> samples;
    uint64_t frames = 0;
    if (!DecodeSound(*decoder, wav ? &samples : nullptr, frames, error))
        return false;
    if (frames == 0 || frames > UINT32_MAX)
        return Fail(error, "file", "the sound has no frames or too many");
    sound.channels = decoder->Channels();
    sound.frequency = decoder->Frequency();
    sound.lengthFrames = uint32_t(frames);
    sound.loopEnd = uint32_t(frames - 1);
    if (wav)
    {
        sound.payload = FMOD::SampleBankPayload::PcmFloat;
        sound.data.resize(samples.size() * sizeof(float));
        std::memcpy(sound.data.data(), samples.data(), sound.data.size());
        compression = kCompressionPcm;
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
    if (stream == nullptr)
        return Fail(error, "", "only a data folder has a resource file to keep the sound in");
    std::vector<uint8_t> file;
    std::string loadError;
    if (!loadFile(settings.file, file, loadError))
        return Fail(error, "file", loadError);
    FMOD::SampleBankSound sound;
    int32_t compression = kCompressionPcm;
    int32_t bitsPerSample = 0;
    if (!MakeBankSound(file, sound, compression, bitsPerSample, error))
        return false;
    std::unique_ptr<AudioClip, ClipDestroyer> clip(static_cast<AudioClip*>(
        Object::Produce(nullptr, AudioClip::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault)));
    if (clip == nullptr)
        return Fail(error, "", "the AudioClip class is not registered");
    const std::vector<unsigned char> bank = FMOD::WriteSampleBank({sound});
    StreamedResource resource;
    resource.m_Source = EngineString(stream->name.c_str(), kMemString);
    resource.m_Offset = stream->Append(bank.data(), bank.size());
    resource.m_Size = bank.size();
    clip->SetResource(resource);
    clip->SetFormat(sound.frequency, sound.channels, bitsPerSample, float(double(sound.lengthFrames) / sound.frequency),
                    compression);
    clip->SetLoading(SampleClip::LoadType(settings.loadType), settings.preload, settings.inBackground);
    const TransferTest::Bytes written = SerializedFileWriter::WriteObjectData(*clip);
    bytes.assign(written.begin(), written.end());
    return true;
}

void RegisterAudioClipDescriptions(DataConverterRegistry& registry)
{
    registry.RegisterObjectBuilder("AudioClip", "audio", &BuildDescribedAudioClip);
}
