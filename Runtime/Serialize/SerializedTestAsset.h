#pragma once
// Test-only: a class with a few fields of each kind, for the serialized-file tests and the fuzz
// target. The test executable's global set-up registers it with the engine's classes.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/Transfer/BinaryStreamRead.h"
#include "Runtime/Serialize/Transfer/BinaryStreamWrite.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilder.h"
#include "Runtime/Serialize/Transfer/TypeTreeCheckedRead.h"

class SerializedTestAsset : public NamedObject
{
    DECLARE_OBJECT_CLASS(SerializedTestAsset)
  public:
    // Below 65536: files before version 16 store class ids in 16 bits.
    static constexpr PersistentTypeID kClassID = 30001;
    SerializedTestAsset(MemLabelId label, ObjectCreationMode mode)
        : NamedObject(label, mode), m_Label(label), m_Values(label)
    {
    }

    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("m_Count", m_Count);
        transfer.Transfer("m_Scale", m_Scale);
        transfer.Transfer("m_Label", m_Label);
        transfer.Transfer("m_Values", m_Values);
        transfer.TransferObjectReference("m_Link", "PPtr<Object>", m_Link);
    }
    void TransferFields(BinaryStreamWrite& transfer) override { Transfer(transfer); }
    void TransferFields(BinaryStreamRead& transfer) override { Transfer(transfer); }
    void TransferFields(TypeTreeBuilder& transfer) override { Transfer(transfer); }
    void TransferFields(TypeTreeCheckedRead& transfer) override { Transfer(transfer); }

    int32_t m_Count = 0;
    float m_Scale = 1.0f;
    EngineString m_Label;
    dynamic_array<float> m_Values;
    InstanceID m_Link = 0;
};
