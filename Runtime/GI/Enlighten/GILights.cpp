/*
 * Turns a light description into an identity hash and into the record the kit's update manager
 * queues. ComputeLightIdentity hashes the light's settings, so a changed setting gives another
 * identity; SendLightToKit takes that identity from its caller, works out the bounced colour with
 * ComputeGILightColour and fills the record for the light's type.
 */
#include "Runtime/GI/Enlighten/GILights.h"

#include "Runtime/GI/Enlighten/GIGuidConversion.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Utilities/SpookyHash.h"

#include <cmath>
#include <cstring>

namespace
{
// Hashes every piece into one running result.
struct RunningHash
{
    uint64_t first = 0;
    uint64_t second = 0;
    // The previous result is the seed of the next hash, so the order of the Add calls is part of
    // the identity.
    void Add(const void* bytes, size_t length) { SpookyHash::Hash128(bytes, length, &first, &second); }
    template <class T> void Add(const T& value) { Add(&value, sizeof(value)); }
};

void SetVector(float out[4], const float* xyz, float w)
{
    out[0] = xyz[0];
    out[1] = xyz[1];
    out[2] = xyz[2];
    out[3] = w;
}
} // namespace

Hash128 ComputeLightIdentity(const GILightDescription& light)
{
    RunningHash running;
    running.Add(light.type);
    float matrix[16];
    std::memcpy(matrix, light.worldMatrix, sizeof(matrix));
    // A directional light's position does not change its light.
    if (light.type == GILightDescription::kDirectional)
    {
        // Elements 12 to 14 are the translation, so moving a directional light keeps its identity.
        matrix[12] = matrix[13] = matrix[14] = 0.0f;
        matrix[15] = 1.0f;
    }
    int32_t quantised[16];
    // Works in thousandths, so tiny changes in the matrix usually keep the identity: 1.2341 and
    // 1.2343 both become 1234.
    for (int i = 0; i < 16; ++i)
        quantised[i] = SaturatingTruncate(matrix[i] * 1000.0f + 0.5f);
    RunningHash matrixDigest;
    matrixDigest.Add(quantised, sizeof(quantised));
    running.Add(matrixDigest.first);
    running.Add(matrixDigest.second);
    running.Add(light.range);
    running.Add(light.spotAngle);
    running.Add(light.colour, sizeof(light.colour));
    running.Add(light.intensity);
    running.Add(light.bounceIntensity);
    running.Add(light.shadowsType);
    running.Add(light.colourTemperature);
    // Packed as bytes so that each flag adds exactly one byte, 0 or 1.
    const uint8_t flags[2] = {uint8_t(light.useLinearIntensity), uint8_t(light.useColourTemperature)};
    running.Add(flags, sizeof(flags));
    // These zeros are part of the hashed sequence; dropping them would change the identities.
    const uint8_t zeros[16] = {};
    running.Add(zeros, sizeof(zeros));
    RunningHash bake;
    bake.Add(light.effectiveBakeType);
    bake.Add(light.mixedLightingMode);
    running.Add(bake.first);
    running.Add(bake.second);

    Hash128 identity;
    std::memcpy(identity.bytes, &running.first, 8);
    std::memcpy(identity.bytes + 8, &running.second, 8);
    return identity;
}

void ComputeGILightColour(const GILightDescription& light, float colour[4])
{
    // The linear colour is used without the intensity, and its fourth component is scaled like the
    // others.
    if (light.useLinearIntensity)
    {
        for (int i = 0; i < 4; ++i)
            colour[i] = light.linearColour[i] * light.bounceIntensity;
        return;
    }
    // The conversion is not linear, so it must come after the multiplication. With intensity 2,
    // colour 0.5 and bounce 1, the value converted is 1.0. The fourth component is scaled but not
    // converted.
    for (int i = 0; i < 3; ++i)
        colour[i] = GammaToLinearSpace(light.intensity * light.colour[i] * light.bounceIntensity);
    colour[3] = light.intensity * light.colour[3] * light.bounceIntensity;
}

bool SendLightToKit(const Hash128& identity, const GILightDescription& light,
                    const Enlighten::InputLightFalloffTable* falloff, Enlighten::MultithreadCpuUpdateManager* manager)
{
    // A light that bounces nothing is not queued, and the caller gets false.
    if (manager == nullptr || light.bounceIntensity == 0.0f)
        return false;
    const float* forward = light.worldMatrix + 8;
    const float* position = light.worldMatrix + 12;
    Enlighten::LightUpdateArguments arguments{};
    arguments.m_Identity = ToGeoGuid(identity);
    arguments.m_Flags[1] = 1;
    arguments.m_Values[1] = 1;
    switch (light.type)
    {
    case GILightDescription::kDirectional:
    {
        Enlighten::DirectionalLight record{};
        record.m_Common.m_Kind = Enlighten::kLightDirectional;
        SetVector(record.m_Direction, forward, 0.0f);
        ComputeGILightColour(light, record.m_Colour);
        record.m_MinusOne = -1;
        arguments.m_Flags[0] = 1;
        manager->QueueLightUpdate(record, arguments);
        return true;
    }
    case GILightDescription::kPoint:
    {
        Enlighten::PointLight record{};
        record.m_Common.m_Kind = Enlighten::kLightPoint;
        SetVector(record.m_Position, position, 1.0f);
        ComputeGILightColour(light, record.m_Colour);
        record.m_Range = light.range;
        record.m_Falloff = falloff;
        manager->QueueLightUpdate(record, arguments);
        return true;
    }
    case GILightDescription::kSpot:
    {
        Enlighten::Spotlight record{};
        record.m_Common.m_Kind = Enlighten::kLightSpot;
        SetVector(record.m_Position, position, 1.0f);
        SetVector(record.m_Direction, forward, 0.0f);
        ComputeGILightColour(light, record.m_Colour);
        record.m_Range = light.range;
        // The spot angle is the full cone in degrees: 90 becomes pi / 2.
        const double radians = double(light.spotAngle) / 360.0 * 2.0 * M_PI;
        record.m_OuterAngle = float(radians);
        // Scales the tangent of the half angle, not the angle itself, so the inner cone's radius
        // is 0.71875 of the outer one's at the same distance. For 90 degrees, atan(0.71875) is
        // about 35.7, giving an inner angle of about 71.4 degrees.
        record.m_InnerAngle = float(2.0 * std::atan(0.71875 * std::tan(radians / 2.0)));
        record.m_Falloff = falloff;
        manager->QueueLightUpdate(record, arguments);
        return true;
    }
    // Other light types still get an identity above but are not sent.
    default: return false;
    }
}
