#pragma once
// Decoders of PNG (libpng) and JPEG (libjpeg-turbo) files held in memory. Open reads the header;
// Decode writes the image into caller memory. Library errors never escape: they mark the decoder
// failed. Headers above kMaxImageDecodeSide per side, or images whose decoded bytes pass the
// decode limit, are refused as undecodable. One thread per decoder.
#include "Runtime/Graphics/Formats/TextureFormat.h"

#include <cstddef>
#include <cstdint>

inline constexpr int32_t kMaxImageDecodeSide = 16384;
inline constexpr uint64_t kDefaultImageDecodeByteLimit = 256ull << 20;

// The most bytes a decoded image may hold (4 bytes per pixel are counted); tests lower it.
uint64_t GetImageDecodeByteLimit();
void SetImageDecodeByteLimit(uint64_t limit);

// The in-memory file a decoder reads.
struct ImageDecoderInput
{
    const uint8_t* current = nullptr;
    size_t remaining = 0;

    // Copies min(remaining, count) bytes and returns how many.
    size_t Read(void* destination, size_t count);
};

class ImageDecoder
{
  public:
    ImageDecoder() = default;
    virtual ~ImageDecoder() = default;
    ImageDecoder(const ImageDecoder&) = delete;
    ImageDecoder& operator=(const ImageDecoder&) = delete;

    void Open(const uint8_t* data, size_t size);
    // rowBytes apart; with flip the first row of the file is written last.
    virtual void Decode(uint8_t* destination, int32_t rowBytes, bool flip, TextureFormat format) = 0;

    bool IsFailed() const { return m_Failed; }
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }

  protected:
    virtual void ReadHeader() = 0;
    void MarkFailed()
    {
        m_Failed = true;
        m_Width = m_Height = 0;
    }
    // Refuses sizes above the side and byte limits.
    bool AcceptSize(uint32_t width, uint32_t height);

    ImageDecoderInput m_Input;
    bool m_Failed = false;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
};

class PngDecoder final : public ImageDecoder
{
  public:
    ~PngDecoder() override;
    void Decode(uint8_t* destination, int32_t rowBytes, bool flip, TextureFormat format) override;

  private:
    void ReadHeader() override;
    void Destroy();

    void* m_Png = nullptr;
    void* m_Info = nullptr;
};

class JpegDecoder final : public ImageDecoder
{
  public:
    JpegDecoder();
    ~JpegDecoder() override;
    void Decode(uint8_t* destination, int32_t rowBytes, bool flip, TextureFormat format) override;

  private:
    void ReadHeader() override;
    void Destroy();

    struct State;
    State* m_State = nullptr;
};
