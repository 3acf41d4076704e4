// Drawing a style's background, image and text on a display's GUI state, the text-editing
// selection, underline and cursor, and the measurements through the text generator.
#include "Modules/IMGUI/Module/GUIControls.h"
#include "Modules/IMGUI/Module/GUIStyleLayout.h"
#include "Modules/IMGUI/Module/GUIStyleStateSelection.h"
#include "Modules/IMGUI/Module/GUITextureDrawing.h"
#include "Modules/IMGUI/Public/GUIStyle.h"
#include "Modules/IMGUI/State/DisplayGUIState.h"
#include "Modules/TextRendering/ITextRendering.h"
#include "Modules/TextRendering/Text/Font.h"
#include "Modules/TextRendering/Text/TextGenerationCache.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/GUIPixelSnapping.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <algorithm>
#include <cmath>

namespace
{
// Passed with every generation: the tab width and the line spacing factor of GUI text.
constexpr float kGUITabSize = 16.0f;
constexpr float kGUILineSpacing = 1.0f;
// Image sizes come from the textures.
constexpr Vector2f kFixedIconSize(0.0f, 0.0f);
// For texts generated only to measure them or to find a caret, where the colour is not seen.
constexpr ColorRGBA32 kWhite(255, 255, 255, 255);
// Underline geometry as fractions of the line height.
constexpr float kUnderlineThickness = 0.03f;
// Where the underline's lower edge lies within the line; the thickness is taken off to get its
// top.
constexpr float kUnderlinePosition = 0.95f;
// Two positions whose y differs by no more than this count as being on one line.
constexpr float kSameLine = 0.01f;

// The left and top edges belong to the rectangle, the right and bottom ones do not, so a point on
// the border between two neighbours is in one of them only.
bool StyleContains(const Rectf& rect, const Vector2f& point)
{
    return point.x >= rect.x && point.x < rect.GetXMax() && point.y >= rect.y && point.y < rect.GetYMax();
}

// Rectangles that do not meet give a size of 0, never a negative one: spans 0 to 10 and 20 to 30
// yield x 20 and width 0.
Rectf Intersection(const Rectf& a, const Rectf& b)
{
    const float x = std::max(a.x, b.x);
    const float y = std::max(a.y, b.y);
    const float right = std::min(a.GetXMax(), b.GetXMax());
    const float bottom = std::min(a.GetYMax(), b.GetYMax());
    return Rectf(x, y, std::max(right - x, 0.0f), std::max(bottom - y, 0.0f));
}

// Null for id 0, for an id that resolves to nothing and for an object that is no texture. The type
// check is what makes the cast valid.
Texture* ResolveTexture(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    Object* object = ResolvePPtr(instanceID);
    return object != nullptr && object->Is(Texture::GetClassType()) ? static_cast<Texture*>(object) : nullptr;
}

// The content's image unless the style shows text only.
Texture* ContentImage(const GUIStyle& style, const GUIContent& content)
{
    return style.m_ImagePosition != kTextOnly ? ResolveTexture(content.image) : nullptr;
}

// A missing image measures 0 by 0, which the layout and PlacedContentSize take as no image.
Vector2f ImageSize(const Texture* image)
{
    return image != nullptr
               ? Vector2f(static_cast<float>(image->GetDataWidth()), static_cast<float>(image->GetDataHeight()))
               : Vector2f(0.0f, 0.0f);
}

// The fading of disabled controls: an alpha of 0.8 becomes 0.4 and the colour itself stays.
ColorRGBAf HalvedAlphaWhen(bool halve, ColorRGBAf color)
{
    if (halve)
        color.a *= 0.5f;
    return color;
}

Vector2f TextSize(const TextRendering::CachedTextMesh* text)
{
    return text != nullptr ? Vector2f(text->textRect.width, text->textRect.height) : Vector2f(0.0f, 0.0f);
}

// The rectangle text, selections and cursors are clipped to while the style clips its text:
// the padded rectangle moved by the content and clip offsets, cut to what is visible.
Rectf TextClipRect(const GUIStyle& style, const DisplayGUIState& state, const Rectf& padded)
{
    // With padding starting at x 4, a content offset of 2 and a clip offset of -10, the rectangle
    // starts at -4 before it is cut.
    const Rectf moved(padded.x + style.m_ContentOffset.x + style.clipOffset.x,
                      padded.y + style.m_ContentOffset.y + style.clipOffset.y, padded.width, padded.height);
    return Intersection(moved, state.clip.GetVisibleRect());
}

// Sets the clip for text-editing marks; false when nothing can be seen through it.
bool BeginMarkClip(const GUIStyle& style, const DisplayGUIState& state, const Rectf& rect)
{
    const Rectf& visible = state.clip.GetVisibleRect();
    if (style.m_TextClipping == 0)
    {
        SetGUIClipRect(visible);
        return true;
    }
    const Rectf clip = TextClipRect(style, state, PaddedGUIRect(style, rect));
    // The clip rectangle has not been changed at this point, so callers may return on false
    // without restoring it.
    if (clip.width <= 0.0f || clip.height <= 0.0f)
        return false;
    SetGUIClipRect(clip);
    return true;
}

// The extent of the placed image and text; a part of no size takes no room.
Vector2f PlacedContentSize(const GUIContentPlacement& placed)
{
    // Tells whether a part was counted yet, so the first one sets the bounds instead of being
    // merged with the zeros. A lone text from x 10 to 60 is 50 wide, not 60.
    bool any = false;
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    for (const Rectf& part : {placed.imageRect, placed.textRect})
    {
        if (part.width == 0.0f && part.height == 0.0f)
            continue;
        left = any ? std::min(left, part.x) : part.x;
        top = any ? std::min(top, part.y) : part.y;
        right = any ? std::max(right, part.GetXMax()) : part.GetXMax();
        bottom = any ? std::max(bottom, part.GetYMax()) : part.GetYMax();
        any = true;
    }
    return Vector2f(right - left, bottom - top);
}

// What DrawStyle settled on. The state index lets the text-editing marks use the text colour of
// the state that was drawn.
struct DrawnStyle
{
    Rectf rect;
    int32_t stateIndex;
};

// Draws from back to front: background, text, image. The text mesh is made before anything is
// placed, because the placement needs its size. On return the clip rectangle is the visible one
// again, whichever way the function ends.
DrawnStyle DrawStyle(const GUIStyle& style, DisplayGUIState& state, const Rectf& rect, const GUIContent& content,
                     const GUIStyleStateFlags& flags)
{
    // A fixed size other than 0 replaces the given one: width 120 with a fixed width of 80 draws
    // 80.
    const Rectf r = SnapRectToPixels(Rectf(rect.x, rect.y, style.m_FixedWidth != 0.0f ? style.m_FixedWidth : rect.width,
                                           style.m_FixedHeight != 0.0f ? style.m_FixedHeight : rect.height));
    const int32_t stateIndex = SelectGUIStyleState(style, flags);
    const GUIStyleState& chosen = style.m_States[stateIndex];
    const bool disabled = !flags.enabled;
    const Rectf& visible = state.clip.GetVisibleRect();

    // Set anew for each style, as an earlier draw may have left another clip on the device.
    SetGUIClipRect(visible);
    if (Texture* background = ResolveTexture(chosen.background))
    {
        const RectOffset& o = style.m_Overflow;
        // Overflow lets the background reach beyond the control: x 10 with a left overflow of 3
        // starts at 7. The text and image placement still starts from r.
        const Rectf grown(r.x - float(o.left), r.y - float(o.top), r.width + GUIOffsetWidth(o),
                          r.height + GUIOffsetHeight(o));
        const RectOffset& b = style.m_Border;
        DrawGUIClippedTexture(grown, background, HalvedAlphaWhen(disabled, state.color * state.backgroundColor), b.left,
                              b.right, b.top, b.bottom);
    }

    // The image takes the content tint alone, while the text also takes the colour of the chosen
    // style state.
    const ColorRGBAf tint = HalvedAlphaWhen(disabled, state.color * state.contentColor);
    const ColorRGBAf textColor = HalvedAlphaWhen(disabled, chosen.textColor * state.color * state.contentColor);
    TextRendering::CachedTextMesh* text = nullptr;
    // The colour goes into the generated mesh; DrawGUIText is given none later.
    if (style.m_ImagePosition != kImageOnly && !content.text.empty())
        text = style.GetGenerator(state, r, content, GUIColorToBytes(textColor));
    Texture* image = ContentImage(style, content);

    const Rectf padded = PaddedGUIRect(style, r);
    GUIContentPlacement placed = PlaceGUIContent(style, padded, ImageSize(image), TextSize(text), kFixedIconSize);
    // Snapped after the placement, since centring and scaling can leave fractions that would blur
    // text and image.
    placed.imageRect = SnapRectToPixels(placed.imageRect);
    placed.textRect = SnapRectToPixels(placed.textRect);

    const Vector2f placedSize = PlacedContentSize(placed);
    // Clipping is set up only when the content is larger than its room: 130 wide in 100 is
    // clipped, 90 is not. Content that fits but is moved out by an offset keeps the plain visible
    // clip.
    const bool clipped = style.m_TextClipping != 0 && (placedSize.x > padded.width || placedSize.y > padded.height);
    if (clipped)
    {
        const Rectf clip = TextClipRect(style, state, padded);
        // The background is already drawn and the visible clip still set, so there is nothing to
        // undo.
        if (clip.width <= 0.0f || clip.height <= 0.0f)
            return {r, stateIndex};
        SetGUIClipRect(clip);
    }
    if (text != nullptr && placed.textRect.width > 0.0f)
        DrawGUIText(style, placed.textRect, *text);
    if (image != nullptr && placed.imageRect.width > 0.0f)
        DrawGUIClippedTexture(placed.imageRect, image, tint, 0, 0, 0, 0);
    // Later draws must not inherit the narrower text clip.
    if (clipped)
        SetGUIClipRect(visible);
    return {r, stateIndex};
}

// The one place where a style is turned into a text request, used for drawing as well as
// measuring. A wrap width of 0 asks for unwrapped text. The mesh belongs to the text cache and is
// not freed by the callers.
TextRendering::CachedTextMesh* AcquireGUIText(const GUIStyle& style, TextRendering::Font& font,
                                              const GUIContent& content, ColorRGBA32 color, float wrapWidth,
                                              float scale)
{
    // Without the text module there is no text to draw.
    TextRendering::ITextRendering* text = GetTextRenderingInterface();
    if (text == nullptr)
        return nullptr;
    const TextRendering::CachedTextRequest request{.font = &font,
                                                   .anchor = style.m_Alignment,
                                                   .alignment = TextRendering::kAlignmentFromAnchor,
                                                   .richText = style.m_RichText != 0,
                                                   .colour = color,
                                                   .wrapWidth = wrapWidth,
                                                   .tabSize = kGUITabSize,
                                                   .lineSpacing = kGUILineSpacing,
                                                   .renderScale = scale,
                                                   .fontSize = style.m_FontSize,
                                                   .style = style.m_FontStyle};
    return text->AcquireCachedText(content.text.data(), static_cast<size_t>(content.text.length()), request);
}

GUIStyleStateFlags Flags(const DisplayGUIState& state, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    return GUIStyleStateFlags{isHover, isActive, on, hasKeyboardFocus, state.enabled != 0, state.shared.hoverAllowed};
}

// Marks the characters between two positions, given in either order. Full lines are underlined up
// to the right padding edge, and the last one up to its end position.
void DrawUnderline(const GUIStyle& style, const DisplayGUIState& state, const Rectf& rect, const GUIContent& content,
                   int32_t stateIndex, int32_t first, int32_t last)
{
    const float lineHeight = style.GetLineHeight();
    // At least 1 thick. A line height of 20 gives thickness 1 and offset 18; a height of 40 gives
    // 1.2 and 36.8.
    const float thickness = std::max(lineHeight * kUnderlineThickness, 1.0f);
    const float offset = lineHeight * kUnderlinePosition - thickness;
    const ColorRGBAf color = style.m_States[stateIndex].textColor * state.color * state.contentColor;
    // GetCursorPixelPosition adds the clip offset; it is taken off again here, as in the other
    // marks, so only the content offset remains.
    Vector2f from = style.GetCursorPixelPosition(state, rect, content, std::min(first, last)) - style.clipOffset;
    const Vector2f to = style.GetCursorPixelPosition(state, rect, content, std::max(first, last)) - style.clipOffset;
    if (!BeginMarkClip(style, state, rect))
        return;
    const Rectf padded = PaddedGUIRect(style, rect);
    // Rounded up to whole units: a line height of 17.3 steps by 18.
    const float lineStep = std::ceil(lineHeight);
    // The text has at most one line more than characters: the bound ends the walk when positions
    // are too far apart or too large for a line step to move them (or there is no font).
    for (int32_t line = 0; to.y - from.y > kSameLine && line < content.text.length(); ++line)
    {
        // With a step of 18, going from (30, 0) to y 36 draws here at y 0 and 18. The line at y 36
        // is left to the call after the loop.
        DrawGUIClippedRect(Rectf(from.x, from.y + offset, padded.GetXMax() + 1.0f - from.x, thickness), color);
        from = Vector2f(padded.x, from.y + lineStep);
    }
    DrawGUIClippedRect(Rectf(from.x, from.y + offset, to.x + 1.0f - from.x, thickness), color);
    SetGUIClipRect(state.clip.GetVisibleRect());
}

// Equal positions draw a cursor one unit wide. Different ones, in either order, draw a single box
// on one line, or else the rest of the first line, a full band between and the start of the last
// line.
void DrawSelection(const GUIStyle& style, const DisplayGUIState& state, const Rectf& rect, const GUIContent& content,
                   int32_t first, int32_t last, const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor)
{
    const float lineHeight = style.GetLineHeight();
    const Rectf padded = PaddedGUIRect(style, rect);
    if (!BeginMarkClip(style, state, rect))
        return;
    if (first == last)
    {
        Vector2f at = style.GetCursorPixelPosition(state, rect, content, first) - style.clipOffset;
        // The cursor after the last character stays inside a right edge it would sit on.
        if (first == content.text.length() && at.x >= padded.GetXMax())
            at.x -= 1.0f;
        DrawGUIClippedRect(Rectf(at.x, at.y, 1.0f, lineHeight), cursorColor * state.color);
    }
    else
    {
        const ColorRGBAf color = selectionColor * state.color;
        const Vector2f p1 =
            style.GetCursorPixelPosition(state, rect, content, std::min(first, last)) - style.clipOffset;
        const Vector2f p2 =
            style.GetCursorPixelPosition(state, rect, content, std::max(first, last)) - style.clipOffset;
        if (std::fabs(p2.y - p1.y) <= kSameLine)
            DrawGUIClippedRect(Rectf(p1.x, p1.y, p2.x + 1.0f - p1.x, lineHeight), color);
        else
        {
            DrawGUIClippedRect(Rectf(p1.x, p1.y, padded.GetXMax() - p1.x, lineHeight), color);
            const float bandTop = p1.y + lineHeight;
            // Lines that touch need no band: from y 0 with line height 16, an end at y 16 draws
            // none, while an end at y 48 fills 16 to 48.
            if (p2.y > bandTop)
                DrawGUIClippedRect(Rectf(padded.x, bandTop, padded.width, p2.y - bandTop), color);
            // A selection that ends exactly at the left edge has nothing selected on its last
            // line.
            if (p2.x != padded.x)
                DrawGUIClippedRect(Rectf(padded.x, p2.y, p2.x + 1.0f - padded.x, lineHeight), color);
        }
    }
    // Undoes BeginMarkClip for whatever is drawn next.
    SetGUIClipRect(state.clip.GetVisibleRect());
}
} // namespace

