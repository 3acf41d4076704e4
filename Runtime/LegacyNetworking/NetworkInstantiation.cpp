// Network instantiation and destruction: the handlers of "__RPCNetworkInstantiate" and
// "__RPCNetworkDestroy", the clone's view ids and its scripts' OnNetworkInstantiate.
#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/LegacyNetworking/BitstreamPacker.h"
#include "Runtime/LegacyNetworking/NetworkManager.h"
#include "Runtime/LegacyNetworking/NetworkView.h"
#include "Runtime/LegacyNetworking/RPCInvocation.h"
#include "Runtime/Misc/ObjectLifetime/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <memory>

namespace
{
using RakNet::BitStream;
using RakNet::SystemAddress;

// Both names are used twice, to register the handler and to pass the call on, so the two uses must
// stay the same string.
constexpr const char kInstantiateName[] = "__RPCNetworkInstantiate";
constexpr const char kDestroyName[] = "__RPCNetworkDestroy";
// The compact form takes 16 bits at least.
constexpr size_t kMinimumViewIDBits = 16;
// Up to this many ids go on the stack.
constexpr size_t kViewIDsOnStack = 2000 / sizeof(NetworkViewID);

// CloneObjectPlaced may have been given a component, and then the clone is a component too; this
// maps either kind to its game object. Null stays null.
GameObject* RootGameObject(Object* clone)
{
    if (clone == nullptr)
        return nullptr;
    if (clone->Is(GameObject::GetClassType()))
        return static_cast<GameObject*>(clone);
    return static_cast<Vorun::Component*>(clone)->GetGameObjectPtr();
}

// Walks depth first: an object's components in index order, then its children. A false from visit
// ends this object's walk and skips its children, but the caller's loop still goes on to the
// siblings, so a visitor that wants to stop must answer false again there.
template <typename Visit> void VisitHierarchy(GameObject& gameObject, const Visit& visit)
{
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
        if (!visit(gameObject, gameObject.GetComponentAtIndex(i)))
            return;
    const Transform* transform = gameObject.QueryComponent<Transform>();
    if (transform == nullptr)
        return;
    for (size_t i = 0; i < transform->GetChildCount(); ++i)
        if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
            VisitHierarchy(*child, visit);
}
} // namespace

void NetworkManager::RegisterInstantiationCalls()
{
    m_Peer->RegisterAsRemoteProcedureCall(kInstantiateName,
                                          [this](RakNet::RPCParameters* call) { HandleNetworkInstantiate(*call); });
    m_Peer->RegisterAsRemoteProcedureCall(kDestroyName,
                                          [this](RakNet::RPCParameters* call) { HandleNetworkDestroy(*call); });
}

void NetworkManager::HandleNetworkInstantiate(const RakNet::RPCParameters& call)
{
    // The length comes in bits and is rounded up to bytes: 33 bits give (33 + 7) / 8 = 5.
    BitStream stream(call.input, (call.numberOfBitsOfData + 7) / 8);
    int32_t group = 0;
    if (!stream.Read(group))
    {
        NetworkErrorLog("Malformed Network.Instantiate from %s",
                        RakNet::SystemAddressToString(call.sender, true).c_str());
        return;
    }
    // A sender without a record is dropped just like one whose group is off. The group picks a bit
    // modulo 32, so group 33 tests bit 1.
    const PlayerRecord* record = FindPlayerRecord(call.sender);
    if (record == nullptr ||
        !((static_cast<uint32_t>(record->receiveGroupMask) >> (static_cast<uint32_t>(group) % 32)) & 1u))
    {
        InfoLog("Network.Instantiate was ignored since the group of the network view is disabled.");
        return;
    }
    // A remote timestamp of 0 means that none was sent, which the relay expects as a null pointer.
    const RakNet::Time* timestamp = call.remoteTimestamp != 0 ? &call.remoteTimestamp : nullptr;
    // The group was read only for the check; InstantiateFromMessage reads the message from its
    // start again.
    stream.SetReadOffset(0);
    InstantiateFromMessage(stream, call.sender, call.remoteTimestamp);
    // Rewound once more so that the relay passes on the whole message and not just what is left
    // unread.
    stream.SetReadOffset(0);
    PerformRPCRelay(kInstantiateName, 6, NetworkViewID(), static_cast<uint32_t>(group), timestamp, call.sender, stream);
}

