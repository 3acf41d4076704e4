#pragma once
// The client's in-place command writes: a command and its fixed-size values reserved in the
// stream at once and written where they will be read, with one room check for all of them.
#include "Runtime/GfxDevice/threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

inline bool GfxDeviceClient::BeginCommandFrame(int32_t command, uint32_t valueBound,
                                               GfxCommandStream::FrameWriter& frame)
{
    if (m_RecordingDepth != 0)
        MarkOneShotCommand(command);
    uint8_t* at = m_CurrentStream->BeginWriteFrame(4 + valueBound, static_cast<uint32_t>(kGfxStreamSkipToEnd));
    if (at == nullptr)
        return false;
    frame = GfxCommandStream::FrameWriter(at);
    frame.Put(command);
    return true;
}

inline void GfxDeviceClient::EndCommandFrame(const GfxCommandStream::FrameWriter& frame)
{
    m_CurrentStream->EndWriteFrame(frame.End());
}

template <typename... Values> void GfxDeviceClient::WriteCommandValues(int32_t command, const Values&... values)
{
    GfxCommandStream::FrameWriter frame(nullptr);
    if (!BeginCommandFrame(command, (0 + ... + GfxCommandStream::kFrameBound<Values>), frame))
        return;
    (frame.Put(values), ...);
    EndCommandFrame(frame);
}
