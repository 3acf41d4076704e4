#pragma once
// Stored forms of the small math values: "Vector2f", "Vector3f", "Vector4f" and "Quaternionf" fields hold
// their components as "float" children ("x", "y", "z", "w"), "ColorRGBA" fields theirs as "r",
// "g", "b", "a"; all are marked compact in type trees. "Rectf" fields (version 2) hold "x", "y",
// "width" and "height". "Matrix4x4f" fields hold "e00" ... "e33", row then column, so the stream
// holds the column-major matrix row by row.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"

#include <cstddef>

inline constexpr const char* kVectorComponentNames[] = {"x", "y", "z", "w"};
inline constexpr const char* kColorComponentNames[] = {"r", "g", "b", "a"};

// Each component is transferred through its own member, so that no component is reached through
// the address of another.
template <typename TransferFunction, typename Value, size_t Count>
void TransferFloatComponents(TransferFunction& transfer, Value& value, float Value::*const (&members)[Count],
                             const char* const* names = kVectorComponentNames)
{
    if constexpr (TransferFunction::IsBuildingTypeTree())
        transfer.AddMetaFlags(kTransferMetaCompactLayout);
    for (size_t i = 0; i < Count; ++i)
        transfer.Transfer(names[i], value.*members[i]);
}

template <typename Value, auto... Members> struct FloatComponentsSerializeTraits
{
    static constexpr float Value::*kMembers[] = {Members...};
    template <typename TransferFunction> static void Transfer(Value& value, TransferFunction& transfer)
    {
        TransferFloatComponents(transfer, value, kMembers);
    }
};

template <> struct SerializeTraits<Vector2f> : FloatComponentsSerializeTraits<Vector2f, &Vector2f::x, &Vector2f::y>
{
    static const char* GetTypeString() { return CommonStringTable::Name("Vector2f"); }
};
template <>
struct SerializeTraits<Vector3f> : FloatComponentsSerializeTraits<Vector3f, &Vector3f::x, &Vector3f::y, &Vector3f::z>
{
    static const char* GetTypeString() { return CommonStringTable::Name("Vector3f"); }
};
template <>
struct SerializeTraits<Vector4f>
    : FloatComponentsSerializeTraits<Vector4f, &Vector4f::x, &Vector4f::y, &Vector4f::z, &Vector4f::w>
{
    static const char* GetTypeString() { return "Vector4f"; }
};
template <>
struct SerializeTraits<Quaternionf>
    : FloatComponentsSerializeTraits<Quaternionf, &Quaternionf::x, &Quaternionf::y, &Quaternionf::z, &Quaternionf::w>
{
    static const char* GetTypeString() { return CommonStringTable::Name("Quaternionf"); }
};
template <> struct SerializeTraits<Rectf>
{
    static const char* GetTypeString() { return "Rectf"; }
    template <typename TransferFunction> static void Transfer(Rectf& value, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer("x", value.x);
        transfer.Transfer("y", value.y);
        transfer.Transfer("width", value.width);
        transfer.Transfer("height", value.height);
    }
};
template <> struct SerializeTraits<ColorRGBAf>
{
    static constexpr float ColorRGBAf::*kMembers[] = {&ColorRGBAf::r, &ColorRGBAf::g, &ColorRGBAf::b, &ColorRGBAf::a};
    static const char* GetTypeString() { return CommonStringTable::Name("ColorRGBA"); }
    template <typename TransferFunction> static void Transfer(ColorRGBAf& value, TransferFunction& transfer)
    {
        TransferFloatComponents(transfer, value, kMembers, kColorComponentNames);
    }
};

template <> struct SerializeTraits<Matrix4x4f>
{
    static const char* GetTypeString() { return "Matrix4x4f"; }
    template <typename TransferFunction> static void Transfer(Matrix4x4f& value, TransferFunction& transfer)
    {
        static constexpr const char* kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                                   "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col)
                transfer.Transfer(kNames[row * 4 + col], value.Get(row, col));
    }
};
