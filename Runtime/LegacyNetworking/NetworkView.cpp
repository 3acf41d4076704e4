/*
 * Carries the state of one observed component between peers. PackState writes the message header
 * and view id, resolves the observed object, and lets FindPacker choose the packing function by
 * class; UnpackState makes the same choice but hands over a reading packer. For reliable views the
 * values are deltas against the previous state, so both ends must pack the same fields in the same
 * order. The view also keeps, by a player's init index, whether that player is in scope and has
 * had the initial state. Owner address and scope are worked out in SetViewID, which needs the
 * manager to be set first.
 */
#include "Runtime/LegacyNetworking/NetworkView.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/RuntimeType.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Geometry/PhysicsRecords.h"
#include "Runtime/LegacyNetworking/BitstreamPacker.h"
#include "Runtime/LegacyNetworking/NetworkManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/IPhysics.h"
#include "Runtime/Utilities/InterfaceSlots.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
using Managed::VorunEngine::NetworkMessageInfo;

// Tolerance for position, scale and velocities: in a delta, 1.0 against 1.000005 counts as
// unchanged, while 1.0001 is sent.
constexpr float kPositionPrecision = 0.00001f;
// Ten times coarser than for positions: a component going from 0.5 to 0.50005 is not sent.
constexpr float kRotationPrecision = 0.0001f;

template <typename TransferFunction> void TransferNetworkView(NetworkView& view, TransferFunction& transfer)
{
    // Both values pass through locals because a new one has to go through its setter, which also
    // updates the manager's lists or the owner address.
    InstanceID observed = view.GetObserved();
    NetworkViewID id = view.GetViewID();
    transfer.Transfer("m_StateSynchronization", view.m_StateSynchronization);
    transfer.TransferObjectReference("m_Observed", "PPtr<Component>", observed);
    transfer.Transfer("m_ViewID", id);
    transfer.Transfer("m_Group", view.m_Group);
    // A remapping transfer may replace the object reference, so it is stored back then too. The
    // view id is no reference and is taken only when reading.
    if (transfer.IsReading() || transfer.IsRemapping())
        view.SetObserved(observed);
    if (transfer.IsReading())
        view.SetViewID(id);
}

// Needs no branch on the direction, since SerializeRigidbody asks the packer whether it reads or
// writes.
bool PackRigidbody(Object& observed, BitstreamPacker& packer, const NetworkMessageInfo&)
{
    return SerializeRigidbody(observed, packer);
}

bool PackTransform(Object& observed, BitstreamPacker& packer, const NetworkMessageInfo&)
{
    // The cast rests on FindPacker, which returns this function only for objects that pass the
    // Transform class test.
    auto& transform = static_cast<Transform&>(observed);
    return packer.IsReading() ? DeserializeTransform(transform, packer) : SerializeTransform(transform, packer);
}

bool PackAnimation(Object& observed, BitstreamPacker& packer, const NetworkMessageInfo&)
{
    return SerializeAnimationStates(observed, packer);
}

bool PackScriptBehaviour(Object& observed, BitstreamPacker& packer, const NetworkMessageInfo& info)
{
    // The cast rests on FindPacker's MonoBehaviour test. This is the one packer that passes the
    // message info on, because the script receives it as an argument.
    return SerializeScriptBehaviour(static_cast<MonoBehaviour&>(observed), packer, info);
}

// Looks the class up by name at run time; a class that is not registered counts as no match
// instead of an error.
bool IsOfClass(const Object& object, const char* className)
{
    const RuntimeType* type = RuntimeType::FindTypeByName(className);
    return type != nullptr && object.Is(type);
}

// Makes sure the index exists, giving added slots the value and leaving present ones alone: with 2
// bits, index 5 grows the vector to 6. A negative index is refused, which callers must check
// before indexing.
bool GrowTo(std::vector<bool>& bits, int32_t index, bool value)
{
    if (index < 0)
        return false;
    if (static_cast<size_t>(index) >= bits.size())
        bits.resize(static_cast<size_t>(index) + 1, value);
    return true;
}
} // namespace

IMPLEMENT_OBJECT_CLASS(NetworkView, Vorun::Component, "Core", NetworkView::kClassID, kClassFlagsNone)
IMPLEMENT_TRANSFER_FIELDS(NetworkView, Vorun::Component, TransferNetworkView)

void RegisterNetworkViewClass(TypeRegistry& registry) { NetworkView::RegisterClass(registry); }

