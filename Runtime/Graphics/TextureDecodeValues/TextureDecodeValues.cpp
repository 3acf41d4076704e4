/*
 * Maps a usage mode to the vector a shader decodes with. KindOf first folds the mode numbers into
 * four kinds, and both public functions switch on that kind, so a new mode number is normally
 * added there alone. The intensity variant treats mode 0 apart and scales x only for that mode,
 * double-LDR and RGBM.
 */
#include "Runtime/Graphics/TextureDecodeValues/TextureDecodeValues.h"

#include "Runtime/Math/ColorSpaceConversion.h"

namespace
{
// 5 and 2 raised to 2.2, as single-precision constants.
constexpr float kRGBMRangeLinear = 34.493244f;
constexpr float kDoubleLDRLinear = 4.5947938f;
constexpr float kRGBMRange = 5.0f;
constexpr float kDoubleLDR = 2.0f;
constexpr float kLinearGamma = 2.2f;

enum UsageKind
{
    kUsagePlain,
    kUsageDoubleLDR,
    kUsageRGBM,
    kUsageNormalMap,
};

// Unknown and negative modes count as plain.
UsageKind KindOf(int32_t usageMode)
{
    switch (usageMode)
    {
    case 1:
    case 7: return kUsageDoubleLDR;
    case 2:
    case 5:
    case 9: return kUsageRGBM;
    case 4: return kUsageNormalMap;
    default: return kUsagePlain;
    }
}

const Vector4f kNormalMapDecode(2.0f, 1.0f, -1.0f, 0.0f);
const Vector4f kNoDecode(1.0f, 1.0f, 0.0f, 0.0f);
} // namespace

Vector4f GetTextureDecodeValues(int32_t usageMode, bool linear)
{
    switch (KindOf(usageMode))
    {
    case kUsageRGBM: return linear ? Vector4f(kRGBMRangeLinear, kLinearGamma, 0, 1) : Vector4f(kRGBMRange, 1, 0, 1);
    case kUsageDoubleLDR: return Vector4f(linear ? kDoubleLDRLinear : kDoubleLDR, 1, 0, 0);
    case kUsageNormalMap: return kNormalMapDecode;
    default: return kNoDecode;
    }
}

Vector4f GetTextureDecodeValuesWithIntensity(int32_t usageMode, bool textureLinear, int32_t colorSpace, float intensity)
{
    const float base = colorSpace == kLinearColorSpace ? GammaToLinearSpace(intensity) : intensity;
    // Must precede the switch: mode 0 is also of the plain kind, but it carries the intensity,
    // while other plain modes such as 3 ignore it.
    if (usageMode == 0)
        return Vector4f(base, 1, 0, 0);
    switch (KindOf(usageMode))
    {
    case kUsageDoubleLDR:
    {
        // Doubling comes before the conversion, so an intensity of 0.5 gives 1 in either space.
        const float doubled = kDoubleLDR * intensity;
        return Vector4f(textureLinear ? GammaToLinearSpace(doubled) : doubled, 1, 0, 0);
    }
    case kUsageRGBM:
        // Decided by the texture's flag, not by colorSpace, which only affects base.
        if (textureLinear)
            return Vector4f(GammaToLinearSpace(intensity) * kRGBMRangeLinear, kLinearGamma, 0, 1);
        return Vector4f(kRGBMRange * base, 1, 0, 1);
    case kUsageNormalMap: return kNormalMapDecode;
    default: return kNoDecode;
    }
}
