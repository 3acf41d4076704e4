#pragma once
// Stored forms of the small math values: "Vector2f", "Vector3f" and "Quaternionf" fields hold
// their components as "float" children ("x", "y", "z", "w"), "ColorRGBA" fields theirs as "r",
// "g", "b", "a"; all are marked compact in type trees.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferOptions.h"

inline constexpr const char* kVectorComponentNames[] = {"x", "y", "z", "w"};
inline constexpr const char* kColorComponentNames[] = {"r", "g", "b", "a"};

template <typename TransferFunction>
void TransferFloatComponents(TransferFunction& transfer, float* values, int count,
                             const char* const* names = kVectorComponentNames)
{
    if constexpr (TransferFunction::IsBuildingTypeTree())
        transfer.AddMetaFlags(kTransferMetaCompactLayout);
    for (int i = 0; i < count; ++i)
        transfer.Transfer(names[i], values[i]);
}

template <typename Value, int Count> struct FloatComponentsSerializeTraits
{
    template <typename TransferFunction> static void Transfer(Value& value, TransferFunction& transfer)
    {
        TransferFloatComponents(transfer, value.GetPtr(), Count);
    }
};

template <> struct SerializeTraits<Vector2f> : FloatComponentsSerializeTraits<Vector2f, 2>
{
    static const char* GetTypeString() { return CommonStringTable::Name("Vector2f"); }
};
template <> struct SerializeTraits<Vector3f> : FloatComponentsSerializeTraits<Vector3f, 3>
{
    static const char* GetTypeString() { return CommonStringTable::Name("Vector3f"); }
};
template <> struct SerializeTraits<Quaternionf> : FloatComponentsSerializeTraits<Quaternionf, 4>
{
    static const char* GetTypeString() { return CommonStringTable::Name("Quaternionf"); }
};
template <> struct SerializeTraits<ColorRGBAf>
{
    static const char* GetTypeString() { return CommonStringTable::Name("ColorRGBA"); }
    template <typename TransferFunction> static void Transfer(ColorRGBAf& value, TransferFunction& transfer)
    {
        TransferFloatComponents(transfer, value.GetPtr(), 4, kColorComponentNames);
    }
};