// Does nothing if OnBeforeDestroy has already run, because SetManager returns early when the
// manager is null on both sides.
NetworkView::~NetworkView() { SetManager(nullptr); }

void NetworkView::OnCreatedOrLoaded(int32_t mode)
{
    Vorun::Component::OnCreatedOrLoaded(mode);
    // A prefab's view is an asset's: only its clones take part.
    if (m_Manager == nullptr && !IsPersistent())
        SetManager(static_cast<NetworkManager*>(GetManagerFromContext(kNetworkManager)));
}

void NetworkView::OnBeforeDestroy() { SetManager(nullptr); }

void NetworkView::SetManager(NetworkManager* manager)
{
    // Setting the same manager again must not add the view to its lists twice.
    if (m_Manager == manager)
        return;
    // RemoveView runs while m_Manager still names the old manager, and AddView once it names the
    // new one, so either manager finds itself if it asks the view.
    if (m_Manager)
        m_Manager->RemoveView(*this);
    m_Manager = manager;
    if (m_Manager)
        m_Manager->AddView(*this);
}

void NetworkView::SetObserved(InstanceID observed)
{
    // Stored before the manager is told, since the manager sorts the view into its sending or
    // non-sending list by what it observes.
    m_Observed = observed;
    if (m_Manager)
        m_Manager->UpdateViewList(*this);
}

void NetworkView::SetViewID(const NetworkViewID& id)
{
    // Without a manager there is no allocator to ask for the owner, so only the id is kept; owner
    // address and scope stay as they are.
    if (m_Manager == nullptr)
    {
        m_ViewID = id;
        return;
    }
    NetworkManager& manager = *m_Manager;
    manager.FullLog("Assigning a view ID: old view ID '%s', new view ID '%s'\n", m_ViewID.ToString().c_str(),
                    id.ToString().c_str());
    // The owner decides the address: this peer's own id gives its own address, the server looks
    // other owners up in its player records, and a peer that is not the server marks a foreign
    // view with binaryAddress 0, leaving the port alone.
    const int32_t owner = manager.GetViewIDAllocator().FindOwner(id);
    if (owner == manager.GetPlayerID())
        m_OwnerAddress = manager.GetPeer().GetInternalID();
    else if (manager.GetPeerType() == NetworkManager::kServer)
    {
        // Set before the search so that an owner without a player record, such as -1 for an id
        // past the batches handed out, ends up unassigned and does not keep the former owner's
        // address.
        m_OwnerAddress = RakNet::UNASSIGNED_SYSTEM_ADDRESS;
        for (const PlayerRecord& record : manager.GetPlayers())
            if (record.playerID == owner)
                m_OwnerAddress = record.address;
    }
    else
        m_OwnerAddress.binaryAddress = 0;
    // Room for 32 flags per element of the used-index list: two elements cover indices 0 to 63.
    // Added flags start in scope, while flags already there keep their value.
    m_Scope.resize(manager.GetUsedInitIndices().size() * 32, true);
    m_ViewID = id;
}

bool NetworkView::IsInScope(int32_t initIndex)
{
    if (initIndex >= 0 && static_cast<size_t>(initIndex) < m_Scope.size())
        return m_Scope[static_cast<size_t>(initIndex)];
    // An index not seen before is recorded as in scope, which is why this query is not const.
    // SetScope refuses a negative index, and the answer is still true.
    SetScope(initIndex, true);
    return true;
}

void NetworkView::SetScope(int32_t initIndex, bool inScope)
{
    // Taken before GrowTo, after which the index would be inside in either case; it picks the log
    // text for a known or a new index.
    const bool inside = initIndex >= 0 && static_cast<size_t>(initIndex) < m_Scope.size();
    if (!GrowTo(m_Scope, initIndex, false))
        return;
    m_Scope[static_cast<size_t>(initIndex)] = inScope;
    if (m_Manager)
        m_Manager->InfoLog(inside ? "Scope index %d is now %s scope for %s"
                                  : "New scope index %d is now %s scope for %s",
                           initIndex, inScope ? "in" : "out of", m_ViewID.ToString().c_str());
}

bool NetworkView::IsInitialStateSent(int32_t initIndex) const
{
    // An index past the end reads as not sent, so no entry has to be made for a new player first.
    return initIndex >= 0 && static_cast<size_t>(initIndex) < m_InitialStateSent.size() &&
           m_InitialStateSent[static_cast<size_t>(initIndex)];
}

