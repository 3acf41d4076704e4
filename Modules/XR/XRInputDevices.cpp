/*
 * Turns connection events posted by providers into device objects, device ids and listener calls.
 * PostConnectionEvent queues an event; UpdateAll later drains each subsystem's queue, where
 * Connect and Disconnect change the device list and report to the registry, which updates its id
 * list and calls the listeners. UpdateAll then has the provider refresh the states of the devices
 * that remain. XRInputTracking is such a listener and keeps its slots in step with the connected
 * devices. The subsystems and listeners are held as raw pointers and not owned, so they must be
 * taken out of the registry before they die.
 */
#include "Modules/XR/XRInputDevices.h"

#include "Modules/XR/XRCallbacks.h"

#include <algorithm>

namespace
{
constexpr uint32_t kConnected = 0;
constexpr uint32_t kDisconnected = 1;

// Frees the queued nodes first and then the dummy node, which the queue needs for as long as it is
// in use.
void DeleteQueueNodes(AtomicQueue& queue)
{
    while (AtomicQueueNode* node = queue.Dequeue())
        delete node;
    delete queue.GetDummy();
}

XRObjectPtr<XRInputDevices>& Registry()
{
    static XRObjectPtr<XRInputDevices> s_Registry;
    return s_Registry;
}
} // namespace

XRInputSubsystem::XRInputSubsystem(IVorunXRInputProvider& provider, int32_t index)
    : m_Provider(provider), m_Index(index), m_Pending(new AtomicQueueNode(), kMemVR),
      m_Used(new AtomicQueueNode(), kMemVR)
{
}

XRInputSubsystem::~XRInputSubsystem()
{
    for (XRInputDevice* device : m_Devices)
        XRObjectDeleter()(device);
    DeleteQueueNodes(m_Pending);
    DeleteQueueNodes(m_Used);
}

void XRInputSubsystem::PostConnectionEvent(uint32_t deviceNumber, uint32_t kind)
{
    // Reuses a node that ProcessConnectionEvents has finished with, so allocation happens only
    // when no spare node is waiting.
    AtomicQueueNode* node = m_Used.Dequeue();
    if (node == nullptr)
        node = new AtomicQueueNode();
    // The number and kind travel inside the pointer-sized data fields themselves; nothing is
    // pointed to, so nothing has to be freed with the node.
    node->SetData(0, reinterpret_cast<void*>(static_cast<uintptr_t>(deviceNumber)));
    node->SetData(1, reinterpret_cast<void*>(static_cast<uintptr_t>(kind)));
    m_Pending.Enqueue(node);
}

void XRInputSubsystem::ProcessConnectionEvents()
{
    while (AtomicQueueNode* node = m_Pending.Dequeue())
    {
        const auto number = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(node->GetData(0)));
        const auto kind = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(node->GetData(1)));
        if (kind == kConnected)
            Connect(number);
        else if (kind == kDisconnected)
            Disconnect(number);
        // The node goes back for reuse whatever its kind was; a kind other than 0 or 1 changes no
        // device.
        m_Used.Enqueue(node);
    }
}

XRInputDevice* XRInputSubsystem::FindDevice(uint32_t deviceNumber) const
{
    for (XRInputDevice* device : m_Devices)
        if (static_cast<uint32_t>(device->definition.m_Id) == deviceNumber)
            return device;
    return nullptr;
}

void XRInputSubsystem::Connect(uint32_t deviceNumber)
{
    // A repeated connection for a number already present is ignored, so the existing device and
    // its state stay.
    if (FindDevice(deviceNumber) != nullptr)
        return;
    XRInputDeviceDefinition definition;
    // The index is made unsigned 32-bit before widening so that no sign bits spread. Index 2 and
    // device number 7 give 0x0000000200000007.
    definition.m_Id = (static_cast<uint64_t>(static_cast<uint32_t>(m_Index)) << 32) | deviceNumber;
    m_Provider.FillDeviceDefinition(deviceNumber, definition);
    // The array takes over ownership here; Disconnect or the destructor frees the device. It is
    // stored before the registry is told, so a listener can already find it by id.
    m_Devices.push_back(MakeXRObject<XRInputDevice>(definition).release());
    GetXRInputDevices().DeviceConnected(*m_Devices.back());
}

void XRInputSubsystem::Disconnect(uint32_t deviceNumber)
{
    XRInputDevice** const found = std::find_if(
        m_Devices.begin(), m_Devices.end(),
        [&](const XRInputDevice* device) { return static_cast<uint32_t>(device->definition.m_Id) == deviceNumber; });
    if (found == m_Devices.end())
        return;
    XRInputDevice* device = *found;
    // Listeners run while the device is still alive and listed; erasing or freeing it earlier
    // would hand them a dead reference.
    GetXRInputDevices().DeviceDisconnected(*device);
    m_Devices.erase(found);
    XRObjectDeleter()(device);
}

void XRInputSubsystem::UpdateStates()
{
    for (XRInputDevice* device : m_Devices)
        m_Provider.UpdateDeviceState(static_cast<uint32_t>(device->definition.m_Id), device->state);
}

XRInputDevices& GetXRInputDevices()
{
    if (!Registry())
    {
        Registry() = MakeXRObject<XRInputDevices>();
        XRCallbacks& hub = XRCallbacks::Get();
        // The check keeps UpdateAll from being listed twice in a hub that already holds it.
        if (!hub.update.IsRegistered(&XRInputDevices::UpdateAll))
            hub.update.Register(&XRInputDevices::UpdateAll);
        if (!hub.frameStarted.IsRegistered(&XRInputDevices::UpdateAll))
            hub.frameStarted.Register(&XRInputDevices::UpdateAll);
    }
    return *Registry();
}

