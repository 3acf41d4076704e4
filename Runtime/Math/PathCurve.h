#pragma once
// An animation curve over vectors or rotations and the path of the transform it drives, as an
// animation clip stores its position, scale, Euler and rotation curves.
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Utilities/EngineString.h"
#include <type_traits>

template <typename T> struct PathCurveTpl
{
    using is_trivially_relocatable = std::true_type;
    AnimationCurveTpl<T> curve;
    EngineString path;

    PathCurveTpl() : curve(MemLabelId(kMemAnimation)), path(MemLabelId(kMemAnimation)) {}

    static const char* GetTypeString();
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("curve", curve);
        transfer.Transfer("path", path);
    }
};

template <> inline const char* PathCurveTpl<Quaternionf>::GetTypeString() { return "QuaternionCurve"; }
template <> inline const char* PathCurveTpl<Vector3f>::GetTypeString() { return "Vector3Curve"; }

using QuaternionCurve = PathCurveTpl<Quaternionf>;
using Vector3Curve = PathCurveTpl<Vector3f>;
