#pragma once
// Transfers of whole objects: the root field "Base" of the object's class around its
// TransferFields, the type tree of a live object's class, and the collection of everything an
// object strongly references. For code that links the object model.
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"

#include <set>

template <typename Transfer> void TransferObjectRoot(Object& object, Transfer& transfer)
{
    if (!transfer.BeginField("Base", object.GetTypeDescriptor()->className, 0, &object))
        return;
    object.TransferFields(transfer);
    transfer.EndField();
}

// Resets the tree (keeping its label) and fills it from the object's class; native field
// offsets are recorded against the class's object size.
inline void BuildTypeTreeForObject(Object& object, TypeTree& tree, uint32_t options)
{
    tree.Reset();
    TypeTreeBuilder builder(tree, options, &object, static_cast<size_t>(object.GetTypeDescriptor()->size));
    TransferObjectRoot(object, builder);
}

// Follows strong references (meta flag 0x40) into the objects they name, once each, loading
// them when needed; weak references are neither followed nor recorded.
class IDCollectorFunctor : public GenerateIDFunctor
{
  public:
    explicit IDCollectorFunctor(std::set<InstanceID>& ids) : m_IDs(ids) {}

    InstanceID MapInstanceID(InstanceID id, uint32_t metaFlags) override
    {
        if ((metaFlags & kTransferMetaStrongReference) == 0)
            return id;
        Object* object = ResolvePPtr(id);
        if (object == nullptr || !m_IDs.insert(id).second)
            return id;
        ReferenceRemapTransfer visit(0, false, this);
        object->TransferFields(visit);
        return id;
    }

  private:
    std::set<InstanceID>& m_IDs;
};

// Main thread (it may load objects).
inline void CollectReferencedIDs(InstanceID id, std::set<InstanceID>& ids)
{
    IDCollectorFunctor collector(ids);
    collector.MapInstanceID(id, kTransferMetaStrongReference);
}
