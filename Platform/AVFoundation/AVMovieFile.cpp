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
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

double GetF64(const uint8_t* bytes)
{
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | bytes[i];
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}
} // namespace

uint64_t AVMovieFrameRecordSize(const AVMovieHeader& header) { return 8 + uint64_t{header.width} * header.height * 4; }

bool WriteAVMovieFile(const std::string& path, const AVMovieHeader& header, const std::vector<AVMovieFrame>& frames)
{
    if (header.width == 0 || header.height == 0 || header.width > kMaxAVMovieSide || header.height > kMaxAVMovieSide ||
        frames.size() != header.frameCount || !std::isfinite(header.duration) || header.duration < 0.0)
        return false;
    const uint64_t pixels = uint64_t{header.width} * header.height * 4;
    double previous = 0.0;
    for (const AVMovieFrame& frame : frames)
    {
        if (frame.bgra.size() != pixels || !std::isfinite(frame.time) || frame.time < previous ||
            frame.time > header.duration)
            return false;
        previous = frame.time;
    }
    std::vector<uint8_t> head(kMagic, kMagic + sizeof(kMagic));
    PutU32(head, kVersion);
    PutU32(head, header.width);
    PutU32(head, header.height);
    PutU32(head, header.frameCount);
    PutF64(head, header.duration);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
    for (const AVMovieFrame& frame : frames)
    {
        std::vector<uint8_t> time;
        PutF64(time, frame.time);
        out.write(reinterpret_cast<const char*>(time.data()), static_cast<std::streamsize>(time.size()));
        out.write(reinterpret_cast<const char*>(frame.bgra.data()), static_cast<std::streamsize>(frame.bgra.size()));
    }
    return static_cast<bool>(out.flush());
}

bool ParseAVMovieHeader(const uint8_t* bytes, size_t size, uint64_t fileSize, AVMovieHeader& header, std::string& error)
{
    if (size < kAVMovieHeaderSize || std::memcmp(bytes, kMagic, sizeof(kMagic)) != 0)
    {
        error = "not a movie file";
        return false;
    }
    if (GetU32(bytes + 8) != kVersion)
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
    if (fileSize != kAVMovieHeaderSize + uint64_t{read.frameCount} * AVMovieFrameRecordSize(read))
    {
        error = "the file's size does not match its frames";
        return false;
    }
    header = read;
    return true;
}

bool ReadAVMovieHeader(const std::string& path, AVMovieHeader& header, std::string& error)
{
    std::error_code code;
    const uint64_t fileSize = std::filesystem::file_size(path, code);
    std::ifstream in(path, std::ios::binary);
    if (code || !in)
    {
        error = "the file cannot be opened";
        return false;
    }
    uint8_t bytes[kAVMovieHeaderSize] = {};
    in.read(reinterpret_cast<char*>(bytes), sizeof(bytes));
    return ParseAVMovieHeader(bytes, static_cast<size_t>(in.gcount()), fileSize, header, error);
}

double DecodeAVMovieTime(const uint8_t* bytes) { return GetF64(bytes); }
