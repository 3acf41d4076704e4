#pragma once
// The records of the text generator's three result lists, filled by the engine element by
// element in exactly these layouts.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct UIVertex
{
    Vector3 position;
    Vector3 normal;
    Vector4 tangent;
    Color32 color;
    Vector2 uv0;
    Vector2 uv1;
    Vector2 uv2;
    Vector2 uv3;

    // Set by the class constructor in this order.
    static inline Color32 s_DefaultColor{};
    static inline Vector4 s_DefaultTangent{};
    static UIVertex s_SimpleVertex;
    static void StaticConstruct();
};

struct UICharInfo
{
    // The character's caret position.
    Vector2 cursorPosition;
    // Its width.
    float advance;
};

struct UILineInfo
{
    int32_t firstCharacterIndex;
    int32_t height;
    float topY;
    float leading;
};
} // namespace Managed::VorunEngine