// Makes the text for a control rectangle and serves drawing, caret lookup and measuring alike, so
// they agree on the line breaks. Null when there is no font or text module, or when a wrapping
// style shows images only; callers have to check.
TextRendering::CachedTextMesh* GUIStyle::GetGenerator(const DisplayGUIState& state, const Rectf& rect,
                                                      const GUIContent& content, ColorRGBA32 color) const
{
    if (m_WordWrap != 0 && m_ImagePosition == kImageOnly)
        return nullptr;
    TextRendering::Font* font = GetCurrentFont();
    if (font == nullptr)
        return nullptr;
    // The caret functions snap the padded rectangle the same way. A difference here would wrap the
    // text at another width than the one its carets are placed in.
    const Rectf padded = SnapRectToPixels(PaddedGUIRect(*this, rect));
    float wrapWidth = 0.0f;
    if (m_WordWrap != 0)
    {
        wrapWidth = padded.width;
        const Vector2f image = ImageSize(ContentImage(*this, content));
        // An image to the left takes room from the text. The size test also keeps the next line
        // from dividing by 0.
        if (m_ImagePosition == kImageLeft && image.x > 0.0f && image.y > 0.0f)
        {
            // The image is shrunk to fit but never enlarged: 64 by 64 in a room of 200 by 32 gets
            // scale 0.5, takes 32 and leaves a wrap width of 168.
            const float scale = std::clamp(std::min(padded.height / image.y, padded.width / image.x), 0.0f, 1.0f);
            wrapWidth -= std::floor(image.x * scale + 0.5f);
        }
    }
    // Glyphs are made at their final size on screen: 2 pixels per point under a GUI matrix scale
    // of 1.5 asks for 3.
    return AcquireGUIText(*this, *font, content, color, wrapWidth, state.pixelsPerPoint * state.clip.GetMatrixScale());
}

