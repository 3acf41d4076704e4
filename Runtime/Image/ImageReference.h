#pragma once
// A view of pixel memory that somebody else owns. rowBytes may be negative for a bottom-up view.
#include "Runtime/Graphics/TextureFormat.h"

#include <cstdint>

struct ImageReference
{
    TextureFormat format = TextureFormat(0);
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
    uint8_t* data = nullptr;

    ImageReference() = default;
    ImageReference(int32_t width_, int32_t height_, int32_t rowBytes_, TextureFormat format_, void* data_)
        : format(format_), width(width_), height(height_), rowBytes(rowBytes_), data(static_cast<uint8_t*>(data_))
    {
    }

    bool IsEmpty() const { return width <= 0 || height <= 0 || data == nullptr; }
    uint8_t* GetRowPtr(int32_t y) const { return data + static_cast<intptr_t>(y) * rowBytes; }
};
