#pragma once
// The sample bank: the kit's container of sub-sounds (suggested type 8). Layout, little endian:
// "VSB1", version 1, sub-sound count, 0; then one 32-byte entry per sub-sound (payload kind,
// channels, frequency, length in frames, loop start and end in frames, data offset from the
// bank's start, data size); then the payloads: 16-bit or float PCM, or an Ogg Vorbis stream.
#include "Platform/FMOD/FMODDecoder.h"

#include <cstdint>
#include <vector>

namespace FMOD
{
enum class SampleBankPayload : uint32_t
{
    Pcm16 = 1,
    PcmFloat = 2,
    Vorbis = 3,
};

// What a sub-sound is: its payload kind, layout, length and loop points in frames.
struct SampleBankFormat
{
    SampleBankPayload payload = SampleBankPayload::Pcm16;
    int channels = 0;
    int frequency = 0;
    uint32_t lengthFrames = 0;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;
};

struct SampleBankEntry : SampleBankFormat
{
    uint64_t offset = 0;
    uint64_t size = 0;
};

constexpr uint32_t kSampleBankMaxSubSounds = 4096;

// Reads and checks the entries; a bank that lies about its layout answers FMOD_ERR_FORMAT.
FMOD_RESULT ReadSampleBank(const ByteRange& range, std::vector<SampleBankEntry>* entries);
// The decoder of one entry, over the bank's bytes.
FMOD_RESULT OpenSampleBankDecoder(const ByteRange& bank, const SampleBankEntry& entry, std::unique_ptr<Decoder>* out);

struct SampleBankSound : SampleBankFormat
{
    std::vector<unsigned char> data;
};

std::vector<unsigned char> WriteSampleBank(const std::vector<SampleBankSound>& sounds);
} // namespace FMOD
