#pragma once
// The XR input-device registry: one input subsystem per provider (none in this player), the ids
// of the connected devices in connection order, and the listeners told of connections and
// disconnections. A provider may post connection events from any thread; they wait on lock-free
// queues and are drained on the main thread by UpdateAll, which also asks the providers for the
// devices' states. A device id is the subsystem index in its high 32 bits and the provider's
// device number in its low 32. Made on first use, which adds UpdateAll to the XR update and
// frame-started lists. Main thread, except PostConnectionEvent.
#include "Modules/XR/XRInputDevice.h"
#include "Modules/XR/XRObjectAllocation.h"
#include "Runtime/Threads/AtomicQueue.h"

#include "Runtime/Allocator/dynamic_array.h"

#include <cstdint>

// A provider plugin: it sees a device through the plugin interfaces only.
class IVorunXRInputProvider
{
  public:
    virtual ~IVorunXRInputProvider() = default;
    virtual void FillDeviceDefinition(uint32_t deviceNumber, IVorunXRInputDeviceDefinition& definition) = 0;
    virtual int32_t UpdateDeviceState(uint32_t deviceNumber, IVorunXRInputDeviceState& state) = 0;
};

class IXRInputSubsystemListener
{
  public:
    virtual ~IXRInputSubsystemListener() = default;
    virtual void OnDeviceConnected(const XRInputDevice& device) = 0;
    virtual void OnDeviceDisconnected(const XRInputDevice& device) = 0;
};

class XRInputSubsystem
{
  public:
    XRInputSubsystem(IVorunXRInputProvider& provider, int32_t index);
    // Destroys the devices still connected.
    ~XRInputSubsystem();
    XRInputSubsystem(const XRInputSubsystem&) = delete;
    XRInputSubsystem& operator=(const XRInputSubsystem&) = delete;

    // Any thread: kind 0 connected, 1 disconnected.
    void PostConnectionEvent(uint32_t deviceNumber, uint32_t kind);
    void ProcessConnectionEvents();
    void Connect(uint32_t deviceNumber);
    void Disconnect(uint32_t deviceNumber);
    void UpdateStates();
    XRInputDevice* FindDevice(uint32_t deviceNumber) const;
    int32_t Index() const { return m_Index; }
    const dynamic_array<XRInputDevice*>& Devices() const { return m_Devices; }

  private:
    IVorunXRInputProvider& m_Provider;
    int32_t m_Index;
    // Owned, in connection order.
    dynamic_array<XRInputDevice*> m_Devices{kMemVR};
    AtomicQueue m_Pending;
    AtomicQueue m_Used;
};

class XRInputDevices
{
  public:
    static void Destroy();

    // Puts a subsystem at its index (tests and providers); null clears it.
    void SetSubsystem(int32_t index, XRInputSubsystem* subsystem);
    static void UpdateAll();
    void DeviceConnected(const XRInputDevice& device);
    void DeviceDisconnected(const XRInputDevice& device);
    void AddListener(IXRInputSubsystemListener* listener);
    void RemoveListener(IXRInputSubsystemListener* listener);
    XRInputDevice* FindDevice(uint64_t deviceId) const;
    const dynamic_array<uint64_t>& DeviceIds() const { return m_DeviceIds; }

  private:
    dynamic_array<XRInputSubsystem*> m_Subsystems{kMemVR};
    dynamic_array<uint64_t> m_DeviceIds{kMemVR};
    dynamic_array<IXRInputSubsystemListener*> m_Listeners{kMemVR};
};

// The registry, made on first use.
XRInputDevices& GetXRInputDevices();

// Fills its six tracking slots from the connected devices by the tracking table.
class XRInputTracking : public IXRInputSubsystemListener
{
  public:
    struct Slot
    {
        uint64_t deviceId = ~0ull;
        int32_t featureIndex = -1;
        int32_t usage5FeatureIndex = -1;
        bool operator==(const Slot&) const = default;
    };
    static constexpr int kSlotCount = 6;

    XRInputTracking();
    ~XRInputTracking() override;
    void OnDeviceConnected(const XRInputDevice& device) override;
    void OnDeviceDisconnected(const XRInputDevice& device) override;
    const Slot& GetSlot(int index) const { return m_Slots[index]; }

  private:
    Slot m_Slots[kSlotCount];
};

// This player's providers: placeholders that do nothing.
class DefaultXRInputProvider : public IVorunXRInputProvider
{
  public:
    void FillDeviceDefinition(uint32_t, IVorunXRInputDeviceDefinition&) override {}
    int32_t UpdateDeviceState(uint32_t, IVorunXRInputDeviceState&) override { return 0; }
};

class IVorunXRCameraProvider
{
  public:
    virtual ~IVorunXRCameraProvider() = default;
    virtual int32_t GetFrame() = 0;
    virtual void SetLightEstimationRequested() = 0;
    virtual int32_t AcquireCameraImage() = 0;
};

class IXRExampleProvider
{
  public:
    virtual ~IXRExampleProvider() = default;
    virtual void Start() = 0;
    virtual const char* GetName() = 0;
};

class DefaultXRCameraProvider : public IVorunXRCameraProvider
{
  public:
    int32_t GetFrame() override { return 0; }
    void SetLightEstimationRequested() override {}
    int32_t AcquireCameraImage() override { return 0; }
};

class DefaultXRExampleProvider : public IXRExampleProvider
{
  public:
    void Start() override {}
    const char* GetName() override { return ""; }
};
