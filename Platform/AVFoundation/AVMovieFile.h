#pragma once
// Our movie file, the media the AV layer plays on this host: a header (the magic "VORUNMOV",
// the version, the width and height in pixels, the frame count, the duration in seconds) and the
// frames in time order, each its presentation time in seconds and its BGRA pixels, row by row,
// 4 bytes a pixel. Version 2 adds audio tracks: after the version 1 header their count and one
// 16-byte record each (channels and 2 zero bytes, sample rate, frame count, a language code of up
// to 3 lower-case letters padded with zeros to 4 bytes), and after the frames each track's
// interleaved 32-bit float samples in track order. A file without audio tracks is written as
// version 1. Tests write the files they play. Any thread.
#include <cstdint>
#include <string>
#include <vector>

struct AVMovieFrame
{
    double time = 0.0;
    std::vector<uint8_t> bgra;
};

struct AVMovieAudioTrack
{
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint32_t frameCount = 0;
    // Empty, or up to 3 letters a to z.
    std::string language;
};

struct AVMovieHeader
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t frameCount = 0;
    double duration = 0.0;
    std::vector<AVMovieAudioTrack> audioTracks;
};

inline constexpr uint32_t kMaxAVMovieSide = 16384;
inline constexpr uint32_t kMaxAVMovieFrames = 1000000;
inline constexpr uint32_t kMaxAVMovieAudioTracks = 8;
inline constexpr uint16_t kMaxAVMovieAudioChannels = 8;
inline constexpr uint32_t kMaxAVMovieSampleRate = 384000;
// The version 1 header.
inline constexpr size_t kAVMovieHeaderSize = 8 + 4 * 4 + 8;
inline constexpr size_t kAVMovieAudioTrackRecordSize = 16;
inline constexpr size_t kMaxAVMovieHeaderSize = kAVMovieHeaderSize + 4 + kMaxAVMovieAudioTracks * 16;

// Bytes of one frame's record: its time and its pixels.
uint64_t AVMovieFrameRecordSize(const AVMovieHeader& header);
// Bytes of the header with its audio track records.
uint64_t AVMovieHeaderSize(const AVMovieHeader& header);
// Where a track's samples start in the file; the track must be one of the header's.
uint64_t AVMovieAudioDataOffset(const AVMovieHeader& header, uint32_t track);
// The whole file's size for the header.
uint64_t AVMovieFileSize(const AVMovieHeader& header);

// Writes the header, the frames and the audio tracks' interleaved samples (one list a track);
// false when they do not fit it (a wrong pixel or sample count, times not in order or outside 0
// to the duration, a track's channels, rate or language out of range) or the file cannot be
// written.
bool WriteAVMovieFile(const std::string& path, const AVMovieHeader& header, const std::vector<AVMovieFrame>& frames,
                      const std::vector<std::vector<float>>& audio = {});

// Reads and checks the header against the file's size; false with the reason otherwise.
bool ReadAVMovieHeader(const std::string& path, AVMovieHeader& header, std::string& error);

// The header's checks over bytes in memory; `fileSize` is the whole file's.
bool ParseAVMovieHeader(const uint8_t* bytes, size_t size, uint64_t fileSize, AVMovieHeader& header,
                        std::string& error);

// A frame record's time, from its first 8 bytes.
double DecodeAVMovieTime(const uint8_t* bytes);