void NetworkView::SetInitialStateSent(int32_t initIndex, bool sent)
{
    if (initIndex >= 0 && static_cast<size_t>(initIndex) < m_InitialStateSent.size())
    {
        m_InitialStateSent[static_cast<size_t>(initIndex)] = sent;
        if (m_Manager)
            m_Manager->InfoLog("Initial state being sent to index %d", initIndex);
        return;
    }
    // Grows only to store true, because a missing entry already reads as false.
    if (sent && GrowTo(m_InitialStateSent, initIndex, false))
        m_InitialStateSent[static_cast<size_t>(initIndex)] = true;
}

// The first match wins. Sending and receiving share this choice, so a class added here works in
// both directions; null leaves the error report to the caller.
NetworkView::Packer NetworkView::FindPacker(Object& observed) const
{
    if (observed.Is(Transform::GetClassType()))
        return &PackTransform;
    if (IsOfClass(observed, "Rigidbody"))
        return &PackRigidbody;
    if (IsOfClass(observed, "Animation"))
        return &PackAnimation;
    if (observed.Is(MonoBehaviour::GetClassType()))
        return &PackScriptBehaviour;
    return nullptr;
}

bool NetworkView::PackState(RakNet::BitStream& stream, std::vector<uint8_t>* newState, const uint8_t* previous,
                            size_t previousLength, uint8_t messageID)
{
    // The header goes in before the observed object is checked, so a false result can leave bytes
    // in the stream. Callers must go by the result, not by the stream's length.
    stream.Reset();
    if (m_Manager && m_Manager->GetPeerType() == NetworkManager::kClient && m_Manager->m_UseProxy)
        stream.Write(uint8_t{133});
    // RakNet expects the timestamp id directly followed by the time. With 1 byte of id and 8 of
    // time, the message id lands at byte 9 when no proxy byte precedes them.
    stream.Write(uint8_t{RakNet::ID_TIMESTAMP});
    stream.Write(static_cast<uint64_t>(RakNet::GetTime()));
    stream.Write(messageID);
    m_ViewID.Write(stream);
    Object* observed = ResolvePPtr(m_Observed);
    if (observed == nullptr)
        return false;
    const Packer packer = FindPacker(*observed);
    if (packer == nullptr)
    {
        ErrorStringObject(FormatString("Network View synchronization of  %s is not supported. Pack the state manually "
                                       "from a script.",
                                       observed->GetTypeDescriptor()->className)
                              .c_str(),
                          GetInstanceID());
        return false;
    }
    // The last argument selects writing. A null newState turns the change bits off, so each value
    // is written whole.
    BitstreamPacker values(stream, newState, previous, previousLength, false);
    NetworkMessageInfo info{};
    // Nothing has been received on the sending side, so time and sender hold -1; only the view id
    // is real.
    info.m_TimeStamp = -1.0;
    info.m_Sender.index = -1;
    info.m_ViewID = {m_ViewID.m_LevelPrefix, m_ViewID.m_ID, m_ViewID.m_IsSceneID};
    // False here also covers a delta in which nothing changed, telling the caller there is nothing
    // to send.
    return packer(*observed, values, info);
}

void NetworkView::UnpackState(RakNet::BitStream& stream, const NetworkMessageInfo& info, uint8_t messageID)
{
    const bool reliable = m_StateSynchronization == kReliableDeltaCompressed;
    if (messageID == 128)
    {
        // A full state starts a new base: with the old one cleared, the values are read against
        // zeros.
        m_InitialStateReceived = true;
        m_LastState.clear();
    }
    else if (reliable && !m_InitialStateReceived)
    {
        // Dropped before any value is read. A delta marks unchanged values with a bit only, so
        // without a base an unchanged position of (1, 2, 3) would come out as (0, 0, 0).
        if (m_Manager)
            m_Manager->NetworkErrorLog(
                "Received state update for view ID %s but no initial state has ever been sent. Ignoring message.\n",
                m_ViewID.ToString().c_str());
        return;
    }
    // Collected apart from m_LastState, because the reader still takes unchanged values from that
    // buffer while it fills this one.
    std::vector<uint8_t> newState;
    BitstreamPacker values(stream, reliable ? &newState : nullptr, m_LastState.data(), m_LastState.size(), true);
    Object* observed = ResolvePPtr(m_Observed);
    const Packer packer = observed ? FindPacker(*observed) : nullptr;
    if (packer)
        packer(*observed, values, info);
    else if (observed)
        ErrorStringObject("Network View synchronization error. Received packet but the observed class is not "
                          "supported as a synchronization type",
                          GetInstanceID());
    else
        ErrorStringObject("Receiving state for an object whose network view exists but the observed object no longer "
                          "exists",
                          GetInstanceID());
    if (m_Manager)
        m_Manager->FullLog("Received state update for view ID %s\n", m_ViewID.ToString().c_str());
    // Replaced only after the packer has finished with the old bytes; unreliable views keep no
    // state.
    if (reliable)
        m_LastState = std::move(newState);
}