void XRInputDevices::Destroy()
{
    if (!Registry())
        return;
    XRCallbacks& hub = XRCallbacks::Get();
    // Unregistered before the registry goes, because a later UpdateAll would call
    // GetXRInputDevices and make a new one.
    hub.update.Unregister(&UpdateAll);
    hub.frameStarted.Unregister(&UpdateAll);
    Registry().reset();
}

void XRInputDevices::SetSubsystem(int32_t index, XRInputSubsystem* subsystem)
{
    if (index < 0)
        return;
    // Grows just far enough and fills the gap with null: index 2 on an empty array gives three
    // entries, with 0 and 1 null.
    if (m_Subsystems.size() <= static_cast<size_t>(index))
        m_Subsystems.resize_initialized(static_cast<size_t>(index) + 1, nullptr);
    m_Subsystems[static_cast<size_t>(index)] = subsystem;
}

void XRInputDevices::UpdateAll()
{
    for (XRInputSubsystem* subsystem : GetXRInputDevices().m_Subsystems)
        if (subsystem != nullptr)
        {
            // Events come before states, so a device connected in this pass gets its first state
            // at once and one just disconnected is not asked for.
            subsystem->ProcessConnectionEvents();
            subsystem->UpdateStates();
        }
}

void XRInputDevices::DeviceConnected(const XRInputDevice& device)
{
    const uint64_t id = device.definition.m_Id;
    if (std::find(m_DeviceIds.begin(), m_DeviceIds.end(), id) != m_DeviceIds.end())
        return;
    m_DeviceIds.push_back(id);
    for (IXRInputSubsystemListener* listener : m_Listeners)
        listener->OnDeviceConnected(device);
}

void XRInputDevices::DeviceDisconnected(const XRInputDevice& device)
{
    const auto found = std::find(m_DeviceIds.begin(), m_DeviceIds.end(), device.definition.m_Id);
    if (found == m_DeviceIds.end())
        return;
    for (IXRInputSubsystemListener* listener : m_Listeners)
        listener->OnDeviceDisconnected(device);
    // The id is looked up again because a change to the array during the callbacks could have made
    // the earlier position stale. Until this line the id is still listed for the listeners.
    m_DeviceIds.erase(std::find(m_DeviceIds.begin(), m_DeviceIds.end(), device.definition.m_Id));
}

void XRInputDevices::AddListener(IXRInputSubsystemListener* listener)
{
    if (std::find(m_Listeners.begin(), m_Listeners.end(), listener) == m_Listeners.end())
        m_Listeners.push_back(listener);
}

void XRInputDevices::RemoveListener(IXRInputSubsystemListener* listener)
{
    const auto found = std::find(m_Listeners.begin(), m_Listeners.end(), listener);
    if (found != m_Listeners.end())
        m_Listeners.erase(found);
}

XRInputDevice* XRInputDevices::FindDevice(uint64_t deviceId) const
{
    const uint64_t index = deviceId >> 32;
    // The high half picks the subsystem, so an id from an index past the array or from a cleared
    // entry gives null. The empty slot's id ~0 has index 0xFFFFFFFF.
    if (index >= m_Subsystems.size() || m_Subsystems[index] == nullptr)
        return nullptr;
    return m_Subsystems[index]->FindDevice(static_cast<uint32_t>(deviceId));
}

namespace
{
struct TrackingRow
{
    int32_t role;
    int32_t usage;
    int slot;
};
// Row order matters: rows that share a slot overwrite each other, so for role 1 a feature with
// usage 6 wins slot 2 over one with usage 4.
constexpr TrackingRow kTrackingTable[] = {{1, 2, 0}, {1, 3, 1}, {1, 4, 2}, {1, 6, 2},
                                          {1, 1, 3}, {2, 1, 4}, {3, 1, 5}, {0, 0, 0}};
} // namespace

XRInputTracking::XRInputTracking()
{
    XRInputDevices& devices = GetXRInputDevices();
    devices.AddListener(this);
    for (Slot& slot : m_Slots)
        slot = Slot();
    // AddListener does not replay earlier connections, so the devices already present are fed
    // through the same handler, in connection order.
    const dynamic_array<uint64_t> ids = devices.DeviceIds();
    for (uint64_t id : ids)
        if (const XRInputDevice* device = devices.FindDevice(id))
            OnDeviceConnected(*device);
}

XRInputTracking::~XRInputTracking() { GetXRInputDevices().RemoveListener(this); }

void XRInputTracking::OnDeviceConnected(const XRInputDevice& device)
{
    const XRInputDeviceDefinition& definition = device.definition;
    for (const TrackingRow& row : kTrackingTable)
    {
        if (row.role != definition.m_Role)
            continue;
        const int32_t feature = definition.FindFeatureByUsage(row.usage);
        // A later match replaces the whole slot, including one filled by another device. The usage
        // 5 index is -1 when the device has no such feature.
        if (feature >= 0)
            m_Slots[row.slot] = {definition.m_Id, feature, definition.FindFeatureByUsage(5)};
    }
}

void XRInputTracking::OnDeviceDisconnected(const XRInputDevice& device)
{
    // One device can fill several slots, so the search goes on after a match.
    for (Slot& slot : m_Slots)
        if (slot.deviceId == device.definition.m_Id)
            slot = Slot();
}
