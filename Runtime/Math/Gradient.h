#pragma once
// A colour gradient of up to 8 colour keys and 8 alpha keys over times 0..1, blended or stepped,
// and its flattened sampling table. Key times are 16-bit (0..65535 for 0..1). Colour keys use
// r, g, b of their slot in m_Keys and alpha keys use a of theirs, so slot i carries colour key i
// and alpha key i at once. The field order is the serialized one ("key0".."key7",
// "ctime0".."ctime7", "atime0".."atime7", "m_Mode", "m_NumColorKeys", "m_NumAlphaKeys"), but in
// memory the counts come before m_Mode.
#include "Runtime/Math/Color.h"

#include <array>
#include <cstddef>
#include <cstdint>

enum GradientMode : int32_t
{
    kGradientModeBlend = 0, // interpolate between neighbouring keys
    kGradientModeFixed = 1, // each time takes the first key at or after it
};

// Four colours as four lanes per channel: r[i], g[i], b[i], a[i] belong to time i.
struct alignas(16) GradientChannels4
{
    float r[4];
    float g[4];
    float b[4];
    float a[4];
};

// The table particle systems sample per particle: the gradient's colours at every key time,
// merged and sorted, with the reciprocal time steps between entries.
struct OptimizedGradient
{
    static constexpr int kMaxEntries = 16;

    ColorRGBA32 colors[kMaxEntries];
    float times[kMaxEntries];     // ascending, padded with 1.0 to a multiple of 4
    float invDeltas[kMaxEntries]; // entry k >= 1: 1 / (times[k] - times[k - 1]); entry 0 unused
    int32_t count;                // valid entries, 1..16
};

static_assert(offsetof(OptimizedGradient, times) == 64 && offsetof(OptimizedGradient, invDeltas) == 128 &&
              offsetof(OptimizedGradient, count) == 192 && sizeof(OptimizedGradient) == 196);

// A colour as the version 1 layouts stored it: four bytes packed into "rgba", r in the low byte.
struct PackedColorRGBA32
{
    uint32_t rgba;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer) { transfer.Transfer("rgba", rgba); }
    ColorRGBAf ToFloat() const
    {
        return ColorRGBAf(static_cast<float>(rgba & 0xFFu) / 255.0f, static_cast<float>((rgba >> 8) & 0xFFu) / 255.0f,
                          static_cast<float>((rgba >> 16) & 0xFFu) / 255.0f,
                          static_cast<float>((rgba >> 24) & 0xFFu) / 255.0f);
    }
};

class Gradient
{
  public:
    static constexpr int kMaxKeys = 8;
    static constexpr uint16_t kMaxKeyTime = 65535;

    // Opaque white colour and alpha keys at times 0 and 65535, blend mode.
    Gradient();

    // Fewer than two keys of a kind (as loaded data may have) become two keys of key 0's colour
    // (alpha) at times 0 and 65535.
    void ValidateColorKeys();
    void ValidateAlphaKeys();
    // Stored counts above kMaxKeys would make evaluation read past the keys.
    void ClampKeyCounts();

    void BuildOptimized(OptimizedGradient& out) const;

    static const char* GetTypeString() { return "Gradient"; }
    // The serialized field order; a read validates both kinds of keys afterwards.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);

    // The colour and alpha at four times in 0..1 (times outside take the end keys), blended or
    // stepped. A kind with fewer than two keys evaluates to 1.0 in its channels. Counts above 8
    // from corrupt data are read as 8.
    GradientChannels4 EvaluateBlend4(const float times[4]) const;
    GradientChannels4 EvaluateFixed4(const float times[4]) const;
    // EvaluateFixed4 when m_Mode is nonzero, else EvaluateBlend4, as bytes (NormalizedFloatToByte).
    std::array<ColorRGBA32, 4> EvaluateColor32x4(const float times[4]) const;

    ColorRGBAf m_Keys[kMaxKeys];
    uint16_t m_ColorTimes[kMaxKeys];
    uint16_t m_AlphaTimes[kMaxKeys];
    uint8_t m_NumColorKeys;
    uint8_t m_NumAlphaKeys;
    int32_t m_Mode; // GradientMode
};

static_assert(offsetof(Gradient, m_ColorTimes) == 128 && offsetof(Gradient, m_AlphaTimes) == 144 &&
              offsetof(Gradient, m_NumColorKeys) == 160 && offsetof(Gradient, m_NumAlphaKeys) == 161 &&
              offsetof(Gradient, m_Mode) == 164 && sizeof(Gradient) == 168);

template <typename TransferFunction> void Gradient::Transfer(TransferFunction& transfer)
{
    static const char* const kKeyNames[kMaxKeys] = {"key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7"};
    static const char* const kColorTimeNames[kMaxKeys] = {"ctime0", "ctime1", "ctime2", "ctime3",
                                                          "ctime4", "ctime5", "ctime6", "ctime7"};
    static const char* const kAlphaTimeNames[kMaxKeys] = {"atime0", "atime1", "atime2", "atime3",
                                                          "atime4", "atime5", "atime6", "atime7"};
    transfer.SetVersion(2);
    bool keysRead = false;
    // Version 1 stored the keys as packed bytes ("rgba", r in the low byte); only the checked
    // read knows the stored version.
    if constexpr (requires { transfer.StoredVersionAtMost(1); })
    {
        if (transfer.StoredVersionAtMost(1))
        {
            for (int i = 0; i < kMaxKeys; ++i)
            {
                PackedColorRGBA32 packed{0};
                if (transfer.Transfer(kKeyNames[i], packed))
                    m_Keys[i] = packed.ToFloat();
            }
            keysRead = true;
        }
    }
    if (!keysRead)
    {
        for (int i = 0; i < kMaxKeys; ++i)
            transfer.Transfer(kKeyNames[i], m_Keys[i]);
    }
    for (int i = 0; i < kMaxKeys; ++i)
        transfer.Transfer(kColorTimeNames[i], m_ColorTimes[i]);
    for (int i = 0; i < kMaxKeys; ++i)
        transfer.Transfer(kAlphaTimeNames[i], m_AlphaTimes[i]);
    transfer.Transfer("m_Mode", m_Mode);
    transfer.Transfer("m_NumColorKeys", m_NumColorKeys);
    transfer.Transfer("m_NumAlphaKeys", m_NumAlphaKeys);
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        ClampKeyCounts();
        ValidateColorKeys();
        ValidateAlphaKeys();
    }
}
