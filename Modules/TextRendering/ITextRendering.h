#pragma once
// What other modules call of the text-rendering module: its generation cache of laid-out texts.
// The module publishes its object through SetTextRenderingInterface while it runs. Main thread.
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

#include <cstddef>
#include <cstdint>

namespace TextRendering
{
class Font;
struct CachedTextMesh;
struct CachedTextRequest;

class ITextRendering
{
  public:
    virtual ~ITextRendering() = default;

    // The cached generation of the text with the request's settings, made when missing. A null
    // font is the default font; anchor 9 matches any anchor, alignment 3 is the anchor's column.
    // Null without any font.
    virtual CachedTextMesh* AcquireCachedText(const char16_t* text, size_t length,
                                              const CachedTextRequest& request) = 0;
    // The caret before the character, the text placed in the rectangle by its anchor.
    virtual Vector2f CaretPositionForIndex(const CachedTextMesh& entry, const Rectf& rect, int32_t index) = 0;
    virtual int32_t CharacterIndexAtPoint(const CachedTextMesh& entry, const Rectf& rect, const Vector2f& point) = 0;
    virtual void FlushCachedText() = 0;
    // The character at the advance along one line of the font; -1 when a character is missing.
    virtual int32_t CharacterIndexAtAdvance(Font& font, const char16_t* text, size_t length, int32_t size,
                                            int32_t style, float offset) = 0;
};
} // namespace TextRendering
