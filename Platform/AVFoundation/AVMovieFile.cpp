/*
 * Writes and parses a simple uncompressed movie file: a fixed header, optional audio track
 * records, the frames as a time plus raw pixels, then each track's interleaved float samples.
 * Because every part has a size computable from the header, offsets are calculated rather than
 * stored, and the parser accepts a file only if its length equals the computed total. Writer,
 * parser and size functions therefore depend on one layout and must change together.
 */
#include "Platform/AVFoundation/AVMovieFile.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace
{
constexpr char kMagic[8] = {'V', 'O', 'R', 'U', 'N', 'M', 'O', 'V'};
constexpr uint32_t kVersion = 1;
constexpr uint32_t kAudioVersion = 2;

// Values are written lowest byte first by shifting, so the file does not depend on the host's byte
// order: 0x1234 becomes 34 12.
void PutU16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutF64(std::vector<uint8_t>& out, double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    for (int shift = 0; shift < 64; shift += 8)
        out.push_back(static_cast<uint8_t>(bits >> shift));
}

uint32_t GetU32(const uint8_t* bytes)
{
    // Each byte is widened to unsigned before the shift, since a top byte of 0x80 or more shifted
    // by 24 would not fit a signed int.
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

uint16_t GetU16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

// An empty code passes. The limit of three letters leaves at least one zero byte in the four-byte
// field, which ends the code when it is read back.
bool IsLanguageCode(const std::string& code)
{
    if (code.size() > 3)
        return false;
    for (const char c : code)
        if (c < 'a' || c > 'z')
            return false;
    return true;
}

bool IsAudioTrackInRange(const AVMovieAudioTrack& track)
{
    return track.channels != 0 && track.channels <= kMaxAVMovieAudioChannels && track.sampleRate != 0 &&
           track.sampleRate <= kMaxAVMovieSampleRate && IsLanguageCode(track.language);
}

uint64_t AudioDataSize(const AVMovieAudioTrack& track) { return uint64_t{track.frameCount} * track.channels * 4; }

double GetF64(const uint8_t* bytes)
{
    // Starts from the highest byte, so each shift makes room for the next lower one and undoes
    // PutF64.
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | bytes[i];
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}
} // namespace

// The 8 bytes are the frame's time, followed by 4 bytes per pixel: a 2 by 2 frame takes 8 + 16 =
// 24. Widening first keeps the product from wrapping at 32 bits.
uint64_t AVMovieFrameRecordSize(const AVMovieHeader& header) { return 8 + uint64_t{header.width} * header.height * 4; }

uint64_t AVMovieHeaderSize(const AVMovieHeader& header)
{
    // The extra 4 bytes hold the track count, which is present only when there are tracks.
    return header.audioTracks.empty()
               ? kAVMovieHeaderSize
               : kAVMovieHeaderSize + 4 + header.audioTracks.size() * kAVMovieAudioTrackRecordSize;
}

uint64_t AVMovieAudioDataOffset(const AVMovieHeader& header, uint32_t track)
{
    uint64_t offset = AVMovieHeaderSize(header) + uint64_t{header.frameCount} * AVMovieFrameRecordSize(header);
    // Tracks lie back to back, so the earlier ones are summed; 48000 stereo frames add 48000 * 2 *
    // 4 = 384000 bytes.
    for (uint32_t i = 0; i < track && i < header.audioTracks.size(); ++i)
        offset += AudioDataSize(header.audioTracks[i]);
    return offset;
}

uint64_t AVMovieFileSize(const AVMovieHeader& header)
{
    // Passing the track count as the index gives the position just past the last track, which is
    // the end of the file.
    return AVMovieAudioDataOffset(header, static_cast<uint32_t>(header.audioTracks.size()));
}

bool WriteAVMovieFile(const std::string& path, const AVMovieHeader& header, const std::vector<AVMovieFrame>& frames,
                      const std::vector<std::vector<float>>& audio)
{
    if (header.width == 0 || header.height == 0 || header.width > kMaxAVMovieSide || header.height > kMaxAVMovieSide ||
        frames.size() != header.frameCount || !std::isfinite(header.duration) || header.duration < 0.0 ||
        header.audioTracks.size() > kMaxAVMovieAudioTracks || audio.size() != header.audioTracks.size())
        return false;
    for (size_t i = 0; i < audio.size(); ++i)
        if (!IsAudioTrackInRange(header.audioTracks[i]) ||
            audio[i].size() != uint64_t{header.audioTracks[i].frameCount} * header.audioTracks[i].channels)
            return false;
    const uint64_t pixels = uint64_t{header.width} * header.height * 4;
    double previous = 0.0;
    for (const AVMovieFrame& frame : frames)
    {
        // Times may repeat but not go back, and starting the comparison at zero also rejects a
        // negative first time. NaN needs the explicit check because its comparisons are false.
        if (frame.bgra.size() != pixels || !std::isfinite(frame.time) || frame.time < previous ||
            frame.time > header.duration)
            return false;
        previous = frame.time;
    }
    std::vector<uint8_t> head(kMagic, kMagic + sizeof(kMagic));
    // A movie without audio keeps the first version and has no track count at all.
    PutU32(head, header.audioTracks.empty() ? kVersion : kAudioVersion);
    PutU32(head, header.width);
    PutU32(head, header.height);
    PutU32(head, header.frameCount);
    PutF64(head, header.duration);
    if (!header.audioTracks.empty())
    {
        PutU32(head, static_cast<uint32_t>(header.audioTracks.size()));
        for (const AVMovieAudioTrack& track : header.audioTracks)
        {
            PutU16(head, track.channels);
            // Two zero bytes fill the record up to 16 in total; the parser rejects any other value
            // here.
            PutU16(head, 0);
            PutU32(head, track.sampleRate);
            PutU32(head, track.frameCount);
            for (size_t i = 0; i < 4; ++i)
                head.push_back(i < track.language.size() ? static_cast<uint8_t>(track.language[i]) : 0);
        }
    }
    // Opening truncates an existing file, so all validation comes first and a refused call leaves
    // that file untouched.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
    for (const AVMovieFrame& frame : frames)
    {
        std::vector<uint8_t> time;
        PutF64(time, frame.time);
        out.write(reinterpret_cast<const char*>(time.data()), static_cast<std::streamsize>(time.size()));
        out.write(reinterpret_cast<const char*>(frame.bgra.data()), static_cast<std::streamsize>(frame.bgra.size()));
    }
    // Little-endian floats, as the host stores them.
    for (const std::vector<float>& samples : audio)
        for (const float sample : samples)
        {
            uint32_t bits = 0;
            std::memcpy(&bits, &sample, sizeof(bits));
            std::vector<uint8_t> bytes;
            PutU32(bytes, bits);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
    // Stream errors persist, so this one result also covers a failed open or any earlier failed
    // write.
    return static_cast<bool>(out.flush());
}

bool ParseAVMovieHeader(const uint8_t* bytes, size_t size, uint64_t fileSize, AVMovieHeader& header, std::string& error)
{
    if (size < kAVMovieHeaderSize || std::memcmp(bytes, kMagic, sizeof(kMagic)) != 0)
    {
        error = "not a movie file";
        return false;
    }
    const uint32_t version = GetU32(bytes + 8);
    if (version != kVersion && version != kAudioVersion)
    {
        error = "unknown movie file version";
        return false;
    }
    AVMovieHeader read;
    read.width = GetU32(bytes + 12);
    read.height = GetU32(bytes + 16);
    read.frameCount = GetU32(bytes + 20);
    read.duration = GetF64(bytes + 24);
    if (read.width == 0 || read.height == 0 || read.width > kMaxAVMovieSide || read.height > kMaxAVMovieSide ||
        read.frameCount > kMaxAVMovieFrames || !std::isfinite(read.duration) || read.duration < 0.0)
    {
        error = "the movie's size, frame count or duration is out of range";
        return false;
    }
    if (version == kAudioVersion)
    {
        // Too few bytes for the count reads as 0, which the range check below then refuses.
        const uint32_t count = size >= kAVMovieHeaderSize + 4 ? GetU32(bytes + kAVMovieHeaderSize) : 0;
        if (count == 0 || count > kMaxAVMovieAudioTracks)
        {
            error = "the movie's audio track count is out of range";
            return false;
        }
        if (size < kAVMovieHeaderSize + 4 + count * kAVMovieAudioTrackRecordSize)
        {
            error = "the movie's audio track records are cut short";
            return false;
        }
        for (uint32_t i = 0; i < count; ++i)
        {
            const uint8_t* record = bytes + kAVMovieHeaderSize + 4 + i * kAVMovieAudioTrackRecordSize;
            AVMovieAudioTrack track;
            track.channels = GetU16(record);
            track.sampleRate = GetU32(record + 4);
            track.frameCount = GetU32(record + 8);
            size_t length = 0;
            // Four nonzero bytes give a length of 4, which IsLanguageCode rejects.
            while (length < 4 && record[12 + length] != 0)
                ++length;
            track.language.assign(reinterpret_cast<const char*>(record + 12), length);
            bool padded = GetU16(record + 2) == 0;
            // Bytes after the first zero must be zero too, so "en" followed by 0 and then a stray
            // byte fails.
            for (size_t j = length; j < 4; ++j)
                padded = padded && record[12 + j] == 0;
            if (!IsAudioTrackInRange(track) || !padded)
            {
                error = "an audio track's channels, rate or language is out of range";
                return false;
            }
            read.audioTracks.push_back(std::move(track));
        }
    }
    // Both a truncated file and one with trailing bytes are refused, so later reads at computed
    // offsets stay inside the file as measured.
    if (fileSize != AVMovieFileSize(read))
    {
        error = "the file's size does not match its frames";
        return false;
    }
    // Assigned only after every check, so on failure the caller's header keeps its old contents.
    header = read;
    return true;
}

bool ReadAVMovieHeader(const std::string& path, AVMovieHeader& header, std::string& error)
{
    std::error_code code;
    // The error code overload reports a missing file without throwing.
    const uint64_t fileSize = std::filesystem::file_size(path, code);
    std::ifstream in(path, std::ios::binary);
    if (code || !in)
    {
        error = "the file cannot be opened";
        return false;
    }
    uint8_t bytes[kMaxAVMovieHeaderSize] = {};
    in.read(reinterpret_cast<char*>(bytes), sizeof(bytes));
    // A file shorter than the buffer is normal here; the count of bytes actually read tells the
    // parser where the data stops.
    return ParseAVMovieHeader(bytes, static_cast<size_t>(in.gcount()), fileSize, header, error);
}

double DecodeAVMovieTime(const uint8_t* bytes) { return GetF64(bytes); }
