#pragma once
// Quillo.QLR_ValueHelpers: comparisons of colours and vectors (exact, or at an accuracy), 8-bit
// colour arithmetic, a store-if-changed for colours and the string of a character array.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleQuaternionAndMatrix.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::Quillo
{
struct QLR_ValueHelpers : System::Object
{
    using Color = VorunEngine::Color;
    using Color32 = VorunEngine::Color32;
    using Vector3 = VorunEngine::Vector3;
    using Quaternion = VorunEngine::Quaternion;

    static bool SameColor32(Color32 a, Color32 b);
    // Alpha is not compared.
    static bool SameColor32Rgb(Color32 a, Color32 b);
    static bool SameColor(Color a, Color b);
    static bool SameVector3(Vector3 a, Vector3 b);
    // Components are equal when they truncate to the same integer once scaled by the accuracy.
    static bool SameVector3Within(int32_t accuracy, Vector3 a, Vector3 b);
    static bool SameQuaternionWithin(int32_t accuracy, Quaternion a, Quaternion b);
    // Per channel, truncate((a / 255) (b / 255) 255) in single precision.
    static Color32 MultiplyColor32(Color32 a, Color32 b);
    // Per channel, the scaled value clamped to 0..255 and truncated.
    static Color32 TintColor32(Color32 c, float factor);
    // False, and nothing stored, when every channel already equals the new colour's.
    static bool SetColorIfChanged(Color& target, Color value);
    // The characters up to the first code 0 or the end; a null array raises
    // System.NullReferenceException.
    static TorvicString* CharsToString(TorvicArrayOf<char16_t>* chars);
};
} // namespace Managed::Quillo