// Reads and checks the entire message before it clones anything, so a refused message leaves no
// objects behind. The order of the Serialize calls is the wire layout and can't be changed on one
// side alone.
Object* NetworkManager::InstantiateFromMessage(BitStream& stream, SystemAddress sender, RakNet::Time timestamp)
{
    BitstreamPacker packer(stream, nullptr, nullptr, 0, true);
    int32_t group = 0;
    GUID guid;
    uint8_t componentIndex = 0;
    Vector3f position(0.0f, 0.0f, 0.0f);
    Quaternionf rotation{0.0f, 0.0f, 0.0f, 1.0f};
    int32_t count = 0;
    packer.Serialize(group);
    for (uint32_t& word : guid.data)
    {
        // The guid's words travel as signed integers; the cast back keeps their bit pattern.
        int32_t value = 0;
        packer.Serialize(value);
        word = static_cast<uint32_t>(value);
    }
    packer.Serialize(componentIndex);
    packer.Serialize(position);
    packer.Serialize(rotation);
    // With 40 bits left, at most 40 / 16 = 2 ids can follow, so a count of 3 is refused before it
    // sizes an allocation.
    packer.Serialize(count);
    // A count from the wire: every id takes 16 bits at least.
    if (!packer.IsOk() || count < 0 || static_cast<size_t>(count) > stream.GetNumberOfUnreadBits() / kMinimumViewIDBits)
    {
        NetworkErrorLog("Network.Instantiate received a malformed message: %d view id's do not fit its %d bits", count,
                        static_cast<int>(stream.GetNumberOfUnreadBits()));
        return nullptr;
    }
    NetworkViewID onStack[kViewIDsOnStack];
    // Declared out here so that a heap array lives until AssignInstantiatedViewIDs has read it
    // through ids.
    std::unique_ptr<NetworkViewID[]> onHeap;
    NetworkViewID* ids = onStack;
    if (static_cast<size_t>(count) > kViewIDsOnStack)
    {
        onHeap = std::make_unique<NetworkViewID[]>(static_cast<size_t>(count));
        ids = onHeap.get();
    }
    for (int32_t i = 0; i < count; ++i)
        packer.Serialize(ids[i]);
    // The first check assumed the shortest form of an id. Longer ones can still run past the end,
    // which shows only after reading.
    if (!packer.IsOk())
    {
        NetworkErrorLog("Network.Instantiate received a malformed message: %d view id's do not fit its %d bits", count,
                        static_cast<int>(stream.GetNumberOfUnreadBits()));
        return nullptr;
    }

    const auto found = m_AssetToPrefab.find(guid);
    if (found == m_AssetToPrefab.end())
    {
        NetworkErrorLog("Network.Instantiate on the receiving client failed because the asset couldn't be found in the "
                        "project");
        return nullptr;
    }
    Object* prefab = ResolvePPtr(found->second);
    if (prefab == nullptr || !prefab->Is(GameObject::GetClassType()))
    {
        NetworkErrorLog("Network.Instantiate sent component but found asset is not a prefab.");
        return nullptr;
    }
    Object* source = prefab;
    // 255 clones the prefab's game object itself; a lower value is the index of the component to
    // clone from.
    if (componentIndex != 255)
    {
        auto& gameObject = static_cast<GameObject&>(*prefab);
        if (componentIndex >= gameObject.GetComponentCount())
        {
            NetworkErrorLog("Network.Instantiate component index is out of bounds.");
            return nullptr;
        }
        source = &gameObject.GetComponentAtIndex(componentIndex);
    }
    // The same table must go from the cloning to ActivateClones below.
    TempRemapTable table;
    Object* clone = CloneObjectPlaced(*source, position, rotation, table);
    GameObject* root = RootGameObject(clone);
    if (root == nullptr)
        return nullptr;
    // Every view of the clone is this manager's, also one left without an id.
    VisitHierarchy(*root,
                   [this](GameObject&, Vorun::Component& component)
                   {
                       if (component.Is(NetworkView::GetClassType()))
                           static_cast<NetworkView&>(component).SetManager(this);
                       return true;
                   });
    // Comes back as 0 when ids and views match. Three ids for two views leave 1, one id for two
    // views gives -1; either is logged and the clone is kept.
    int32_t remaining = count;
    AssignInstantiatedViewIDs(*root, ids, remaining, true);
    if (remaining != 0)
        NetworkErrorLog("Network.Instantiate received non-matching number of view id's as contained in prefab");
    // Managers and ids are set by now, so code that runs on activation or in OnNetworkInstantiate
    // finds the views already numbered.
    ActivateClones(clone, table);
    root = RootGameObject(clone);
    if (root)
        SendOnNetworkInstantiate(*root, timestamp, sender);
    return clone;
}

