#pragma once
// The device's one screen: its size in points, the scale to pixels and the most frames a second
// it shows (60). Settable before launch, for hosts that stand in for another device. Main thread.
#include <cstdint>

struct UIScreen
{
    float widthPoints = 320.0f;
    float heightPoints = 480.0f;
    float scale = 2.0f;
    int32_t maximumFramesPerSecond = 60;

    uint32_t PixelWidth() const { return static_cast<uint32_t>(widthPoints * scale); }
    uint32_t PixelHeight() const { return static_cast<uint32_t>(heightPoints * scale); }
    static UIScreen& MainScreen();
};