void GUIStyle::Draw(DisplayGUIState& state, const Rectf& rect, const GUIContent& content, bool isHover, bool isActive,
                    bool on, bool hasKeyboardFocus) const
{
    DrawStyle(*this, state, rect, content, Flags(state, isHover, isActive, on, hasKeyboardFocus));
}

// Works out the state flags from the mouse, the hot control and the keyboard control, draws, and
// then records the tooltips. The rectangle tested against the mouse is the one passed in, before
// any fixed size is applied.
void GUIStyle::DrawWithControlID(DisplayGUIState& state, const Rectf& rect, const GUIContent& content,
                                 int32_t controlID, bool on) const
{
    const Vector2f mouse = state.CurrentEvent().mousePosition;
    const bool inside = StyleContains(rect, mouse);
    const bool insideClip = inside && state.clip.IsMouseInClip();
    const int32_t hot = state.shared.hotControl;
    bool isHover = false;
    if (insideClip)
    {
        // Noted even while another control is hot, because the mouse is still over GUI.
        state.mouseUsed = 1;
        // While one control is held, the others show no hover: with hot control 5, control 7 is
        // not highlighted.
        isHover = hot == controlID || hot == 0;
    }
    const bool enabled = state.enabled != 0;
    // A held control looks pressed only while the mouse is over it, so dragging off releases the
    // look but not the hot control.
    const bool isActive = hot == controlID && inside && enabled;
    const bool hasKeyboardFocus = state.GetKeyboardControl() == controlID && enabled && state.keyboardFocusVisible != 0;
    Draw(state, rect, content, isHover, isActive, on, hasKeyboardFocus);
    if (content.tooltip.empty())
        return;
    // A hot control keeps its tooltip when the mouse leaves it. A control drawn later overwrites
    // the tooltip, so the last match wins.
    if (hot == controlID || insideClip)
        state.mouseTooltip.assign(content.tooltip);
    if (hasKeyboardFocus)
        state.keyboardTooltip.assign(content.tooltip);
}

