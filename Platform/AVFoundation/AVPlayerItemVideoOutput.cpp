/*
 * Finds the movie frame for an item time by a binary search in the asset's file, reading just the
 * 8-byte time of each frame it tries. The check for a new frame and the copy share that search,
 * and only a successful copy changes which frame counts as seen.
 */
#include "Platform/AVFoundation/AVPlayerItemVideoOutput.h"

#include "Platform/AVFoundation/AVPlayer.h"

#include <cmath>

std::shared_ptr<AVPlayerItemVideoOutput>
AVPlayerItemVideoOutput::Create(const AVPlayerItemVideoOutputSettings& settings)
{
    if (settings.pixelFormat != kAVMovieVideoSubType)
        return nullptr;
    return std::make_shared<AVPlayerItemVideoOutput>(settings);
}

int64_t AVPlayerItemVideoOutput::FrameIndexAt(CMTime itemTime) const
{
    if (m_Item == nullptr || !m_Item->Asset() || !CMTimeIsNumeric(itemTime))
        return -1;
    const AVURLAsset& asset = *m_Item->Asset();
    const AVMovieHeader header = asset.Header();
    if (header.frameCount == 0)
        return -1;
    const double seconds = m_Item->AssetSeconds(CMTimeGetSeconds(itemTime));
    // Records all have one size, so frame i starts at `first + i * record`. A 1 x 1 movie without
    // audio has a 32-byte header and 12-byte records, which puts frame 1 at byte 44.
    const uint64_t first = AVMovieHeaderSize(header);
    const uint64_t record = AVMovieFrameRecordSize(header);
    // The last frame whose time is not after the asked one; frame times are in order.
    int64_t low = 0;
    // Signed, so that `high` can drop to -1 when even frame 0 is too late.
    int64_t high = static_cast<int64_t>(header.frameCount) - 1;
    int64_t found = -1;
    while (low <= high)
    {
        const int64_t middle = low + (high - low) / 2;
        uint8_t time[8] = {};
        if (!asset.ReadBytes(first + static_cast<uint64_t>(middle) * record, sizeof(time), time))
            return -1;
        const double frameTime = DecodeAVMovieTime(time);
        // Written as a negation so that a NaN time counts as too late.
        if (!(frameTime <= seconds))
            high = middle - 1;
        else
        {
            found = middle;
            low = middle + 1;
        }
    }
    // Before the first frame's time, the first frame shows.
    return found < 0 ? 0 : found;
}

bool AVPlayerItemVideoOutput::HasNewPixelBufferForItemTime(CMTime itemTime)
{
    const int64_t index = FrameIndexAt(itemTime);
    // Any other frame is new, an earlier one included; -1 at the start makes the first one new.
    return index >= 0 && index != m_LastCopied;
}

bool AVPlayerItemVideoOutput::CopyPixelBufferForItemTime(CMTime itemTime, AVMovieFrame& frame, uint32_t& width,
                                                         uint32_t& height)
{
    const int64_t index = FrameIndexAt(itemTime);
    if (index < 0)
        return false;
    const AVURLAsset& asset = *m_Item->Asset();
    const AVMovieHeader header = asset.Header();
    const uint64_t record = AVMovieFrameRecordSize(header);
    std::vector<uint8_t> bytes(static_cast<size_t>(record));
    if (!asset.ReadBytes(AVMovieHeaderSize(header) + static_cast<uint64_t>(index) * record, record, bytes.data()))
        return false;
    // The results are written only after the whole record was read, so a failed read leaves them
    // untouched.
    frame.time = DecodeAVMovieTime(bytes.data());
    // The pixels follow the 8 bytes of the time.
    frame.bgra.assign(bytes.begin() + 8, bytes.end());
    width = header.width;
    height = header.height;
    m_LastCopied = index;
    return true;
}
