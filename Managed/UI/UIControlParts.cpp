/*
 * Implements the shared steps for building controls: naming, placing rectangles and adding images.
 * The image helpers build on each other, with AddTintedImage going through AddImage and then
 * setting the colour.
 */
#include "Managed/UI/UIControlParts.h"

#include <string>

namespace Managed::VorunEngine::UI::ControlParts
{
TorvicString* Named(const char* text)
{
    return torvic_string_new_utf8(text, static_cast<int32_t>(std::char_traits<char>::length(text)));
}

RectTransform* RectOf(GameObject* object) { return object->GetComponent<RectTransform>(); }

void SetAnchors(RectTransform* rect, Vector2 min, Vector2 max)
{
    rect->set_anchorMin(min);
    rect->set_anchorMax(max);
}

// On one axis with pivot 0.5, size 100 and position 0, offsets 10 and -20 give low 60, then size
// 40 and position 30, then high -70, and end at size -30 and position -5. The edges are then -5 +
// 15 = 10 and -5 - 15 = -20.
void SetOffsets(RectTransform* rect, Vector2 lower, Vector2 upper)
{
    const Vector2 pivot = rect->get_pivot();
    Vector2 size = rect->get_sizeDelta();
    Vector2 position = rect->get_anchoredPosition();
    // How far the lower-left corner has to move. Shifting the position by the 1 - pivot share of
    // it leaves the upper-right corner in place.
    const Vector2 low{lower.x - (position.x - size.x * pivot.x), lower.y - (position.y - size.y * pivot.y)};
    size = {size.x - low.x, size.y - low.y};
    position = {position.x + low.x * (1.0f - pivot.x), position.y + low.y * (1.0f - pivot.y)};
    // Uses the size and position already changed by the first step; the pivot share then keeps the
    // new lower-left corner still.
    const Vector2 high{upper.x - (position.x + size.x * (1.0f - pivot.x)),
                       upper.y - (position.y + size.y * (1.0f - pivot.y))};
    size = {size.x + high.x, size.y + high.y};
    position = {position.x + high.x * pivot.x, position.y + high.y * pivot.y};
    rect->set_sizeDelta(size);
    rect->set_anchoredPosition(position);
}

Image* AddImage(GameObject* object, Sprite* sprite, bool sliced)
{
    auto* image = AddGraphic<Image>(object);
    image->set_sprite(sprite);
    if (sliced)
        image->set_kind(ImageKind::Sliced);
    return image;
}

Image* AddTintedImage(GameObject* object, Sprite* sprite, Color tint, bool sliced)
{
    Image* image = AddImage(object, sprite, sliced);
    image->set_color(tint);
    return image;
}

void Stretch(RectTransform* rect)
{
    SetAnchors(rect, {0.0f, 0.0f}, {1.0f, 1.0f});
    // The anchored position is not touched, so the rectangle covers its parent exactly only when
    // that is zero.
    rect->set_sizeDelta({0.0f, 0.0f});
}
} // namespace Managed::VorunEngine::UI::ControlParts