// Draws the style and puts the editing marks on top. They appear only on an enabled control with
// keyboard focus.
void GUIStyle::DrawWithTextSelection(DisplayGUIState& state, const Rectf& rect, const GUIContent& content, bool isHover,
                                     bool isActive, bool on, bool hasKeyboardFocus, bool drawSelectionAsComposition,
                                     int32_t firstPos, int32_t lastPos, const ColorRGBAf& cursorColor,
                                     const ColorRGBAf& selectionColor) const
{
    const GUIStyleStateFlags flags = Flags(state, isHover, isActive, on, hasKeyboardFocus);
    const DrawnStyle drawn = DrawStyle(*this, state, rect, content, flags);
    if (!hasKeyboardFocus || state.enabled == 0)
        return;
    if (drawSelectionAsComposition)
    {
        DrawUnderline(*this, state, rect, content, drawn.stateIndex, firstPos, lastPos);
        // Collapses the range, so DrawSelection adds just a cursor at the end of the underlined
        // composition.
        firstPos = lastPos;
    }
    DrawSelection(*this, state, rect, content, firstPos, lastPos, cursorColor, selectionColor);
}

// Sets no clip of its own and draws under the one in force. It does not look at the keyboard
// focus, so that choice is left to the caller.
void GUIStyle::DrawCursor(DisplayGUIState& state, const Rectf& rect, const GUIContent& content, int32_t position,
                          const ColorRGBAf& cursorColor) const
{
    if (state.enabled == 0)
        return;
    const Vector2f at = GetCursorPixelPosition(state, rect, content, position) - clipOffset;
    DrawGUIClippedRect(Rectf(at.x, at.y, 1.0f, GetLineHeight()), cursorColor * state.color);
}

