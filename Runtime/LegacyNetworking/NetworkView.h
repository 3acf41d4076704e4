#pragma once
// A network view: observes one component of its game object and keeps that component's state equal
// on every peer. The owner of its id sends the state (127 updates, 128 full initial states), the
// server forwards client-owned views to the other players. Reliable views (synchronisation 1)
// send only changed values and nothing when nothing changed; any other synchronisation sends every
// value unreliably. A view joins its manager's sending list while it observes something. Main
// thread.
#include "Managed/EngineApi/core/CoreModuleNetworking.h"
#include "Platform/RakNet/BitStream.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/LegacyNetworking/NetworkViewID.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstdint>
#include <vector>

class BitstreamPacker;
class MonoBehaviour;
class NetworkManager;
class Transform;
class TypeRegistry;

class NetworkView : public Vorun::Component
{
    DECLARE_OBJECT_CLASS(NetworkView)
  public:
    static constexpr PersistentTypeID kClassID = 1490;

    enum Synchronization : int32_t
    {
        kUnreliable = 0,
        kReliableDeltaCompressed = 1,
    };

    NetworkView(MemLabelId label, ObjectCreationMode mode) : Vorun::Component(label, mode) {}
    ~NetworkView() override;
    DECLARE_TRANSFER_FIELDS();

    void OnCreatedOrLoaded(int32_t mode) override;
    void OnBeforeDestroy() override;

    // Joins the manager's lists (leaving those of a previous one); null leaves them.
    void SetManager(NetworkManager* manager);
    NetworkManager* GetManager() const { return m_Manager; }

    void SetViewID(const NetworkViewID& id);
    const NetworkViewID& GetViewID() const { return m_ViewID; }
    void SetObserved(InstanceID observed);
    InstanceID GetObserved() const { return m_Observed; }
    int32_t m_Group = 0;
    int32_t m_StateSynchronization = kReliableDeltaCompressed;
    RakNet::SystemAddress m_OwnerAddress{0, 0xFFFF};

    // Clears the stream and writes the message's header and the observed component's values
    // against the previous state; newState (null for unreliable views) collects the values packed.
    // False when nothing was written.
    bool PackState(RakNet::BitStream& stream, std::vector<uint8_t>* newState, const uint8_t* previous,
                   size_t previousLength, uint8_t messageID);
    void UnpackState(RakNet::BitStream& stream, const Managed::VorunEngine::NetworkMessageInfo& info,
                     uint8_t messageID);

    bool IsInScope(int32_t initIndex);
    void SetScope(int32_t initIndex, bool inScope);
    bool IsInitialStateSent(int32_t initIndex) const;
    void SetInitialStateSent(int32_t initIndex, bool sent);
    void ClearInitialStateSent() { m_InitialStateSent.clear(); }

    std::vector<uint8_t> m_LastState;
    bool m_InitialStateReceived = false;

  private:
    // The component kinds: rigid body, transform, script behaviour; null for an unsupported one.
    using Packer = bool (*)(Object& observed, BitstreamPacker& packer,
                            const Managed::VorunEngine::NetworkMessageInfo& info);
    Packer FindPacker(Object& observed) const;

    NetworkManager* m_Manager = nullptr;
    NetworkViewID m_ViewID;
    InstanceID m_Observed = kInstanceIDNone;
    std::vector<bool> m_InitialStateSent;
    std::vector<bool> m_Scope;
};

// The packing operations of the observed kinds; each returns the packer's written flag.
bool SerializeRigidbody(Object& body, BitstreamPacker& packer);
bool SerializeTransform(Transform& transform, BitstreamPacker& packer);
bool DeserializeTransform(Transform& transform, BitstreamPacker& packer);
bool SerializeAnimationStates(Object& animation, BitstreamPacker& packer);
// Only for an active behaviour with a managed instance whose script has OnSerializeNetworkView:
// that method gets a managed BitStream over the packer and the info.
bool SerializeScriptBehaviour(MonoBehaviour& behaviour, BitstreamPacker& packer,
                              const Managed::VorunEngine::NetworkMessageInfo& info);

void RegisterNetworkViewClass(TypeRegistry& registry);
