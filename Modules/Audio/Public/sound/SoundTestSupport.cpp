#include "Modules/Audio/Public/sound/SoundTestSupport.h"

#include "Modules/Audio/Public/AudioManager.h"
#include "Platform/FMOD/FMODChannelGroup.h"
#include "Platform/FMOD/FMODDSP.h"
#include "Platform/FMOD/FMODHost.h"
#include "Platform/FMOD/FMODSampleBank.h"
#include "Platform/FMOD/FMODSystem.h"
#include "Runtime/BaseClasses/ManagerContext.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace soundtest
{
namespace
{
void PutLE(std::vector<unsigned char>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

std::vector<unsigned char> Pcm16(uint32_t frames)
{
    std::vector<unsigned char> data;
    for (uint32_t i = 0; i < frames; ++i)
        PutLE(data, static_cast<uint16_t>(static_cast<int16_t>((i % 64) * 256)), 2);
    return data;
}
} // namespace

bool MixProbe::Attach(FMOD::System& kit, FMOD::ChannelGroup& group)
{
    FMOD_DSP_DESCRIPTION description = {};
    description.read = &MixProbe::Read;
    description.userdata = this;
    return kit.createDSP(&description, &dsp) == FMOD_OK && group.addDSP(dsp, nullptr) == FMOD_OK;
}

void MixProbe::Release()
{
    if (dsp)
        dsp->release();
    dsp = nullptr;
}

FMOD_RESULT MixProbe::Read(FMOD_DSP_STATE* state, float* in, float* out, unsigned int length, int, int channels)
{
    const size_t count = size_t(length) * size_t(channels);
    std::memcpy(out, in, count * sizeof(float));
    auto* probe = static_cast<MixProbe*>(state->plugindata);
    probe->samples.insert(probe->samples.end(), in, in + count);
    return FMOD_OK;
}

SoundLayerTest::SoundLayerTest()
{
    FMOD::HostSettings host;
    host.clock = [this] { return m_Seconds; };
    FMOD::SetHostSettings(host);
    m_Manager = static_cast<AudioManager*>(Object::Produce(AudioManager::GetClassType(), AudioManager::GetClassType(),
                                                           kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    m_Manager->Reset();
    m_Manager->SetSampleRate(kRate);
    SetManagerPtrInContext(kAudioManager, m_Manager);
    m_Manager->OnCreatedOrLoaded(0);
}

SoundLayerTest::~SoundLayerTest()
{
    // The sound layer goes with the kit, while the manager is still reachable.
    m_Manager->CleanupOnMainThread();
    SetManagerPtrInContext(kAudioManager, nullptr);
    DestroySingleObject(m_Manager);
    FMOD::SetHostSettings(FMOD::HostSettings());
    for (const std::string& file : m_Files)
        std::remove(file.c_str());
}

FMOD::System& SoundLayerTest::Kit() { return *m_Manager->GetFMODSystem(); }

StreamedResource SoundLayerTest::WriteBytes(const std::vector<unsigned char>& bytes, const char* suffix)
{
    static int s_Count = 0;
    // Test processes run side by side: the process id keeps their files apart.
    const std::string path = std::string(testing::TempDir()) + "/sound-layer-" + std::to_string(getpid()) + "-" +
                             std::to_string(++s_Count) + suffix;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    if (file)
    {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    m_Files.push_back(path);
    StreamedResource resource;
    resource.m_Source = path.c_str();
    resource.m_Offset = 0;
    resource.m_Size = bytes.size();
    return resource;
}

StreamedResource SoundLayerTest::WriteBank(int subSounds, uint32_t frames)
{
    std::vector<FMOD::SampleBankSound> sounds(static_cast<size_t>(subSounds));
    for (FMOD::SampleBankSound& sound : sounds)
    {
        sound.payload = FMOD::SampleBankPayload::Pcm16;
        sound.channels = 1;
        sound.frequency = kRate;
        sound.lengthFrames = frames;
        sound.data = Pcm16(frames);
    }
    return WriteBytes(FMOD::WriteSampleBank(sounds), ".vsb");
}

std::vector<unsigned char> WavBytes(uint32_t frames)
{
    const std::vector<unsigned char> data = Pcm16(frames);
    std::vector<unsigned char> bytes = {'R', 'I', 'F', 'F'};
    PutLE(bytes, static_cast<uint32_t>(36 + data.size()), 4);
    for (char c : std::string("WAVEfmt "))
        bytes.push_back(static_cast<unsigned char>(c));
    PutLE(bytes, 16, 4);
    PutLE(bytes, 1, 2); // PCM
    PutLE(bytes, 1, 2); // mono
    PutLE(bytes, kTestRate, 4);
    PutLE(bytes, kTestRate * 2, 4);
    PutLE(bytes, 2, 2);
    PutLE(bytes, 16, 2);
    for (char c : std::string("data"))
        bytes.push_back(static_cast<unsigned char>(c));
    PutLE(bytes, static_cast<uint32_t>(data.size()), 4);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

StreamedResource SoundLayerTest::WriteWav(uint32_t frames) { return WriteBytes(WavBytes(frames), ".wav"); }

void SoundLayerTest::Frame()
{
    m_Seconds += 1024.0 / kRate;
    m_Manager->Update();
    Sounds().Update();
}

void SoundLayerTest::FinishLoading()
{
    while (Sounds().GetLoadingCount() != 0)
        Frame();
}
} // namespace soundtest
