/*
 * Converts between a bank's bytes and its table of entries, and opens a decoder on one entry.
 * ReadSampleBank checks the header, then the table, then each entry against the size of the range,
 * and the entries it answers are what OpenSampleBankDecoder takes. That function repeats none of
 * the bounds checks, so its entry has to come from a successful read of the same bank.
 * WriteSampleBank lays out the same format, all entries first and then all payloads.
 */
#include "Platform/FMOD/FMODSampleBank.h"

#include <cstring>

namespace FMOD
{
namespace
{
constexpr size_t kHeaderBytes = 16;
constexpr size_t kEntryBytes = 32;
// A Vorbis packet of one byte or more decodes to at most 4096 frames (half the largest block), so
// a payload cannot hold more frames than this many a byte.
constexpr uint64_t kMaxVorbisFramesPerByte = 4096;

// Assembles the value byte by byte, so neither alignment nor the host's byte order matters. Each
// byte is widened before its shift, as a promoted int would overflow on a top byte of 0x80 or
// more.
uint32_t ReadU32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void PutU32(std::vector<unsigned char>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// Zero means the size does not follow from the frame count; ReadSampleBank then bounds the length
// instead of matching it exactly.
int PayloadFrameBytes(SampleBankPayload payload, int channels)
{
    switch (payload)
    {
    case SampleBankPayload::Pcm16: return 2 * channels;
    case SampleBankPayload::PcmFloat: return 4 * channels;
    default: return 0;
    }
}
} // namespace

FMOD_RESULT ReadSampleBank(const ByteRange& range, std::vector<SampleBankEntry>* entries)
{
    unsigned char header[kHeaderBytes];
    size_t got = 0;
    FMOD_RESULT r = range.Read(0, header, sizeof(header), &got);
    if (r != FMOD_OK)
        return r;
    // The byte count is tested first, so a short read never has its unfilled header bytes
    // compared.
    if (got < kHeaderBytes || std::memcmp(header, "VSB1", 4) != 0 || ReadU32(header + 4) != 1)
        return FMOD_ERR_FORMAT;
    uint32_t count = ReadU32(header + 8);
    // The count is bounded before the table is allocated, which keeps the table to 4096 * 32 =
    // 131072 bytes at most. The product is taken in 64 bits.
    if (count == 0 || count > kSampleBankMaxSubSounds || kHeaderBytes + uint64_t(count) * kEntryBytes > range.size)
        return FMOD_ERR_FORMAT;
    std::vector<unsigned char> table(size_t(count) * kEntryBytes);
    if ((r = range.Read(kHeaderBytes, table.data(), table.size(), &got)) != FMOD_OK)
        return r;
    if (got != table.size())
        return FMOD_ERR_FORMAT;
    // The output is cleared only once the whole table is read. A bad entry further on leaves the
    // earlier ones in place, so the list counts only when the result is FMOD_OK.
    entries->clear();
    for (uint32_t i = 0; i < count; ++i)
    {
        const unsigned char* p = table.data() + size_t(i) * kEntryBytes;
        SampleBankEntry e;
        uint32_t payload = ReadU32(p);
        if (payload < 1 || payload > 3)
            return FMOD_ERR_FORMAT;
        e.payload = static_cast<SampleBankPayload>(payload);
        e.channels = static_cast<int>(ReadU32(p + 4));
        e.frequency = static_cast<int>(ReadU32(p + 8));
        e.lengthFrames = ReadU32(p + 12);
        e.loopStart = ReadU32(p + 16);
        e.loopEnd = ReadU32(p + 20);
        e.offset = ReadU32(p + 24);
        e.size = ReadU32(p + 28);
        // Channels and frequency are compared unsigned against their maximum, since a field above
        // 0x7fffffff would be negative as an int. Offset and size are 32-bit values held in 64
        // bits, so their sum cannot wrap; a payload may not overlap the header or table.
        if (ReadU32(p + 4) > uint32_t(kMaxSoundChannels) || e.channels < 1 ||
            ReadU32(p + 8) > uint32_t(kMaxSoundFrequency) || e.frequency < 1 || e.offset + e.size > range.size ||
            e.offset < kHeaderBytes + uint64_t(count) * kEntryBytes)
            return FMOD_ERR_FORMAT;
        // PCM must fill its payload exactly: 100 stereo 16-bit frames need a size of 400.
        int frameBytes = PayloadFrameBytes(e.payload, e.channels);
        if (frameBytes && uint64_t(e.lengthFrames) * uint64_t(frameBytes) != e.size)
            return FMOD_ERR_FORMAT;
        // A sample decoded whole is sized by the length, whatever the payload decodes to.
        if (!frameBytes && e.lengthFrames > e.size * kMaxVorbisFramesPerByte)
            return FMOD_ERR_FORMAT;
        // The loop end is inclusive, so 100 frames allow at most 99. An entry of no frames has no
        // valid end and skips the test.
        if (e.lengthFrames && (e.loopStart > e.loopEnd || e.loopEnd >= e.lengthFrames))
            return FMOD_ERR_FORMAT;
        entries->push_back(e);
    }
    return FMOD_OK;
}

FMOD_RESULT OpenSampleBankDecoder(const ByteRange& bank, const SampleBankEntry& entry, std::unique_ptr<Decoder>* out)
{
    // Entry offsets count from the bank's start, and the bank may itself begin part way into its
    // source.
    ByteRange data{bank.source, bank.offset + entry.offset, entry.size};
    if (entry.payload == SampleBankPayload::Vorbis)
    {
        FMOD_RESULT r = OpenVorbisDecoder(data, out);
        // The entry's layout is what the sound reports, so a Vorbis stream that disagrees with it
        // is refused, and the caller is left with no decoder.
        if (r == FMOD_OK && ((*out)->Channels() != entry.channels || (*out)->Frequency() != entry.frequency))
        {
            out->reset();
            return FMOD_ERR_FORMAT;
        }
        return r;
    }
    RawFormat raw;
    raw.format = entry.payload == SampleBankPayload::Pcm16 ? FMOD_SOUND_FORMAT_PCM16 : FMOD_SOUND_FORMAT_PCMFLOAT;
    raw.channels = entry.channels;
    raw.frequency = entry.frequency;
    return OpenRawDecoder(data, raw, out);
}

std::vector<unsigned char> WriteSampleBank(const std::vector<SampleBankSound>& sounds)
{
    std::vector<unsigned char> out;
    out.reserve(kHeaderBytes + sounds.size() * kEntryBytes);
    for (char c : {'V', 'S', 'B', '1'})
        out.push_back(static_cast<unsigned char>(c));
    PutU32(out, 1);
    PutU32(out, static_cast<uint32_t>(sounds.size()));
    PutU32(out, 0);
    // Payloads start right after the table: with two sounds, at 16 + 2 * 32 = 80. The loop moves
    // the offset on by each payload's size.
    uint32_t offset = static_cast<uint32_t>(kHeaderBytes + sounds.size() * kEntryBytes);
    for (const SampleBankSound& s : sounds)
    {
        PutU32(out, static_cast<uint32_t>(s.payload));
        PutU32(out, static_cast<uint32_t>(s.channels));
        PutU32(out, static_cast<uint32_t>(s.frequency));
        PutU32(out, s.lengthFrames);
        PutU32(out, s.loopStart);
        PutU32(out, s.loopEnd);
        PutU32(out, offset);
        PutU32(out, static_cast<uint32_t>(s.data.size()));
        offset += static_cast<uint32_t>(s.data.size());
    }
    // The same order as the table and no padding between payloads; the offsets already written
    // depend on both.
    for (const SampleBankSound& s : sounds)
        out.insert(out.end(), s.data.begin(), s.data.end());
    return out;
}
} // namespace FMOD
