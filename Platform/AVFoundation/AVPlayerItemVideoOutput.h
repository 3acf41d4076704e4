#pragma once
// The pixel-buffer output of a player item: for an item time, the movie frame shown then (the
// last frame whose time is not after it, the item time mapped to the asset's through the item's
// composition), new when it differs from the frame last copied. The settings are kept for the
// owner that makes pixel buffers of the frames. Main thread, or the thread that renders.
#include "Platform/AVFoundation/AVMovieFile.h"
#include "Platform/CoreMedia/CMTime.h"

#include <cstdint>
#include <memory>

class AVPlayerItem;

struct AVPlayerItemVideoOutputSettings
{
    uint32_t pixelFormat = 0;
    bool openGLESCompatibility = false;
    bool metalCompatibility = false;
    // An empty IOSurface properties dictionary.
    bool ioSurfaceProperties = false;
};

class AVPlayerItemVideoOutput
{
  public:
    // Outputs make only 'BGRA' frames: null for another pixel format.
    static std::shared_ptr<AVPlayerItemVideoOutput> Create(const AVPlayerItemVideoOutputSettings& settings);
    explicit AVPlayerItemVideoOutput(const AVPlayerItemVideoOutputSettings& settings) : m_Settings(settings) {}

    const AVPlayerItemVideoOutputSettings& Settings() const { return m_Settings; }
    bool HasNewPixelBufferForItemTime(CMTime itemTime);
    // The frame for the time (copied even when not new); false without an item or frame.
    bool CopyPixelBufferForItemTime(CMTime itemTime, AVMovieFrame& frame, uint32_t& width, uint32_t& height);

    // The item's side.
    void AttachToItem(AVPlayerItem* item) { m_Item = item; }

  private:
    // The index of the frame shown at the time, or -1.
    int64_t FrameIndexAt(CMTime itemTime) const;

    AVPlayerItemVideoOutputSettings m_Settings;
    AVPlayerItem* m_Item = nullptr;
    int64_t m_LastCopied = -1;
};
