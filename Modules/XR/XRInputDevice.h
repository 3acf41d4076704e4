#pragma once
// The XR input-device model that provider plugins fill: a device's definition (name, role, id and
// features, each with a name, a usage hint and a type) and its state, the features' values laid
// out back to back in definition order (type 0: 1 byte, 1: 4, 2: 8, 3: 12, 4: 16, 5: 28, any other
// type: no storage). Bad input from a provider is refused with a warning. Main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <type_traits>

// What a provider plugin calls to describe a device.
class IVorunXRInputDeviceDefinition
{
  public:
    virtual int32_t SetName(const char* name) = 0;
    virtual int32_t SetRole(uint32_t role) = 0;
    virtual uint32_t AddFeature(const char* name, uint32_t usageHint, int32_t featureType) = 0;

  protected:
    ~IVorunXRInputDeviceDefinition() = default;
};

// What a provider plugin calls to write a device's feature values.
class IVorunXRInputDeviceState
{
  public:
    virtual int32_t SetBinary(uint32_t feature, const uint8_t* value) = 0;
    virtual int32_t SetDiscrete(uint32_t feature, const uint32_t* value) = 0;
    virtual int32_t SetAxis2D(uint32_t feature, const float* value) = 0;
    virtual int32_t SetAxis3D(uint32_t feature, const float* value) = 0;
    virtual int32_t SetRotation(uint32_t feature, const float* value) = 0;
    virtual int32_t SetHand(uint32_t feature, const void* value) = 0;

  protected:
    ~IVorunXRInputDeviceState() = default;
};

struct XRInputFeature
{
    using is_trivially_relocatable = std::true_type;
    EngineString m_Name{kMemVR};
    int32_t m_Usage = 0;
    int32_t m_Type = 0;
};

class XRInputDeviceDefinition final : public IVorunXRInputDeviceDefinition
{
  public:
    static constexpr size_t kMaxNameBytes = 128;
    static constexpr uint32_t kInvalidFeature = 0xFFFFFFFFu;

    // 0, or 1 with a warning when the name is null or 128 bytes or more.
    int32_t SetName(const char* name) override;
    // 0, or 1 with a warning when the role is 4 or more.
    int32_t SetRole(uint32_t role) override;
    // The new feature's index, or kInvalidFeature with a warning.
    uint32_t AddFeature(const char* name, uint32_t usageHint, int32_t featureType) override;
    // The first feature of that usage; -1 when none or when the usage is above 6.
    int32_t FindFeatureByUsage(int32_t usage) const;

    EngineString m_Name{kMemVR};
    int32_t m_Role = -1;
    uint64_t m_Id = 0;
    dynamic_array<XRInputFeature> m_Features{kMemVR};
};

// Bytes of a feature type's value.
uint32_t XRInputFeatureSize(int32_t featureType);

class XRInputDeviceState final : public IVorunXRInputDeviceState
{
  public:
    explicit XRInputDeviceState(const XRInputDeviceDefinition& definition);

    // 0 when the feature's storage is exactly the value's size, else 1.
    int32_t SetBinary(uint32_t feature, const uint8_t* value) override { return Set(feature, value, 1); }
    int32_t SetDiscrete(uint32_t feature, const uint32_t* value) override { return Set(feature, value, 4); }
    int32_t SetAxis2D(uint32_t feature, const float* value) override { return Set(feature, value, 8); }
    int32_t SetAxis3D(uint32_t feature, const float* value) override { return Set(feature, value, 12); }
    int32_t SetRotation(uint32_t feature, const float* value) override { return Set(feature, value, 16); }
    int32_t SetHand(uint32_t feature, const void* value) override { return Set(feature, value, 28); }

    int32_t m_FeatureCount = 0;
    dynamic_array<uint32_t> m_Offsets{kMemVR};
    dynamic_array<uint8_t> m_Buffer{kMemVR};
    uint32_t m_BufferSize = 0;

  private:
    int32_t Set(uint32_t feature, const void* value, uint32_t size);
};

struct XRInputDevice
{
    explicit XRInputDevice(const XRInputDeviceDefinition& filled) : definition(filled), state(filled) {}
    XRInputDeviceDefinition definition;
    XRInputDeviceState state;
};