// With assign false it counts: remaining goes up by one per view and ids is not read. With assign
// true it hands out ids in the order of VisitHierarchy, so the message must list them in that
// order.
void NetworkManager::AssignInstantiatedViewIDs(GameObject& gameObject, const NetworkViewID* ids, int32_t& remaining,
                                               bool assign)
{
    const NetworkViewID* next = ids;
    VisitHierarchy(gameObject,
                   [&](GameObject&, Vorun::Component& component)
                   {
                       if (!component.Is(NetworkView::GetClassType()))
                           return true;
                       if (!assign)
                       {
                           ++remaining;
                           return true;
                       }
                       // More views than ids. The false stops just this object, but views met
                       // later end here too and leave remaining at -1.
                       if (remaining <= 0)
                       {
                           remaining = -1;
                           return false;
                       }
                       static_cast<NetworkView&>(component).SetViewID(*next++);
                       --remaining;
                       return true;
                   });
}

// One info serves all the scripts. It carries a default view id, as the message concerns the whole
// clone and not one view.
void NetworkManager::SendOnNetworkInstantiate(GameObject& gameObject, RakNet::Time timestamp, SystemAddress sender)
{
    const Managed::VorunEngine::NetworkMessageInfo info = MakeMessageInfo(sender, NetworkViewID(), timestamp);
    VisitHierarchy(gameObject,
                   [&](GameObject& owner, Vorun::Component& component)
                   {
                       if (!component.Is(MonoBehaviour::GetClassType()))
                           return true;
                       auto& behaviour = static_cast<MonoBehaviour&>(component);
                       // A behaviour without an instance is reported with its owner's name, and
                       // the walk goes on to the other scripts.
                       if (behaviour.GetInstance() == nullptr)
                       {
                           ErrorStringObject(FormatString("Network instantiated object, %s, has a missing script "
                                                          "component attached",
                                                          owner.GetName())
                                                 .c_str(),
                                             owner.GetInstanceID());
                           return true;
                       }
                       if (ScriptingMethodPtr method = behaviour.GetMethod(kScriptOnNetworkInstantiate))
                       {
                           // The method gets no arguments from the wire, so its argument stream is
                           // empty.
                           BitStream empty;
                           InvokeRPCMethod(behaviour, method, empty, info, behaviour.GetInstanceID());
                       }
                       return true;
                   });
}

void NetworkManager::HandleNetworkDestroy(const RakNet::RPCParameters& call)
{
    BitStream stream(call.input, (call.numberOfBitsOfData + 7) / 8);
    NetworkViewID id;
    if (!id.Read(stream))
    {
        NetworkErrorLog("Malformed Network.Destroy from %s", RakNet::SystemAddressToString(call.sender, true).c_str());
        return;
    }
    FullLog("Network destroying view ID '%s'", id.ToString().c_str());
    int32_t group = 0;
    if (NetworkView* view = FindView(id))
    {
        // Read before the destruction, because the view is a component of the object that goes
        // away.
        group = view->m_Group;
        DestroyObjectHighLevel(view->GetGameObjectPtr());
    }
    else
        NetworkErrorLog("Couldn't perform remote Network.Destroy because the network view '%s' could not be located.",
                        id.ToString().c_str());
    // The id was consumed above; the players must get it again. A server passes the call on even
    // when it has no such view itself, with group 0 then.
    stream.SetReadOffset(0);
    if (m_PeerType == kServer)
        SendRPCToPlayers(kDestroyName, &stream, RakNet::HIGH_PRIORITY, call.sender, nullptr,
                         static_cast<uint32_t>(group));
}
