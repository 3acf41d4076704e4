/*
 * Lets a provider describe an input device and then write its feature values into one packed byte
 * buffer. The definition checks each argument before storing it and numbers features in the order
 * they are added. The state works out its byte offsets from a finished definition, once, in its
 * constructor, so features added afterwards get no storage in it. Writes use the same feature
 * numbers and are accepted only when the size matches.
 */
#include "Modules/XR/XRInputDevice.h"

#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

int32_t XRInputDeviceDefinition::SetName(const char* name)
{
    // The longest accepted name has 127 bytes, which leaves room for a terminator within 128. A
    // refused name leaves the old one in place.
    if (name == nullptr || std::strlen(name) >= kMaxNameBytes)
    {
        WarningString("XRInput Plugin SDK: XRInputDeviceDefinition::SetName Failed. deviceName was invalid.");
        return 1;
    }
    m_Name = name;
    return 0;
}

int32_t XRInputDeviceDefinition::SetRole(uint32_t role)
{
    if (role >= 4)
    {
        WarningString("XRInput Plugin SDK: XRInputDeviceDefinition::SetRole Failed. deviceRole was out of range. See "
                      "VorunXRInputDeviceRole.");
        return 1;
    }
    m_Role = static_cast<int32_t>(role);
    return 0;
}

uint32_t XRInputDeviceDefinition::AddFeature(const char* name, uint32_t usageHint, int32_t featureType)
{
    if (featureType == -1)
    {
        WarningString("XRInput Plugin SDK: XRInputDeviceDefinition::AddFeature Failed.  featureType was out of range. "
                      "See VorunXRInputFeatureType.");
        return kInvalidFeature;
    }
    if (name == nullptr || std::strlen(name) >= kMaxNameBytes)
    {
        WarningString("XRInput Plugin SDK: XRInputDeviceDefinition::AddFeature Failed. The name was invalid.");
        return kInvalidFeature;
    }
    if (usageHint >= 7)
    {
        WarningString("XRInput Plugin SDK: XRInputDeviceDefinition::AddFeature Failed. usageHint was out of range. See "
                      "VorunXRInputFeatureUsage.");
        return kInvalidFeature;
    }
    // Appending comes after all the checks, so a refused feature uses up no index and leaves no
    // half-filled entry.
    XRInputFeature& feature = m_Features.emplace_back();
    feature.m_Name.assign(name);
    feature.m_Usage = static_cast<int32_t>(usageHint);
    feature.m_Type = featureType;
    return static_cast<uint32_t>(m_Features.size() - 1);
}

int32_t XRInputDeviceDefinition::FindFeatureByUsage(int32_t usage) const
{
    if (usage > 6)
        return -1;
    // When several features share a usage, the lowest index wins.
    for (size_t i = 0; i < m_Features.size(); ++i)
        if (m_Features[i].m_Usage == usage)
            return static_cast<int32_t>(i);
    return -1;
}

uint32_t XRInputFeatureSize(int32_t featureType)
{
    static constexpr uint32_t kSizes[] = {1, 4, 8, 12, 16, 28};
    return featureType >= 0 && featureType < 6 ? kSizes[featureType] : 0;
}

XRInputDeviceState::XRInputDeviceState(const XRInputDeviceDefinition& definition)
{
    m_FeatureCount = static_cast<int32_t>(definition.m_Features.size());
    // Offsets are a running sum without padding: types 0, 1 and 5 give offsets 0, 1 and 5 and a
    // buffer of 33 bytes.
    uint32_t offset = 0;
    for (const XRInputFeature& feature : definition.m_Features)
    {
        m_Offsets.push_back(offset);
        offset += XRInputFeatureSize(feature.m_Type);
    }
    m_BufferSize = offset;
    m_Buffer.resize_initialized(offset, 0);
}

int32_t XRInputDeviceState::Set(uint32_t feature, const void* value, uint32_t size)
{
    if (feature >= static_cast<uint32_t>(m_FeatureCount))
        return 1;
    // A feature ends where the next begins, and the last one ends at the buffer's end. With
    // offsets 0, 1, 5 and size 33, feature 1 spans 5 - 1 = 4 bytes and feature 2 spans 33 - 5 =
    // 28.
    const uint32_t end = feature + 1 < m_Offsets.size() ? m_Offsets[feature + 1] : m_BufferSize;
    if (end - m_Offsets[feature] != size)
        return 1;
    // Copying bytes matters because a packed offset, such as 1 for a 4-byte value, need not be
    // aligned.
    std::memcpy(m_Buffer.data() + m_Offsets[feature], value, size);
    return 0;
}
