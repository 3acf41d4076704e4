#pragma once
// Our movie file, the media the AV layer plays on this host: a header (the magic "VORUNMOV",
// version 1, the width and height in pixels, the frame count, the duration in seconds) and the
// frames in time order, each its presentation time in seconds and its BGRA pixels, row by row,
// 4 bytes a pixel. Tests write the files they play. Any thread.
#include <cstdint>
#include <string>
#include <vector>

struct AVMovieFrame
{
    double time = 0.0;
    std::vector<uint8_t> bgra;
};

struct AVMovieHeader
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t frameCount = 0;
    double duration = 0.0;
};

inline constexpr uint32_t kMaxAVMovieSide = 16384;
inline constexpr uint32_t kMaxAVMovieFrames = 1000000;
inline constexpr size_t kAVMovieHeaderSize = 8 + 4 * 4 + 8;

// Bytes of one frame's record: its time and its pixels.
uint64_t AVMovieFrameRecordSize(const AVMovieHeader& header);

// Writes the header and the frames; false when the frames do not fit it (a wrong pixel count,
// times not in order or outside 0 to the duration) or the file cannot be written.
bool WriteAVMovieFile(const std::string& path, const AVMovieHeader& header, const std::vector<AVMovieFrame>& frames);

// Reads and checks the header against the file's size; false with the reason otherwise.
bool ReadAVMovieHeader(const std::string& path, AVMovieHeader& header, std::string& error);

// The header's checks over bytes in memory; `fileSize` is the whole file's.
bool ParseAVMovieHeader(const uint8_t* bytes, size_t size, uint64_t fileSize, AVMovieHeader& header,
                        std::string& error);

// A frame record's time, from its first 8 bytes.
double DecodeAVMovieTime(const uint8_t* bytes);
