#pragma once
// A view of pixel memory that somebody else owns, and the blit entry point between two views.
// A view built by the constructor keeps its pixels only when the pointer is set, width, height
// and format are above 0 and the format is an image format; otherwise it is empty. rowBytes may
// be negative for a bottom-up view. No locks, no shared state.
#include "Runtime/Graphics/Formats/TextureFormat.h"
#include "Runtime/Math/Color.h"

#include <cstdint>

// Formats 1 to 8, 13 to 23, 62, 63, 1000 and 1002.
bool IsImageFormat(TextureFormat format);

// Modes of CopyImagePixels: 0 convert, 1 point-sampled scaling, 2 bilinear, 3 the resizer.
inline constexpr int32_t kImageCopyResize = 3;

struct ImageReference
{
    TextureFormat format = TextureFormat(0);
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
    uint8_t* data = nullptr;

    ImageReference() = default;
    ImageReference(int32_t width_, int32_t height_, int32_t rowBytes_, TextureFormat format_, void* data_)
        : format(format_), width(width_), height(height_), rowBytes(rowBytes_),
          data(width_ > 0 && height_ > 0 && IsImageFormat(format_) ? static_cast<uint8_t*>(data_) : nullptr)
    {
    }

    bool IsEmpty() const { return width <= 0 || height <= 0 || data == nullptr; }
    uint8_t* GetRowPtr(int32_t y) const { return data + static_cast<intptr_t>(y) * rowBytes; }

    // A rectangle of the same pixels, clipped to this view; a negative x or y moves the
    // rectangle to the edge without shortening it.
    ImageReference ClipRect(int32_t x, int32_t y, int32_t w, int32_t h) const;
    void MirrorRows() const;
    // mask: ImageClearFlags of ImageOps.h.
    void Fill(ColorRGBA32 color, int32_t mask) const;
    void CopyFrom(const ImageReference& source, int32_t mode) const;
    void CopyFromAt(int32_t x, int32_t y, const ImageReference& source) const;
};

// Copies source into destination: at (x, y) without scaling when x or y is not 0, else by mode.
void CopyImagePixels(const ImageReference& destination, int32_t x, int32_t y, const ImageReference& source, bool sRGB,
                     int32_t mode, bool flip);

// A view of any layout, kept whatever its format: for the row operations that also work on
// layouts that are not image formats (luminance, blocks).
ImageReference MakeRawImageReference(int32_t width, int32_t height, int32_t rowBytes, TextureFormat format, void* data);