// Gives the caret's place with the content and clip offsets added; code that draws marks takes the
// clip offset off again. Without a text mesh the result is (0, 0), whatever the rectangle.
Vector2f GUIStyle::GetCursorPixelPosition(const DisplayGUIState& state, const Rectf& rect, const GUIContent& content,
                                          int32_t index) const
{
    const TextRendering::CachedTextMesh* text = GetGenerator(state, rect, content, kWhite);
    if (text == nullptr)
        return Vector2f(0.0f, 0.0f);
    const Rectf padded = SnapRectToPixels(PaddedGUIRect(*this, rect));
    // The interface needs no null check: a mesh exists only if it was there to make one.
    return GetTextRenderingInterface()->CaretPositionForIndex(*text, padded, index) + m_ContentOffset + clipOffset;
}

int32_t GUIStyle::GetCursorStringIndex(const DisplayGUIState& state, const Rectf& rect, const GUIContent& content,
                                       const Vector2f& point) const
{
    const TextRendering::CachedTextMesh* text = GetGenerator(state, rect, content, kWhite);
    if (text == nullptr)
        return 0;
    const Rectf padded = SnapRectToPixels(PaddedGUIRect(*this, rect));
    // The reverse of GetCursorPixelPosition, so both offsets come off first: with offsets 2 and
    // -10, a point at x 50 is looked up at 58.
    return GetTextRenderingInterface()->CharacterIndexAtPoint(*text, padded, point - (m_ContentOffset + clipOffset));
}

