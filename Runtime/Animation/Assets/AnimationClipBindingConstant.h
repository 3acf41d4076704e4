/*
 * Stores each binding field by field in a fixed order, then the array of bindings followed by the
 * objects they refer to. The bound class is kept as a plain type id, and only the checked read
 * also understands the older form that named the class itself.
 */
#pragma once
// What a clip's sampled values bind to: one generic binding per value and the objects its
// object-reference curves switch between.
#include "Runtime/Animation/Assets/PersistentTypeTransfer.h"
#include "Runtime/Animation/GenericBinding.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Serialize/Transfer/PPtrArrayTransfer.h"

// Version 2; version 1 stored the bound class as "classID" ("Type*").
template <> struct SerializeTraits<GenericBinding>
{
    static const char* GetTypeString() { return "GenericBinding"; }
    template <typename TransferFunction> static void Transfer(GenericBinding& binding, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer("path", binding.path);
        transfer.Transfer("attribute", binding.attribute);
        transfer.TransferObjectReference("script", "PPtr<Object>", binding.script);
        if constexpr (std::is_same_v<TransferFunction, TypeTreeCheckedRead>)
        {
            // A version 1 class is turned into its id, and no class becomes -1, the same value a
            // default binding has. The question is put only to TypeTreeCheckedRead; the other
            // transfers use the current layout.
            if (transfer.StoredVersionAtMost(1))
            {
                const RuntimeType* type = nullptr;
                TransferPersistentType(transfer, "classID", type);
                binding.typeID = type != nullptr ? type->persistentTypeID : -1;
            }
            else
                transfer.Transfer("typeID", binding.typeID);
        }
        else
            transfer.Transfer("typeID", binding.typeID);
        transfer.Transfer("customType", binding.customType);
        transfer.Transfer("isPPtrCurve", binding.isPPtrCurve);
        // Pads the end of each binding so that the next array element starts aligned.
        transfer.Align();
    }
};

struct AnimationClipBindingConstant
{
    dynamic_array<GenericBinding> genericBindings{MemLabelId(kMemDynamicArray)};
    dynamic_array<InstanceID> pptrCurveMapping{MemLabelId(kMemDynamicArray)};

    static const char* GetTypeString() { return "AnimationClipBindingConstant"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("genericBindings", genericBindings);
        transfer.Align();
        // The ids travel as object references, so a reference remap can rewrite them.
        PPtrArrayTransfer(transfer, "pptrCurveMapping", pptrCurveMapping);
        transfer.Align();
    }
};