namespace
{
// Packs the transform's local position, rotation and scale; true when the values are whole.
bool PackTransformValues(Transform& transform, BitstreamPacker& packer, Vector3f& position, Quaternionf& rotation,
                         Vector3f& scale)
{
    // Filled in both directions: when writing these are the values sent, when reading they are
    // overwritten. The order position, rotation, scale is the wire order.
    position = transform.GetLocalPosition();
    rotation = transform.GetLocalRotation();
    scale = transform.GetLocalScale();
    packer.Serialize(position, kPositionPrecision);
    packer.Serialize(rotation, kRotationPrecision);
    packer.Serialize(scale, kPositionPrecision);
    return packer.IsOk();
}
} // namespace

bool SerializeTransform(Transform& transform, BitstreamPacker& packer)
{
    Vector3f position, scale;
    Quaternionf rotation;
    PackTransformValues(transform, packer, position, rotation, scale);
    return packer.HasWritten();
}

bool DeserializeTransform(Transform& transform, BitstreamPacker& packer)
{
    Vector3f position, scale;
    Quaternionf rotation;
    // Applied only if every value could be read, so a message cut short leaves the transform as it
    // was.
    if (PackTransformValues(transform, packer, position, rotation, scale))
        transform.SetLocalTRS(position, rotation, scale);
    return packer.HasWritten();
}

bool SerializeRigidbody(Object& body, BitstreamPacker& packer)
{
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr)
        return false;
    auto& rigidbody = reinterpret_cast<Rigidbody&>(body);
    PhysicsRigidbodyState state;
    // Reading skips the query, since the packer fills the fields that are set on the body below.
    if (packer.IsWriting())
        physics->GetRigidbodyState(rigidbody, state);
    packer.Serialize(state.position, kPositionPrecision);
    packer.Serialize(state.rotation, kRotationPrecision);
    packer.Serialize(state.velocity, kPositionPrecision);
    packer.Serialize(state.angularVelocity, kPositionPrecision);
    if (packer.IsReading() && packer.IsOk())
        physics->SetRigidbodyState(rigidbody, state);
    return packer.HasWritten();
}

bool SerializeAnimationStates(Object&, BitstreamPacker&)
{
    // No animation-state interface is registered: nothing is packed.
    return false;
}

bool SerializeScriptBehaviour(MonoBehaviour& behaviour, BitstreamPacker& packer, const NetworkMessageInfo& info)
{
    GameObject* gameObject = behaviour.GetGameObjectPtr();
    const ScriptingObjectPtr instance = behaviour.GetInstance();
    const ScriptingMethodPtr method = behaviour.GetMethod(kScriptOnSerializeNetworkView);
    const CoreScriptingClasses* classes = GetCoreScriptingClassesIfBuilt();
    // Each of these ends quietly with nothing packed: an inactive object or a script without the
    // method is a normal case.
    if (gameObject == nullptr || !GameObject::IsActive(*gameObject) || instance == nullptr || method == nullptr ||
        classes == nullptr || classes->BitStream == nullptr)
        return false;
    const ScriptingObjectPtr stream = ScriptingObjectNew(classes->BitStream);
    if (stream == nullptr)
        return false;
    auto* managed = reinterpret_cast<Managed::VorunEngine::BitStream*>(stream);
    // The managed stream borrows the packer, which lives on the stack of PackState or UnpackState.
    managed->m_Ptr = &packer;
    // Copied because the argument is passed by a mutable pointer, while the caller's info is
    // const.
    NetworkMessageInfo argument = info;
    ScriptingInvocation invocation(instance, method);
    invocation.logContext = behaviour.GetInstanceID();
    invocation.arguments.AddObject(stream);
    invocation.arguments.AddStruct(&argument);
    invocation.AdjustArgumentCount();
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
    // A script may keep its stream object beyond the call; clearing the pointer stops it from
    // reaching a packer that no longer exists.
    managed->m_Ptr = nullptr;
    return packer.HasWritten();
}
