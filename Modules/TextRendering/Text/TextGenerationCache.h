#pragma once
// Recent generations of text, keyed by every input, so that a text drawn every frame is laid out
// once: each entry holds the generated mesh (generator coordinates, y down) and the caret
// positions. Entries unused for longer than their frames to keep are purged once per frame.
// Main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstddef>
#include <cstdint>

class Mesh;

namespace TextRendering
{
class Font;

// An anchor that matches entries of any anchor and alignment.
constexpr int32_t kAnyTextAnchor = 9;
// An alignment taken from the anchor's column.
constexpr int32_t kAlignmentFromAnchor = 3;

struct CachedTextMesh
{
    Mesh* mesh = nullptr;
    // The mesh may be destroyed by others (all objects go at shutdown): it is checked by id first.
    InstanceID meshID = kInstanceIDNone;
    InstanceID font = kInstanceIDNone;
    Rectf textRect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    int32_t anchor = 0;
    int32_t pixelRounding = 0;
    float wrapWidth = 0.0f;
    int32_t alignment = 0;
    float lineSpacing = 1.0f;
    float tabSize = 4.0f;
    bool richText = false;
    int32_t fontSize = 0;
    float renderScale = 1.0f;
    int32_t style = 0;
    ColorRGBA32 colour = ColorRGBA32(255, 255, 255, 255);
    dynamic_array<char16_t> text{kMemFont};
    dynamic_array<Vector2f> carets{kMemFont};
    int32_t lastUsedFrame = 0;
    int32_t framesToKeep = 0;

    // Where the text sits in the rectangle by the anchor.
    Vector2f TextOffset(const Rectf& rect) const;
};

struct CachedTextRequest
{
    // Null is the default font.
    Font* font = nullptr;
    int32_t anchor = 0;
    int32_t alignment = 0;
    bool richText = false;
    bool pixelRounding = false;
    ColorRGBA32 colour = ColorRGBA32(255, 255, 255, 255);
    float wrapWidth = 0.0f;
    float tabSize = 4.0f;
    float lineSpacing = 1.0f;
    float renderScale = 1.0f;
    int32_t fontSize = 0;
    int32_t style = 0;
    int32_t framesToKeep = 5;
};

// The matching entry, or a new generation; null without any font.
CachedTextMesh* AcquireCachedText(const char16_t* text, size_t length, const CachedTextRequest& request);
Vector2f CaretPositionForIndex(const CachedTextMesh& entry, const Rectf& rect, int32_t index);
int32_t CharacterIndexAtPoint(const CachedTextMesh& entry, const Rectf& rect, const Vector2f& point);
// Once per frame.
void PurgeCachedText();
void FlushCachedText();
size_t GetCachedTextCount();
} // namespace TextRendering
