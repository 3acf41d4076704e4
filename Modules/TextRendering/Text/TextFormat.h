#pragma once
// Rich-text markup: the tags of a UTF-16 text as a list of format changes, and the stack of
// format states the generator and the dynamic font walk with them. Text comes from users and
// loaded data; any unit sequence is handled.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Math/Color.h"

#include <cstddef>
#include <cstdint>

enum TextFormatFlags : int32_t
{
    kTextFormatBold = 1,
    kTextFormatItalic = 2,
    kTextFormatColor = 4,
    kTextFormatSize = 8,
    kTextFormatMaterial = 16,
    kTextFormatQuad = 32,
    kTextFormatClosing = 0x8000,
};

// At most this many sub-meshes (material indices 0..7) per generated text.
constexpr int32_t kMaxTextMaterials = 8;

// One tag: it covers the characters [start, start + length) of the text.
struct TextFormatChange
{
    int32_t start = 0;
    int32_t length = 0;
    ColorRGBA32 colour = ColorRGBA32(255, 255, 255, 255);
    int32_t size = 0;
    int32_t material = 0;
    // The uv rectangle of an inline quad.
    float quadX = 0.0f;
    float quadY = 0.0f;
    float quadWidth = 1.0f;
    float quadHeight = 1.0f;
    int32_t flags = 0;
};

// One entry of a format stack; style bit 0 bold, bit 1 italic; size 0 is the font's nominal size.
struct TextFormatState
{
    int32_t style = 0;
    ColorRGBA32 colour = ColorRGBA32(255, 255, 255, 255);
    int32_t size = 0;
    int32_t material = 0;
};

// The tags of the text in text order; empty when the markup is not properly nested. The list
// takes the given memory label.
dynamic_array<TextFormatChange> ParseFormatChanges(const char16_t* text, size_t length, MemLabelId label);

bool FormatChangesBalanced(const dynamic_array<TextFormatChange>& changes);

// Scales sizes by the generator's resolved font size, scale factor and size scale and bounds
// material indices (warning once per bad index). Returns the number of materials the text uses.
int32_t PrepareFormatChanges(dynamic_array<TextFormatChange>& changes, int32_t fontSize, float scaleFactor,
                             float sizeScale);

// A closing change pops the top; any other pushes a copy of the top with the change applied.
// The stack holds its bottom entry already; a pop never removes it.
void ApplyFormatChange(dynamic_array<TextFormatState>& stack, const TextFormatChange& change);
