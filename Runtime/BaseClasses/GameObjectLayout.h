#pragma once
// The serialized fields of GameObject and Vorun::Component after the Object base, for every
// transfer kind (Runtime/Serialize/Transfer/SerializeTraits.h). Version 5; data of version 4 and older
// holds the component list in the "pair" form. Each list element is one "data" field. A read
// stores what it finds without attaching, activating or notifying anyone: CheckConsistency
// repairs the lists on the main thread later.
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"
#include "Runtime/Utilities/LogAssert.h"

constexpr int32_t kGameObjectLayoutVersion = 5;
constexpr int32_t kLastGameObjectPairFormVersion = 4;
constexpr int32_t kLastGameObjectImplicitActiveVersion = 3;
// The links between a game object and its components: strong, so collecting either reaches the other.
constexpr uint32_t kComponentLinkMetaFlags = kTransferMetaHideInEditor | kTransferMetaStrongReference;

// Whether the transfer hands back references: a read, or a remapping pass that writes back.
template <typename Transfer> bool StoresTransferredReferences(const Transfer& transfer)
{
    if constexpr (Transfer::IsRemapping())
        return transfer.IsWriteBack();
    else
        return transfer.IsReading();
}

// A reference field ("m_FileID"/"m_PathID" under the kinds' rules). A read or a write-back gives
// the referenced object only when it is of the expected class, so a stale or mismatched
// identity never yields a wrongly typed pointer.
template <typename Transfer>
Object* TransferObjectReference(Transfer& transfer, const char* name, const char* typeName, Object* object,
                                const RuntimeType* expected, uint32_t metaFlags = 0)
{
    InstanceID id = object != nullptr ? object->GetInstanceID() : kInstanceIDNone;
    if (!transfer.TransferObjectReference(name, typeName, id, metaFlags) || !StoresTransferredReferences(transfer))
        return object;
    Object* resolved = Object::ResolveForTransfer(id, (transfer.GetOptions() & kTransferOptionThreaded) != 0);
    return resolved != nullptr && resolved->Is(expected) ? resolved : nullptr;
}

template <typename Transfer>
Vorun::Component* TransferComponentReference(Transfer& transfer, const char* name, Vorun::Component* component)
{
    return static_cast<Vorun::Component*>(
        TransferObjectReference(transfer, name, "PPtr<Component>", component, Vorun::Component::GetClassType()));
}

// Old data: "pair" elements of a class id, which is ignored, and the component. Missing
// components are dropped here rather than left for the repair.
template <typename Transfer> void ReadGameObjectComponentPairs(GameObject& gameObject, Transfer& transfer)
{
    int32_t count = 0;
    if (!transfer.BeginArray("m_Component", "vector", count, 0, 16))
        return;
    dynamic_array<Vorun::Component*> read{MemLabelId(kMemTempAlloc)};
    for (int32_t i = 0; i < count; ++i)
    {
        if (!transfer.BeginField("data", "pair", 0, nullptr))
            continue;
        int32_t classID = 0;
        transfer.Transfer("first", classID);
        Vorun::Component* component = TransferComponentReference(transfer, "second", nullptr);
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
    // The kinds check a read count against the bytes left (12 per reference) before it is used;
    // the type-tree builder sets it to 1 and visits one empty element.
    if (!transfer.BeginArray("m_Component", "vector", count, kComponentLinkMetaFlags, 12))
        return;
    if (transfer.IsReading())
    {
        components.clear();
        if (count > 0)
            components.reserve(static_cast<size_t>(count));
    }
    const bool hasElements = transfer.IsWriting() || transfer.IsRemapping();
    for (int32_t i = 0; i < count; ++i)
    {
        Vorun::Component* component = hasElements ? components[i].component : nullptr;
        if (transfer.BeginField("data", "ComponentPair", 0, nullptr))
        {
            component = TransferComponentReference(transfer, "component", component);
            transfer.EndField();
        }
        // A missing component keeps its place with the missing mark; the repair removes it.
        if (transfer.IsReading())
            components.push_back(ComponentPair::FromComponent(component));
        else if (StoresTransferredReferences(transfer))
            components[i].SetComponent(component);
    }
    transfer.EndArray();
}

template <typename Transfer> void TransferGameObjectLayout(GameObject& gameObject, Transfer& transfer)
{
    const bool reading = transfer.IsReading();
    transfer.SetVersion(kGameObjectLayoutVersion);
    if (reading && transfer.StoredVersionAtMost(kLastGameObjectPairFormVersion))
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
    transfer.Align();
    if (reading && transfer.StoredVersionAtMost(kLastGameObjectImplicitActiveVersion) && gameObject.IsPersistent())
        gameObject.SetSelfActiveForLoading(true);
}

template <typename Transfer> void TransferComponentLayout(Vorun::Component& component, Transfer& transfer)
{
    if ((transfer.GetOptions() & kTransferOptionOmitComponentLinks) != 0)
        return;
    Object* gameObject =
        TransferObjectReference(transfer, "m_GameObject", "PPtr<GameObject>", component.GetGameObjectPtr(),
                                GameObject::GetClassType(), kComponentLinkMetaFlags);
    if (StoresTransferredReferences(transfer) && gameObject != component.GetGameObjectPtr())
        component.SetGameObjectInternal(static_cast<GameObject*>(gameObject));
}
