/*
 * Turns a sprite into mesh, texture, material, preferred size and hit test for a UI graphic.
 * Setters store a value and mark the graphic only if it changed; the later rebuild calls
 * OnPopulateMesh, which picks a builder by kind or leaves the plain quad to the base when there is
 * no sprite. Sizes go from sprite pixels to units through get_pixelsPerUnit. The sliced builder
 * and the hit test share FitBorders, so that a click maps back through the borders that were
 * drawn. Slicing works in static arrays shared by the images, so builds must not overlap. The end
 * registers the type with the managed runtime.
 */
#include "Managed/UI/UIImage.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/EngineApi/ui/UIModuleCanvasGroup.h"
#include "Managed/EngineApi/ui/UIModuleRectTransformUtility.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UILayoutInterfaces.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Managed/UI/UIPropertySetter.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <cmath>

namespace Managed::VorunEngine::UI
{
namespace
{
using ObjectChecks::Missing;

// The runtime call reports failure by null, which is turned into the managed exception here, so
// callers get a usable array or do not return.
template <class T> TorvicArrayOf<T>* NewArray(int32_t length)
{
    auto* array = reinterpret_cast<TorvicArrayOf<T>*>(torvic_array_new(TorvicClassOf<T>(), length));
    if (array == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    return array;
}

// Borders and bounds are stored as left, bottom, right, top. For axis i the near side is therefore
// i and the far side i + 2. The reference lets callers scale a side in place.
float& Axis(Vector4& v, int32_t i) { return i == 0 ? v.x : i == 1 ? v.y : i == 2 ? v.z : v.w; }
float Size(const Rect& r, int32_t axis) { return axis == 0 ? r.width : r.height; }
float& AxisOf(Vector2& v, int32_t axis) { return axis == 0 ? v.x : v.y; }

// The call is virtual so that a colour getter overridden by a derived class is respected.
Color32 ColorOf(Image* image) { return Color32::op_Implicit(TorvicCallVirtual<&Graphic::get_color>(image)); }
} // namespace

// Divides sprite pixels by the pixels of one unit: a border of 10 at 2 pixels per unit becomes 5.
Vector4 Image::BordersInUnits(Vector4 pixels, float pixelsPerUnit)
{
    const Vector4 units{pixels.x / pixelsPerUnit, pixels.y / pixelsPerUnit, pixels.z / pixelsPerUnit,
                        pixels.w / pixelsPerUnit};
    // A ratio of 0 gives infinity, or NaN for a side of 0. One such side drops all four, so no
    // broken coordinate reaches the mesh.
    const bool finite =
        std::isfinite(units.x) && std::isfinite(units.y) && std::isfinite(units.z) && std::isfinite(units.w);
    return finite ? units : Vector4{};
}

void Image::LogErrorWith(VorunEngine::Object* context, TorvicString* format, TorvicString* argument)
{
    // The format call takes its arguments as an object array, even for a single one.
    auto* args =
        reinterpret_cast<TorvicArrayOf<System::Object*>*>(torvic_array_new(TorvicClassOf<System::Object>(), 1));
    if (args == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    TorvicArrayAt(args, 0) = reinterpret_cast<System::Object*>(argument);
    Debug::LogErrorFormat(context, format, args);
}

// Allocates the scratch arrays once, so that a rebuild need not allocate them. Four entries serve
// both uses: the four grid lines of a sliced image and the four corners of a quad.
void Image::StaticConstruct()
{
    s_Etc1DefaultMaterial = nullptr;
    s_SliceCorners = NewArray<Vector2>(4);
    s_SliceUVs = NewArray<Vector2>(4);
    s_FillPositions = NewArray<Vector3>(4);
    s_FillUVs = NewArray<Vector3>(4);
}

void Image::Construct()
{
    // Makes sure the static constructor has run, since the mesh builders use the static arrays
    // without checking them.
    torvic_class_init(TorvicClassOf<Image>());
    m_Kind = ImageKind::Simple;
    m_DrawCenter = true;
    m_FillKind = FillKind::Radial360;
    m_FillFraction = 1.0f;
    m_Clockwise = true;
    MaskAwareGraphic::Construct();
    // Set after the base constructor, so that a value given there does not replace it.
    m_PopulatesMeshDirectly = false;
}

void Image::set_sprite(Sprite* value)
{
    // A sprite can change the mesh, the texture and the material, so everything is marked, but
    // only for a different reference.
    if (PropertySetter::SetReference(m_Sprite, value))
        TorvicCallVirtual<&Graphic::MarkAllDirty>(this);
}

void Image::set_spriteOverride(Sprite* value)
{
    if (PropertySetter::SetReference(m_SpriteOverride, value))
        TorvicCallVirtual<&Graphic::MarkAllDirty>(this);
}

namespace
{
// For settings that affect the mesh alone: an equal value costs nothing, and a new one leaves the
// material step out.
template <class T> void SetGeometryValue(Image* image, T& field, T value)
{
    if (PropertySetter::SetValue(field, value))
        TorvicCallVirtual<&Graphic::MarkGeometryDirty>(image);
}
} // namespace

void Image::set_kind(ImageKind value) { SetGeometryValue(this, m_Kind, value); }
void Image::set_keepAspect(bool value) { SetGeometryValue(this, m_KeepAspect, value); }
void Image::set_drawCenter(bool value) { SetGeometryValue(this, m_DrawCenter, value); }
void Image::set_clockwise(bool value) { SetGeometryValue(this, m_Clockwise, value); }
void Image::set_fillStart(int32_t value) { SetGeometryValue(this, m_FillStart, value); }
// Clamped before the comparison, so 1.5 on a full image counts as 1 and causes no rebuild.
void Image::set_fillFraction(float value) { SetGeometryValue(this, m_FillFraction, Mathf::Clamp01(value)); }

// What the start number means depends on the fill kind, so a new kind begins again at 0. Setting
// the same kind returns early and keeps the start.
void Image::set_fillKind(FillKind value)
{
    if (!PropertySetter::SetValue(m_FillKind, value))
        return;
    TorvicCallVirtual<&Graphic::MarkGeometryDirty>(this);
    // A start of 3 is possible for a radial fill but not for a horizontal one, which has just 0
    // and 1. The mark above only queues the rebuild, which then reads the new start.
    m_FillStart = 0;
}

bool Image::get_hasBorders()
{
    Sprite* sprite = get_shownSprite();
    if (Missing(sprite))
        return false;
    const Vector4 b = sprite->get_border();
    // The sum of squares is above 0 as soon as one side is not 0, so a single border is enough.
    return b.x * b.x + b.y * b.y + b.z * b.z + b.w * b.w > 0.0f;
}

// Sprite density over canvas density, with 100 standing in for whichever is missing. A sprite of
// 200 on a canvas of 100 gives 2, so 64 pixels are drawn 32 units wide; without either the result
// is 1.
float Image::get_pixelsPerUnit()
{
    Sprite* sprite = get_shownSprite();
    const float spritePixels = Missing(sprite) ? 100.0f : sprite->get_pixelsPerUnit();
    Canvas* canvas = get_canvas();
    const float reference = Missing(canvas) ? 100.0f : canvas->get_referencePixelsPerUnit();
    return spritePixels / reference;
}

Material* Image::get_etc1DefaultMaterial()
{
    // A static call can come before any image exists. The static constructor sets the cache to
    // null, so it has to run before the cache is filled.
    torvic_class_init(TorvicClassOf<Image>());
    // Tested on every call, so a cached material that has gone missing is fetched again.
    if (Missing(s_Etc1DefaultMaterial))
        s_Etc1DefaultMaterial = Canvas::GetETC1SupportedCanvasMaterial();
    return s_Etc1DefaultMaterial;
}

// Takes the sprite's texture first, then the texture of the material, and the shared white one
// last, so that a plain coloured rectangle still has something to sample.
Texture* Image::get_mainTexture()
{
    Sprite* sprite = get_shownSprite();
    if (!Missing(sprite))
        return sprite->get_texture();
    Material* material = TorvicCallVirtual<&Graphic::get_material>(this);
    if (!Missing(material))
        if (Texture* texture = material->get_mainTexture(); !Missing(texture))
            return texture;
    return s_SharedWhiteTexture;
}

// An explicitly set material wins. Otherwise a sprite whose alpha lies in a second texture needs
// the material that reads both, and other sprites use the graphic's default.
Material* Image::get_material()
{
    if (!Missing(m_Material))
        return m_Material;
    Sprite* sprite = get_shownSprite();
    if (!Missing(sprite) && !Missing(sprite->get_associatedAlphaSplitTexture()))
        return get_etc1DefaultMaterial();
    return TorvicCallVirtual<&Graphic::get_defaultMaterial>(this);
}

void Image::ApplyMaterial()
{
    Graphic::ApplyMaterial();
    Sprite* sprite = get_shownSprite();
    // Without a sprite the renderer must let go of the alpha texture an earlier sprite may have
    // left there.
    if (Missing(sprite))
        get_canvasRenderer()->SetAlphaTexture(nullptr);
    else if (Texture2D* alpha = sprite->get_associatedAlphaSplitTexture(); !Missing(alpha))
        get_canvasRenderer()->SetAlphaTexture(alpha);
}

void Image::SizeToContent()
{
    Sprite* sprite = get_shownSprite();
    if (Missing(sprite))
        return;
    const float ppu = get_pixelsPerUnit();
    const Rect rect = sprite->get_rect();
    RectTransform* transform = get_rectTransform();
    // Bringing the anchors together makes the size delta below the full size. With the anchors
    // apart it would be added to a part of the parent's size.
    transform->set_anchorMax(transform->get_anchorMin());
    transform->set_sizeDelta({rect.width / ppu, rect.height / ppu});
    TorvicCallVirtual<&Graphic::MarkAllDirty>(this);
}

// Loading writes the fields directly, so the limits are restored here. Linear fills have the
// starts 0 and 1, radial ones 0 to 3: a stored 2 becomes 0 for Vertical and stays for Radial360.
void Image::OnAfterDeserialize()
{
    const bool linear = m_FillKind == FillKind::Horizontal || m_FillKind == FillKind::Vertical;
    if (m_FillStart < 0 || (m_FillStart > 1 && linear) || m_FillStart > 3)
        m_FillStart = 0;
    m_FillFraction = Mathf::Clamp01(m_FillFraction);
}

void Image::OnPopulateMesh(VertexHelper* toFill)
{
    // No sprite means no sprite coordinates, so the base draws its plain quad whatever the kind
    // is.
    if (Missing(get_shownSprite()))
    {
        Graphic::OnPopulateMesh(toFill);
        return;
    }
    switch (m_Kind)
    {
    case ImageKind::Simple: BuildSimple(toFill, m_KeepAspect); break;
    case ImageKind::Sliced: BuildSliced(toFill); break;
    case ImageKind::Tiled: BuildTiled(toFill); break;
    case ImageKind::Filled: BuildFilled(toFill, m_KeepAspect); break;
    // The shared helper still holds the last graphic's mesh: a kind of no geometry draws nothing.
    default: toFill->Clear(); break;
    }
}

// Returns left, bottom, right and top of the visible part of the sprite inside the pixel-adjusted
// rectangle. The sprite's padding is taken out as a fraction of its size, so it scales with the
// rectangle.
Vector4 Image::ContentBounds(bool keepAspect)
{
    Sprite* sprite = get_shownSprite();
    const Vector4 p = Missing(sprite) ? Vector4{} : Sprites::DataUtility::GetPadding(sprite);
    Vector2 size{};
    if (!Missing(sprite))
    {
        const Rect spriteRect = sprite->get_rect();
        size = {spriteRect.width, spriteRect.height};
    }
    Rect r = PixelAdjustedRect();
    const float sw = static_cast<float>(Mathf::RoundToInt(size.x));
    const float sh = static_cast<float>(Mathf::RoundToInt(size.y));
    // An axis whose size rounds to 0 has no padding to take out: the whole rectangle.
    const Vector4 f{sw != 0.0f ? p.x / sw : 0.0f, sh != 0.0f ? p.y / sh : 0.0f, sw != 0.0f ? (sw - p.z) / sw : 1.0f,
                    sh != 0.0f ? (sh - p.w) / sh : 1.0f};
    // Skipped for a sprite without any size, where the ratio would be 0 / 0.
    if (keepAspect && size.x * size.x + size.y * size.y > 0.0f)
    {
        const float spriteRatio = size.x / size.y;
        const float rectRatio = r.width / r.height;
        const Vector2 pivot = get_rectTransform()->get_pivot();
        // A sprite of zero width or height in a rectangle of zero extent gives 0 times infinity:
        // the fitted side is then as empty as the sprite's.
        const auto fitted = [](float side) { return std::isfinite(side) ? side : 0.0f; };
        // The relatively wider sprite keeps the width and loses height. A 100 x 50 sprite in 200 x
        // 200 has ratio 2 against 1, so the height becomes 100.
        if (spriteRatio > rectRatio)
        {
            const float oldHeight = r.height;
            r.height = fitted((1.0f / spriteRatio) * r.width);
            // The freed height is split by the pivot, so the image shrinks towards it: of 100
            // freed units a pivot of 0.5 puts 50 below.
            r.y = r.y + (oldHeight - r.height) * pivot.y;
        }
        else
        {
            const float oldWidth = r.width;
            r.width = fitted(spriteRatio * r.height);
            r.x = r.x + (oldWidth - r.width) * pivot.x;
        }
    }
    // A padding of 10 on the left of a 100 pixel sprite is the fraction 0.1, so in a rectangle 200
    // wide the quad starts 20 units in.
    return {r.x + r.width * f.x, r.y + r.height * f.y, r.x + r.width * f.z, r.y + r.height * f.w};
}

void Image::BuildSimple(VertexHelper* vh, bool keepAspect)
{
    const Vector4 v = ContentBounds(keepAspect);
    Sprite* sprite = get_shownSprite();
    const Vector4 uv = Missing(sprite) ? Vector4{} : Sprites::DataUtility::GetOuterUV(sprite);
    const Color32 color = ColorOf(this);
    // The helper is shared between graphics and still holds earlier points, and the triangle
    // indices below assume that it starts empty.
    vh->Clear();
    // The corners run lower left, upper left, upper right, lower right; the two triangles share
    // the diagonal from 0 to 2 and keep the same winding.
    vh->AppendVertex(Vector3{v.x, v.y, 0.0f}, color, Vector2{uv.x, uv.y});
    vh->AppendVertex(Vector3{v.x, v.w, 0.0f}, color, Vector2{uv.x, uv.w});
    vh->AppendVertex(Vector3{v.z, v.w, 0.0f}, color, Vector2{uv.z, uv.w});
    vh->AppendVertex(Vector3{v.z, v.y, 0.0f}, color, Vector2{uv.z, uv.y});
    vh->AppendTriangle(0, 1, 2);
    vh->AppendTriangle(2, 3, 0);
}

void Image::EmitQuad(VertexHelper* vh, Vector2 posMin, Vector2 posMax, Color32 color, Vector2 uvMin, Vector2 uvMax)
{
    // Read before the points are added: it is the index of the first new one, so quads can be
    // appended one after another.
    const int32_t s = vh->get_vertexCount();
    vh->AppendVertex(Vector3{posMin.x, posMin.y, 0.0f}, color, Vector2{uvMin.x, uvMin.y});
    vh->AppendVertex(Vector3{posMin.x, posMax.y, 0.0f}, color, Vector2{uvMin.x, uvMax.y});
    vh->AppendVertex(Vector3{posMax.x, posMax.y, 0.0f}, color, Vector2{uvMax.x, uvMax.y});
    vh->AppendVertex(Vector3{posMax.x, posMin.y, 0.0f}, color, Vector2{uvMax.x, uvMin.y});
    vh->AppendTriangle(s, s + 1, s + 2);
    vh->AppendTriangle(s + 2, s + 3, s);
}

// Takes four free corner points instead of two extremes, so the shape need not be a rectangle. The
// points must come in the same order as in the other overload; z of the texture coordinates is
// dropped.
void Image::EmitQuad(VertexHelper* vh, TorvicArrayOf<Vector3>* positions, Color32 color, TorvicArrayOf<Vector3>* uvs)
{
    const int32_t s = vh->get_vertexCount();
    for (int32_t i = 0; i < 4; ++i)
    {
        const Vector3 uv = TorvicArrayAt(uvs, i);
        vh->AppendVertex(TorvicArrayAt(positions, i), color, Vector2{uv.x, uv.y});
    }
    vh->AppendTriangle(s, s + 1, s + 2);
    vh->AppendTriangle(s + 2, s + 3, s);
}

// Works on its own copy of the borders and returns it, adjusting each axis in two steps: first to
// the pixel-adjusted size, then to the room there is.
Vector4 Image::FitBorders(Vector4 border, Rect adjustedRect)
{
    const Rect own = get_rectTransform()->get_rect();
    for (int32_t a = 0; a < 2; ++a)
    {
        // An axis of zero extent has no ratio to scale by and keeps its borders for the second
        // step.
        if (Size(own, a) != 0.0f)
        {
            const float ratio = Size(adjustedRect, a) / Size(own, a);
            Axis(border, a) *= ratio;
            Axis(border, a + 2) *= ratio;
        }
        const float combined = Axis(border, a) + Axis(border, a + 2);
        // Borders that together exceed the extent are shrunk in proportion so that they meet
        // instead of crossing: 30 and 30 in a width of 40 become 20 and 20. The test for 0
        // protects the division.
        if (combined != 0.0f && Size(adjustedRect, a) < combined)
        {
            const float ratio = Size(adjustedRect, a) / combined;
            Axis(border, a) *= ratio;
            Axis(border, a + 2) *= ratio;
        }
    }
    return border;
}

void Image::BuildSliced(VertexHelper* vh)
{
    // Without borders there are no slices, so one plain quad is enough; the aspect setting does
    // not apply to this kind.
    if (!get_hasBorders())
    {
        BuildSimple(vh, false);
        return;
    }
    Sprite* sprite = get_shownSprite();
    const Vector4 outer = Sprites::DataUtility::GetOuterUV(sprite);
    const Vector4 inner = Sprites::DataUtility::GetInnerUV(sprite);
    const Vector4 padding = Sprites::DataUtility::GetPadding(sprite);
    const Vector4 border = sprite->get_border();
    const Rect r = PixelAdjustedRect();
    const float ppu = get_pixelsPerUnit();
    const Vector4 b = FitBorders(BordersInUnits(border, ppu), r);
    const Vector4 p = BordersInUnits(padding, ppu);
    // Each entry holds one vertical line in x and one horizontal line in y. With a width of 100,
    // borders of 10 and no padding the x values are 0, 10, 90 and 100.
    TorvicArrayAt(s_SliceCorners, 0) = {p.x, p.y};
    TorvicArrayAt(s_SliceCorners, 3) = {r.width - p.z, r.height - p.w};
    TorvicArrayAt(s_SliceCorners, 1) = {b.x, b.y};
    TorvicArrayAt(s_SliceCorners, 2) = {r.width - b.z, r.height - b.w};
    // The lines were measured from the rectangle's own corner; this moves them to its position
    // relative to the pivot.
    for (int32_t i = 0; i < 4; ++i)
    {
        TorvicArrayAt(s_SliceCorners, i).x += r.x;
        TorvicArrayAt(s_SliceCorners, i).y += r.y;
    }
    // Texture lines under the same indices as the position lines, so one pair of indices selects a
    // cell in both.
    TorvicArrayAt(s_SliceUVs, 0) = {outer.x, outer.y};
    TorvicArrayAt(s_SliceUVs, 1) = {inner.x, inner.y};
    TorvicArrayAt(s_SliceUVs, 2) = {inner.z, inner.w};
    TorvicArrayAt(s_SliceUVs, 3) = {outer.z, outer.w};
    vh->Clear();
    for (int32_t x = 0; x < 3; ++x)
        for (int32_t y = 0; y < 3; ++y)
        {
            // Leaving out the middle cell gives 8 quads with 32 points instead of 9 with 36.
            if (!m_DrawCenter && x == 1 && y == 1)
                continue;
            // Only x is used of the column entries and only y of the row entries, so two entries
            // of each give the corners of the cell.
            const Vector2 c0 = TorvicArrayAt(s_SliceCorners, x), c1 = TorvicArrayAt(s_SliceCorners, x + 1);
            const Vector2 r0 = TorvicArrayAt(s_SliceCorners, y), r1 = TorvicArrayAt(s_SliceCorners, y + 1);
            const Vector2 u0 = TorvicArrayAt(s_SliceUVs, x), u1 = TorvicArrayAt(s_SliceUVs, x + 1);
            const Vector2 v0 = TorvicArrayAt(s_SliceUVs, y), v1 = TorvicArrayAt(s_SliceUVs, y + 1);
            EmitQuad(vh, {c0.x, r0.y}, {c1.x, r1.y}, ColorOf(this), {u0.x, v0.y}, {u1.x, v1.y});
        }
}

float Image::get_preferredWidth()
{
    Sprite* sprite = get_shownSprite();
    if (Missing(sprite))
        return 0.0f;
    // These kinds stretch or repeat their middle, so they ask only for the sprite's minimum size;
    // the others ask for the whole sprite.
    if (m_Kind == ImageKind::Sliced || m_Kind == ImageKind::Tiled)
        return Sprites::DataUtility::GetMinSize(sprite).x / get_pixelsPerUnit();
    return sprite->get_rect().width / get_pixelsPerUnit();
}

float Image::get_preferredHeight()
{
    Sprite* sprite = get_shownSprite();
    if (Missing(sprite))
        return 0.0f;
    if (m_Kind == ImageKind::Sliced || m_Kind == ImageKind::Tiled)
        return Sprites::DataUtility::GetMinSize(sprite).y / get_pixelsPerUnit();
    return sprite->get_rect().height / get_pixelsPerUnit();
}

// Goes from a point in the rectangle, measured from its lower left corner, back to sprite pixels
// by undoing what the mesh builder did. The caller must have made sure that there is a sprite.
Vector2 Image::MapToSprite(Vector2 local, Rect rect)
{
    Sprite* sprite = get_shownSprite();
    const Rect sr = sprite->get_rect();
    // Here one scale covers the whole image: 100 in a width of 200 is pixel 25 of a 50 pixel
    // sprite.
    if (m_Kind == ImageKind::Simple || m_Kind == ImageKind::Filled)
        return {local.x * sr.width / rect.width, local.y * sr.height / rect.height};
    Vector4 border = sprite->get_border();
    Vector4 b = FitBorders(BordersInUnits(border, get_pixelsPerUnit()), rect);
    // Take a width of 200, a 50 pixel sprite, borders of 10 and one pixel per unit. A point at 5
    // stays 5; 195 is in the far border and becomes 45. For a sliced image 100 is halfway through
    // the middle and becomes 25; for a tiled one 105 is 95 past the border, 5 into a 30 pixel
    // tile, and becomes 15.
    for (int32_t i = 0; i < 2; ++i)
    {
        float& l = AxisOf(local, i);
        const float size = Size(rect, i);
        const float spriteSize = Size(sr, i);
        if (l <= Axis(b, i))
            continue;
        if (size - l <= Axis(b, i + 2))
            l -= size - spriteSize;
        else if (m_Kind == ImageKind::Sliced)
            l = Mathf::Lerp(Axis(border, i), spriteSize - Axis(border, i + 2),
                            Mathf::InverseLerp(Axis(b, i), size - Axis(b, i + 2), l));
        else
            l = Mathf::Wrap(l - Axis(b, i), spriteSize - Axis(border, i) - Axis(border, i + 2)) + Axis(border, i);
    }
    return local;
}

bool Image::IsHitValid(Vector2 screenPoint, Camera* eventCamera)
{
    const float t = m_AlphaHitTestMinimumThreshold;
    // Thresholds of 0 or less accept the whole rectangle without touching the texture, so it need
    // not be readable.
    if (t <= 0.0f)
        return true;
    // Alpha does not exceed 1, so no texel could pass.
    if (t > 1.0f)
        return false;
    Sprite* sprite = get_shownSprite();
    if (Missing(sprite))
        return true;
    Vector2 local{};
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(get_rectTransform(), screenPoint, eventCamera, local))
        return false;
    const Rect r = PixelAdjustedRect();
    const Vector2 pivot = get_rectTransform()->get_pivot();
    // The local point is measured from the pivot; this moves its origin to the lower left corner.
    // With pivot 0.5 and width 200, -100 becomes 0.
    local.x += pivot.x * r.width;
    local.y += pivot.y * r.height;
    local = MapToSprite(local, r);
    const Rect tr = sprite->get_textureRect();
    Texture2D* texture = sprite->get_texture();
    // The sprite may be only a part of its texture, so the point is first made relative to that
    // part and then placed in the whole. With the part at 64, 32 wide, in a texture of 256, the
    // middle is 80 / 256 = 0.3125.
    const Vector2 n{local.x / tr.width, local.y / tr.height};
    const float u = Mathf::Lerp(tr.x, tr.x + tr.width, n.x) / static_cast<float>(texture->get_width());
    const float v = Mathf::Lerp(tr.y, tr.y + tr.height, n.y) / static_cast<float>(texture->get_height());
    try
    {
        return texture->GetPixelBilinear(u, v).a >= t;
    }
    catch (const TorvicManagedException& e)
    {
        // Only engine exceptions are taken as an unreadable texture; others pass on unchanged.
        if (!e.IsInstanceOf(TorvicClassOf<VorunException>()))
            throw;
        // The message text of the exception takes the place of {0}; the length passed below leaves
        // out the closing zero byte.
        static constexpr char kFormat[] = "The image's sprite texture cannot be read for the alpha hit test ({0}). "
                                          "Mark the texture readable, or set the hit test threshold to 0; the hit "
                                          "is accepted.";
        Image::LogErrorWith(this, torvic_string_new_utf8(kFormat, sizeof(kFormat) - 1),
                            reinterpret_cast<System::Exception*>(e.GetObject())->get_Message());
        return true;
    }
}

namespace
{
using ImagePopulateVertices = void (Image::*)(VertexHelper*);
using EmitCorners = void (*)(VertexHelper*, Vector2, Vector2, Color32, Vector2, Vector2);
using EmitPoints = void (*)(VertexHelper*, TorvicArrayOf<Vector3>*, Color32, TorvicArrayOf<Vector3>*);
} // namespace

TORVIC_CLASS(kUIAssembly, ImageKind, System::Enum, "VorunEngine.UI", "ImageKind", kUIClass | kTorvicTypeSealed)
{
    NestedIn<Image>();
    Value("Simple", ImageKind::Simple);
    Value("Sliced", ImageKind::Sliced);
    Value("Tiled", ImageKind::Tiled);
    Value("Filled", ImageKind::Filled);
}

TORVIC_CLASS(kUIAssembly, FillKind, System::Enum, "VorunEngine.UI", "FillKind", kUIClass | kTorvicTypeSealed)
{
    NestedIn<Image>();
    Value("Horizontal", FillKind::Horizontal);
    Value("Vertical", FillKind::Vertical);
    Value("Radial90", FillKind::Radial90);
    Value("Radial180", FillKind::Radial180);
    Value("Radial360", FillKind::Radial360);
}

TORVIC_CLASS(kUIAssembly, Image, MaskAwareGraphic, "VorunEngine.UI", "Image", kUIClass)
{
    Attribute<ComponentMenuAttribute>([](ComponentMenuAttribute* attribute)
                                      { attribute->Construct(torvic_string_new_utf8("UI/Image", 8), 11); });
    // The three interfaces connect the image to loading, to layout and to the hit test, whose
    // callers find it by interface.
    Implements<ISerializationCallbackReceiver>();
    Implements<ILayoutSizeSource>();
    Implements<ICanvasHitFilter>();
    // The second attribute lets data stored under the field's former name still load.
    Field("m_Sprite", &Image::m_Sprite, kTorvicFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<Serialization::FormerlySerializedAsAttribute>(
            [](Serialization::FormerlySerializedAsAttribute* attribute)
            { attribute->Construct(torvic_string_new_utf8("m_Frame", 7)); });
    // Not serialized, so an override set at run time is not stored with the object.
    Field("m_SpriteOverride", &Image::m_SpriteOverride, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("m_Kind", &Image::m_Kind, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_KeepAspect", &Image::m_KeepAspect, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_DrawCenter", &Image::m_DrawCenter, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_FillKind", &Image::m_FillKind, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_FillFraction", &Image::m_FillFraction, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_Clockwise", &Image::m_Clockwise, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_FillStart", &Image::m_FillStart, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_AlphaHitTestMinimumThreshold", &Image::m_AlphaHitTestMinimumThreshold,
          kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    // Registered under a name without the prefix of the C++ member, so managed lookups by name
    // must use this one.
    StaticField("etc1DefaultMaterial", &Image::s_Etc1DefaultMaterial, kTorvicFieldFamily);
    StaticField("s_SliceCorners", &Image::s_SliceCorners, kTorvicFieldPrivate);
    StaticField("s_SliceUVs", &Image::s_SliceUVs, kTorvicFieldPrivate);
    StaticField("s_FillPositions", &Image::s_FillPositions, kTorvicFieldPrivate);
    StaticField("s_FillUVs", &Image::s_FillUVs, kTorvicFieldPrivate);
    StaticConstructor<&Image::StaticConstruct>();
    Constructor<&Image::Construct>();
    Method<&Image::get_sprite>("get_sprite");
    Method<&Image::set_sprite>("set_sprite");
    Method<&Image::get_spriteOverride>("get_spriteOverride");
    Method<&Image::set_spriteOverride>("set_spriteOverride");
    Method<&Image::get_shownSprite>("get_shownSprite");
    Method<&Image::get_kind>("get_kind");
    Method<&Image::set_kind>("set_kind");
    Method<&Image::get_keepAspect>("get_keepAspect");
    Method<&Image::set_keepAspect>("set_keepAspect");
    Method<&Image::get_drawCenter>("get_drawCenter");
    Method<&Image::set_drawCenter>("set_drawCenter");
    Method<&Image::get_fillKind>("get_fillKind");
    Method<&Image::set_fillKind>("set_fillKind");
    Method<&Image::get_fillFraction>("get_fillFraction");
    Method<&Image::set_fillFraction>("set_fillFraction");
    Method<&Image::get_clockwise>("get_clockwise");
    Method<&Image::set_clockwise>("set_clockwise");
    Method<&Image::get_fillStart>("get_fillStart");
    Method<&Image::set_fillStart>("set_fillStart");
    Method<&Image::get_alphaHitTestMinimumThreshold>("get_alphaHitTestMinimumThreshold");
    Method<&Image::set_alphaHitTestMinimumThreshold>("set_alphaHitTestMinimumThreshold");
    // One notice serves the getter and the setter of the old property, so their texts cannot drift
    // apart.
    const System::ObsoleteAttribute::Notice alphaThresholdNotice{
        "eventAlphaThreshold has been deprecated. Use eventMinimumAlphaThreshold instead (VorunUpgradable) -> "
        "alphaHitTestMinimumThreshold"};
    Method<&Image::get_eventAlphaThreshold>("get_eventAlphaThreshold")
        .Attribute<System::ObsoleteAttribute>(alphaThresholdNotice);
    Method<&Image::set_eventAlphaThreshold>("set_eventAlphaThreshold")
        .Attribute<System::ObsoleteAttribute>(alphaThresholdNotice);
    Method<&Image::get_hasBorders>("get_hasBorders");
    Method<&Image::get_pixelsPerUnit>("get_pixelsPerUnit");
    Method<&Image::get_etc1DefaultMaterial>("get_etc1DefaultMaterial");
    Virtual<&Image::get_mainTexture>("get_mainTexture");
    Virtual<&Image::get_material>("get_material");
    Virtual<&Image::set_material>("set_material");
    Virtual<&Image::ApplyMaterial>("ApplyMaterial", kTorvicMethodFamily);
    Virtual<&Image::SizeToContent>("SizeToContent");
    // OnPopulateMesh is overloaded, and the cast selects the version that fills a VertexHelper.
    Virtual<static_cast<ImagePopulateVertices>(&Image::OnPopulateMesh)>("OnPopulateMesh", kTorvicMethodFamily);
    Virtual<&Image::OnBeforeSerialize>("OnBeforeSerialize");
    Virtual<&Image::OnAfterDeserialize>("OnAfterDeserialize");
    Virtual<&Image::ComputeHorizontalSizes>("ComputeHorizontalSizes");
    Virtual<&Image::ComputeVerticalSizes>("ComputeVerticalSizes");
    Virtual<&Image::get_minWidth>("get_minWidth");
    Virtual<&Image::get_preferredWidth>("get_preferredWidth");
    Virtual<&Image::get_flexibleWidth>("get_flexibleWidth");
    Virtual<&Image::get_minHeight>("get_minHeight");
    Virtual<&Image::get_preferredHeight>("get_preferredHeight");
    Virtual<&Image::get_flexibleHeight>("get_flexibleHeight");
    Virtual<&Image::get_sizePriority>("get_sizePriority");
    Virtual<&Image::IsHitValid>("IsHitValid");
    Method<&Image::ContentBounds>("ContentBounds", kTorvicMethodPrivate);
    Method<&Image::BuildSimple>("BuildSimple", kTorvicMethodPrivate);
    Method<&Image::BuildSliced>("BuildSliced", kTorvicMethodPrivate);
    Method<&Image::BuildTiled>("BuildTiled", kTorvicMethodPrivate);
    Method<&Image::BuildFilled>("BuildFilled", kTorvicMethodPrivate);
    Method<&Image::FitBorders>("FitBorders", kTorvicMethodPrivate);
    Method<&Image::MapToSprite>("MapToSprite", kTorvicMethodPrivate);
    // Both overloads keep the same managed name and are told apart by their parameters, so each
    // needs its own cast.
    Method<static_cast<EmitCorners>(&Image::EmitQuad)>("EmitQuad", kTorvicMethodPrivate);
    Method<static_cast<EmitPoints>(&Image::EmitQuad)>("EmitQuad", kTorvicMethodPrivate);
    Method<&Image::CutRadial>("CutRadial", kTorvicMethodPrivate);
    Method<&Image::CutCorner>("CutCorner", kTorvicMethodPrivate);
    Method<&Image::LogErrorWith>("LogErrorWith", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine::UI
