#pragma once
// The serialized fields of GameObject and Vorun::Component after the Object base, over any
// transfer with this shape:
//   bool IsReading() const;
//   uint32_t GetOptions() const;      // the option bits below
//   int32_t GetDataVersion() const;   // of the data being read; 4 and older is the "pair" form
//   bool BeginField(const char* name);                 // a compound field; false: absent
//   void EndField();                                   // only after a BeginField that was true
//   bool BeginArray(const char* name, int32_t& count); // a write gives the count, a read gets it
//   void EndArray();                                   // only after a BeginArray that was true
//   bool Transfer(const char* name, T& value);  // T: int32_t, int64_t, uint32_t, uint16_t, bool,
//                                               // EngineString; false: absent, value untouched
// Each array element is one "data" field. A read stores what it finds without attaching,
// activating or notifying anyone: CheckConsistency repairs the lists on the main thread later.
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Utilities/LogAssert.h"

// Until the serialization layer owns them.
enum GameObjectLayoutTransferOption : uint32_t
{
    // Object references as serialized-file identities instead of instance ids.
    kTransferOptionFileData = 0x1,
    // The links between a game object and its components are left out.
    kTransferOptionOmitComponentLinks = 0x4000,
    // The read runs on a loading thread.
    kTransferOptionThreaded = 0x800000,
};

constexpr int32_t kLastGameObjectPairFormVersion = 4;
constexpr int32_t kLastGameObjectImplicitActiveVersion = 3;

// "m_FileID"/"m_PathID" of a reference as its instance id: serialized-file identities under the
// file-data option, else the raw id and a zero path id.
template <typename Transfer> void TransferInstanceIDReference(Transfer& transfer, InstanceID& id)
{
    const bool fileData = (transfer.GetOptions() & kTransferOptionFileData) != 0;
    LocalSerializedObjectIdentifier stored;
    if (!transfer.IsReading())
        stored = fileData ? InstanceIDToFileIDAndPathID(id) : LocalSerializedObjectIdentifier{id, 0};
    transfer.Transfer("m_FileID", stored.localSerializedFileIndex);
    transfer.Transfer("m_PathID", stored.localIdentifierInFile);
    if (transfer.IsReading())
        id = fileData ? FileIDAndPathIDToInstanceID(stored) : stored.localSerializedFileIndex;
}

// A reference to an object. A read gives the referenced object only when it is of the expected
// class, so a stale or mismatched identity never yields a wrongly typed pointer.
template <typename Transfer> Object* TransferObjectReference(Transfer& transfer, Object* object, const RuntimeType* expected)
{
    InstanceID id = object != nullptr ? object->GetInstanceID() : kInstanceIDNone;
    TransferInstanceIDReference(transfer, id);
    if (!transfer.IsReading())
        return object;

    Object* resolved = Object::ResolveForTransfer(id, (transfer.GetOptions() & kTransferOptionThreaded) != 0);
    return resolved != nullptr && resolved->Is(expected) ? resolved : nullptr;
}

template <typename Transfer> Vorun::Component* TransferComponentReference(Transfer& transfer, Vorun::Component* component)
{
    return static_cast<Vorun::Component*>(
        TransferObjectReference(transfer, component, Vorun::Component::GetClassType()));
}

// Old data: "pair" elements of a class id, which is ignored, and the component. Missing
// components are dropped here rather than left for the repair.
template <typename Transfer> void ReadGameObjectComponentPairs(GameObject& gameObject, Transfer& transfer)
{
    int32_t count = 0;
    if (!transfer.BeginArray("m_Component", count))
        return;
    dynamic_array<Vorun::Component*> read{MemLabelId(kMemTempAlloc)};
    for (int32_t i = 0; i < count; ++i)
    {
        if (!transfer.BeginField("data"))
            continue;
        int32_t classID = 0;
        transfer.Transfer("first", classID);
        Vorun::Component* component = nullptr;
        if (transfer.BeginField("second"))
        {
            component = TransferComponentReference(transfer, nullptr);
            transfer.EndField();
        }
        transfer.EndField();
        read.push_back(component);
    }
    transfer.EndArray();

    GameObject::Container& components = gameObject.GetComponentContainerForLoading();
    components.clear();
    for (Vorun::Component* component : read)
    {
        if (component != nullptr)
            components.push_back(ComponentPair::FromComponent(component));
    }
}

template <typename Transfer> void TransferGameObjectComponents(GameObject& gameObject, Transfer& transfer)
{
    GameObject::Container& components = gameObject.GetComponentContainerForLoading();
    int32_t count = static_cast<int32_t>(components.size());
    if (!transfer.BeginArray("m_Component", count))
        return;
    if (transfer.IsReading())
    {
        components.clear();
        // A negative count is corrupt data: nothing is read rather than a huge reservation.
        if (count > 0)
            components.reserve(static_cast<size_t>(count));
    }
    for (int32_t i = 0; i < count; ++i)
    {
        Vorun::Component* component = transfer.IsReading() ? nullptr : components[i].component;
        if (transfer.BeginField("data"))
        {
            if (transfer.BeginField("component"))
            {
                component = TransferComponentReference(transfer, component);
                transfer.EndField();
            }
            transfer.EndField();
        }
        // A missing component keeps its place with the missing mark; the repair removes it.
        if (transfer.IsReading())
            components.push_back(ComponentPair::FromComponent(component));
    }
    transfer.EndArray();
}

template <typename Transfer> void TransferGameObjectLayout(GameObject& gameObject, Transfer& transfer)
{
    const bool reading = transfer.IsReading();
    if (reading && transfer.GetDataVersion() <= kLastGameObjectPairFormVersion)
        ReadGameObjectComponentPairs(gameObject, transfer);
    else if ((transfer.GetOptions() & kTransferOptionOmitComponentLinks) == 0)
        TransferGameObjectComponents(gameObject, transfer);

    uint32_t layer = gameObject.GetLayer();
    if (transfer.Transfer("m_Layer", layer) && reading && !gameObject.SetLayerForLoading(layer))
        ErrorString("A game object can only be in one layer. The layer needs to be in the range [0...31]");

    EngineString name(gameObject.GetName());
    if (transfer.Transfer("m_Name", name) && reading)
        gameObject.SetName(name.c_str());

    uint16_t tag = gameObject.GetTag();
    if (transfer.Transfer("m_Tag", tag) && reading)
        gameObject.SetTag(tag);

    bool active = gameObject.IsSelfActive();
    if (transfer.Transfer("m_IsActive", active) && reading)
        gameObject.SetSelfActiveForLoading(active);
    if (reading && transfer.GetDataVersion() <= kLastGameObjectImplicitActiveVersion && gameObject.IsPersistent())
        gameObject.SetSelfActiveForLoading(true);
}

template <typename Transfer> void TransferComponentLayout(Vorun::Component& component, Transfer& transfer)
{
    if ((transfer.GetOptions() & kTransferOptionOmitComponentLinks) != 0)
        return;
    if (!transfer.BeginField("m_GameObject"))
        return;
    Object* gameObject = TransferObjectReference(transfer, component.GetGameObjectPtr(), GameObject::GetClassType());
    transfer.EndField();
    if (transfer.IsReading())
        component.SetGameObjectInternal(static_cast<GameObject*>(gameObject));
}
