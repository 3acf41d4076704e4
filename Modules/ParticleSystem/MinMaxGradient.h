#pragma once
// A colour particle setting: a colour, a gradient over normalised age, a random blend of two
// colours or of two gradients, or a gradient sampled at a random time. Gradients are created
// only for the modes that use them and then kept.
//
// Threads: as MinMaxCurve, written on the main thread while the owning system's jobs are idle.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/Serialize/Transfer/TransferKindList.h"

#include <array>
#include <cstdint>
#include <type_traits>

enum MinMaxGradientState : uint16_t
{
    kMinMaxGradientColor = 0,
    kMinMaxGradientGradient = 1,
    kMinMaxGradientTwoColors = 2,
    kMinMaxGradientTwoGradients = 3,
    kMinMaxGradientRandomColor = 4,
};

class MinMaxGradient
{
  public:
    explicit MinMaxGradient(MemLabelId label);
    ~MinMaxGradient();
    MinMaxGradient(const MinMaxGradient&) = delete;
    MinMaxGradient& operator=(const MinMaxGradient&) = delete;

    // Both colours opaque white, existing gradients back to the default, then SetMode.
    void Reset(uint16_t mode);
    // Modes 1, 3 and 4 make sure the max gradient exists; mode 3 also the min gradient.
    void SetMode(uint16_t mode);
    Gradient& GetOrCreateMaxGradient();
    Gradient& GetOrCreateMinGradient();
    const Gradient* GetMaxGradient() const { return m_MaxGradient; }
    const Gradient* GetMinGradient() const { return m_MinGradient; }
    // Modes 1 and 4: the max gradient into out[0]; mode 3: max into out[0], min into out[1];
    // other modes write nothing.
    void InitializeOptimized(OptimizedGradient out[2]) const;
    // The colours of four particles at normalised time t, each with its random value in [0, 1]:
    // maxColor, maxGradient(t), the two colours or gradients at t blended by the random value, or
    // maxGradient at the random value. A gradient the mode needs but lacks reads as the default.
    std::array<ColorRGBA32, 4> Evaluate4(float time, const float random[4]) const;
    // Per channel a + (b - a) * w / 256 rounded, with w the random value times 255, truncated.
    static ColorRGBA32 BlendColors(ColorRGBA32 a, ColorRGBA32 b, float random);

    uint16_t GetMode() const { return minMaxState; }
    bool UsesMaxGradient() const
    {
        return minMaxState == kMinMaxGradientGradient || minMaxState == kMinMaxGradientTwoGradients ||
               minMaxState == kMinMaxGradientRandomColor;
    }
    bool UsesMinGradient() const { return minMaxState == kMinMaxGradientTwoGradients; }

    static const char* GetTypeString() { return "MinMaxGradient"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);

  private:
    MemLabelId m_Label;
    Gradient* m_MinGradient;
    Gradient* m_MaxGradient;

  public:
    ColorRGBAf minColor;
    ColorRGBAf maxColor;
    uint16_t minMaxState;
};

template <typename TransferFunction> void MinMaxGradient::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    if constexpr (TransferFunction::IsRemapping())
    {
        // Gradients hold no references; the gradients the mode uses are made to exist.
        SetMode(minMaxState);
        return;
    }
    else
    {
        transfer.Transfer("minMaxState", minMaxState);
        transfer.Align();
        bool colorsRead = false;
        if constexpr (std::is_same_v<TransferFunction, TypeTreeCheckedRead>)
        {
            // Version 1 stored both colours as packed bytes.
            if (transfer.StoredVersionAtMost(1))
            {
                PackedColorRGBA32 packed{0xFFFFFFFFu};
                if (transfer.Transfer("minColor", packed))
                    minColor = packed.ToFloat();
                packed.rgba = 0xFFFFFFFFu;
                if (transfer.Transfer("maxColor", packed))
                    maxColor = packed.ToFloat();
                colorsRead = true;
            }
        }
        if (!colorsRead)
        {
            transfer.Transfer("minColor", minColor);
            transfer.Transfer("maxColor", maxColor);
        }
        if constexpr (TransferFunction::IsReading())
        {
            Gradient unusedMax;
            transfer.Transfer("maxGradient", UsesMaxGradient() ? GetOrCreateMaxGradient() : unusedMax);
            Gradient unusedMin;
            transfer.Transfer("minGradient", UsesMinGradient() ? GetOrCreateMinGradient() : unusedMin);
        }
        else
        {
            Gradient defaultGradient;
            transfer.Transfer("maxGradient",
                              UsesMaxGradient() && m_MaxGradient != nullptr ? *m_MaxGradient : defaultGradient);
            Gradient defaultMin;
            transfer.Transfer("minGradient",
                              UsesMinGradient() && m_MinGradient != nullptr ? *m_MinGradient : defaultMin);
        }
    }
}