Vector2f GUIStyle::CalcSize(const DisplayGUIState& state, const GUIContent& content) const
{
    return CalcSizeWithConstraints(state, content, Vector2f(0.0f, 0.0f));
}

Vector2f GUIStyle::CalcSizeWithConstraints(const DisplayGUIState& state, const GUIContent& content,
                                           const Vector2f& maxSize) const
{
    Vector2f text(0.0f, 0.0f);
    // No rectangle is known yet when the size is asked for, so an empty one stands in.
    if (m_ImagePosition != kImageOnly && !content.text.empty())
        text = TextSize(GetGenerator(state, Rectf(0.0f, 0.0f, 0.0f, 0.0f), content, kWhite));
    const Vector2f image = ImageSize(ContentImage(*this, content));
    return GUIStyleContentSize(*this, text, image, kFixedIconSize, GetLineHeight(), maxSize);
}

// Text is wrapped to the given width as it would be when drawn, so a narrower width can give a
// greater height.
float GUIStyle::CalcHeight(const DisplayGUIState& state, const GUIContent& content, float width) const
{
    float text = 0.0f;
    // The height of 1000 counts only in shrinking an image on the left. It is large enough that
    // usually the width alone decides that scale.
    if (m_ImagePosition != kImageOnly && !content.text.empty())
        text = TextSize(GetGenerator(state, Rectf(0.0f, 0.0f, width, 1000.0f), content, kWhite)).y;
    return GUIStyleContentHeight(*this, text, ImageSize(ContentImage(*this, content)).y);
}

// Both results are written in every case. Text counts as 0 wide when the width is fixed, the style
// shows images only, the text is empty or there is no font. GetGenerator is bypassed because it
// would wrap the text and add the GUI matrix scale.
void GUIStyle::CalcMinMaxWidth(const DisplayGUIState& state, const GUIContent& content, float& minWidth,
                               float& maxWidth) const
{
    float text = 0.0f;
    TextRendering::Font* font = GetCurrentFont();
    // Unwrapped, at the display's scale alone.
    if (m_FixedWidth == 0.0f && m_ImagePosition != kImageOnly && !content.text.empty() && font != nullptr)
        text = TextSize(AcquireGUIText(*this, *font, content, kWhite, 0.0f, state.pixelsPerPoint)).x;
    const GUIMinMaxWidth widths = GUIStyleMinMaxWidth(*this, text, ImageSize(ContentImage(*this, content)).x);
    minWidth = widths.minWidth;
    maxWidth = widths.maxWidth;
}
