#pragma once
// Quillo.QLR_CharacterInfo: one laid-out element (a glyph or a sprite): what is drawn with which
// material, where its box, pen positions and quad corners lie, and its colours and style.
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/Quillo/QLR_Vertex.h"

#include <cstdint>

namespace Managed::Quillo
{
struct QLR_TextElement;
struct QLR_FontAsset;
struct QLR_SpriteAsset;

struct QLR_CharacterInfo
{
    uint16_t character;
    int32_t index;
    int32_t elementType;
    QLR_TextElement* textElement;
    QLR_FontAsset* fontAsset;
    QLR_SpriteAsset* spriteAsset;
    int32_t spriteIndex;
    VorunEngine::Material* material;
    int32_t materialReferenceIndex;
    bool isUsingAlternateTypeface;
    float pointSize;
    int32_t lineNumber;
    int32_t pageNumber;
    int32_t vertexIndex;
    QLR_Vertex vertexTopLeft;
    QLR_Vertex vertexBottomLeft;
    QLR_Vertex vertexTopRight;
    QLR_Vertex vertexBottomRight;
    VorunEngine::Vector3 topLeft;
    VorunEngine::Vector3 bottomLeft;
    VorunEngine::Vector3 topRight;
    VorunEngine::Vector3 bottomRight;
    float origin;
    float ascender;
    float baseLine;
    float descender;
    float xAdvance;
    float aspectRatio;
    float scale;
    VorunEngine::Color32 color;
    VorunEngine::Color32 underlineColor;
    VorunEngine::Color32 strikethroughColor;
    VorunEngine::Color32 highlightColor;
    int32_t style;
    bool isVisible;
};
} // namespace Managed::Quillo
