#pragma once
// Stored form of float curves: an "AnimationCurve" holds "m_Curve", a "vector" of "Keyframe"
// records, then the wrap codes "m_PreInfinity", "m_PostInfinity" and "m_RotationOrder" ("int").
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Serialize/SerializeTraits.h"

template <> struct SerializeTraits<Keyframe>
{
    static const char* GetTypeString() { return "Keyframe"; }
    template <typename TransferFunction> static void Transfer(Keyframe& key, TransferFunction& transfer)
    {
        transfer.Transfer("time", key.time);
        transfer.Transfer("value", key.value);
        transfer.Transfer("inSlope", key.inSlope);
        transfer.Transfer("outSlope", key.outSlope);
        transfer.Transfer("weightedMode", key.weightedMode);
        transfer.Transfer("inWeight", key.inWeight);
        transfer.Transfer("outWeight", key.outWeight);
    }
};

template <> struct SerializeTraits<AnimationCurve>
{
    static const char* GetTypeString() { return CommonStringTable::Name("AnimationCurve"); }
    template <typename TransferFunction> static void Transfer(AnimationCurve& curve, TransferFunction& transfer)
    {
        curve.Transfer(transfer);
    }
};
