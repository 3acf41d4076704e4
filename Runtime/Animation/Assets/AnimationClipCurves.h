/*
 * Keeps the keys of float and object-reference curves together with the target both kinds share.
 * Each curve transfers its keys first and its target second, so the stored order is curve,
 * attribute, path, classID, script, and changing the calls changes the stream.
 */
#pragma once
// The float and object-reference curves of an animation clip: which property of which class on
// which path they drive, and the script of a script property.
#include "Runtime/Animation/Assets/PersistentTypeTransfer.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Utilities/EngineString.h"

// What the two curve kinds bind besides their keys.
struct CurveTarget
{
    EngineString attribute{MemLabelId(kMemAnimation)};
    EngineString path{MemLabelId(kMemAnimation)};
    // Null is a valid value, for a curve without a class, and has to survive a write and a read.
    const RuntimeType* classID = nullptr;
    InstanceID script = kInstanceIDNone;

    // Called from within the curve's own Transfer, so these fields lie directly beside the keys
    // and not in a nested field.
    template <typename TransferFunction> void TransferTarget(TransferFunction& transfer)
    {
        transfer.Transfer("attribute", attribute);
        transfer.Transfer("path", path);
        TransferPersistentType(transfer, "classID", classID);
        transfer.TransferObjectReference("script", "PPtr<MonoScript>", script, kTransferMetaHideInEditor);
    }
};

struct FloatCurve : CurveTarget
{
    using is_trivially_relocatable = std::true_type;
    AnimationCurve curve;

    static const char* GetTypeString() { return "FloatCurve"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("curve", curve);
        TransferTarget(transfer);
    }
};

// One switch of the referenced object. The value is transferred as an object reference, not as a
// number, which lets a remap replace it, for example 7 by 107.
struct PPtrKeyframe
{
    float time = 0.0f;
    InstanceID value = kInstanceIDNone;

    static const char* GetTypeString() { return "PPtrKeyframe"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("time", time);
        transfer.TransferObjectReference("value", "PPtr<Object>", value, kTransferMetaHideInEditor);
    }
};

struct PPtrCurve : CurveTarget
{
    using is_trivially_relocatable = std::true_type;
    dynamic_array<PPtrKeyframe> curve{MemLabelId(kMemAnimation)};

    static const char* GetTypeString() { return "PPtrCurve"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("curve", curve);
        TransferTarget(transfer);
    }
};
