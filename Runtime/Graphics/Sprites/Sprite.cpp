/*
 * Implements the sprite object: where its render data comes from, who hears about changes, and the
 * geometry derived from it. On load, or when an atlas is set, the atlas's values for this sprite
 * are copied into m_RD, and the UV and padding methods then read only that copy. Listeners sit in
 * a circular list headed by the sprite and are told of changes and of the sprite going away. Each
 * loaded sprite also holds an id from a process-wide pool and returns it in CleanupOnMainThread.
 */
#include "Runtime/Graphics/Sprites/Sprite.h"

#include "Runtime/Allocator/HandleAllocator.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Sprites/SpriteAtlas.h"
#include "Runtime/Graphics/Sprites/SpriteAtlasManager.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS_FULL(Sprite, NamedObject, "Sprite", "", "Core", Sprite::kClassID, kClassFlagsNone,
                            (TypeCallbacks{&Sprite::InitializeClass, nullptr, &Sprite::CleanupClass}))

void RegisterSpriteClass(TypeRegistry& registry)
{
    // Both classes are registered together because ApplyAtlasRenderData checks an object against
    // the SpriteAtlas type.
    REGISTER_CLASS(Sprite);
    REGISTER_CLASS(SpriteAtlas);
}

namespace
{
// The process-wide pool of sprite ids ("SpriteIDGenerator" in the area "Sprite").
HandleAllocator* g_SpriteIDGenerator = nullptr;

// Creates the pool at runtime start and deletes it at cleanup. The null checks make a repeated
// call harmless, and clearing the pointer lets a sprite cleaned up later see that there is no pool
// to return its id to.
RegisterRuntimeInitializeAndCleanup g_SpriteIDGeneratorLifetime(
    [](void*)
    {
        if (g_SpriteIDGenerator == nullptr)
            g_SpriteIDGenerator = VORUN_NEW(HandleAllocator, kMemResource)(kMemResource);
    },
    [](void*)
    {
        if (g_SpriteIDGenerator != nullptr)
            VORUN_DELETE(g_SpriteIDGenerator, kMemResource);
        g_SpriteIDGenerator = nullptr;
    });

// An id may resolve to nothing or to an object of another class, so the type is checked before the
// cast; both cases give null.
const Texture2D* ResolveTexture(InstanceID id)
{
    Object* object = ResolvePPtr(id);
    return object != nullptr && object->Is(Texture2D::GetClassType()) ? static_cast<const Texture2D*>(object) : nullptr;
}

// Texel size times the downscale multiplier; false when the texture does not resolve.
bool GetTexelScale(const SpriteRenderData& data, Vector2f& scale)
{
    const Texture2D* texture = ResolveTexture(data.texture);
    if (texture == nullptr)
        return false;
    const Vector2f texel = texture->GetTexelSize();
    // Multiplying a texel rectangle by this gives UVs. A multiplier of 0.5 halves coordinates that
    // were measured at twice the texture's resolution.
    scale = Vector2f(texel.x * data.downscaleMultiplier, texel.y * data.downscaleMultiplier);
    return true;
}
} // namespace

// An empty head links to itself, which is the end condition of every loop over the listeners.
Sprite::Sprite(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) { m_Listeners.MakeEmptyHead(); }

// Unlinks nodes that are still attached, without notifying them; otherwise they would keep
// pointing at a destroyed head. The nodes belong to their listeners and are not deleted.
Sprite::~Sprite()
{
    while (m_Listeners.GetNext() != &m_Listeners)
        m_Listeners.GetNext()->RemoveFromList();
}

// Listeners are told first, while the sprite is still whole, and the nodes left over are detached
// afterwards.
void Sprite::CleanupOnMainThread()
{
    for (ListElement* it = m_Listeners.GetNext(); it != &m_Listeners;)
    {
        // Read before the callback, because a listener may remove its own node while being told.
        // It must not remove the node after it.
        ListElement* next = it->GetNext();
        static_cast<SpriteListenerNode*>(it)->listener->OnSpriteGoingAway(*this);
        it = next;
    }
    while (m_Listeners.GetNext() != &m_Listeners)
        m_Listeners.GetNext()->RemoveFromList();
    if (m_SpriteID != 0 && g_SpriteIDGenerator != nullptr)
        g_SpriteIDGenerator->FreeIndex(m_SpriteID);
    // Zero means no id, so a second cleanup frees nothing and a later load can allocate a new one.
    m_SpriteID = 0;
}

void Sprite::OnCreatedOrLoaded(int32_t mode)
{
    // Bit 4 of the mode turns off the search for an atlas by tag; an atlas that is already
    // referenced is applied either way.
    ApplyAtlasRenderData((mode & 4) == 0);
    // A sprite loaded again keeps the id it has, so no index is lost.
    if (m_SpriteID == 0 && g_SpriteIDGenerator != nullptr)
        m_SpriteID = g_SpriteIDGenerator->AllocateIndex();
}

// The node is linked in, not copied, so it and its listener must stay alive until it is removed.
void Sprite::AddListener(SpriteListenerNode& node) { m_Listeners.InsertBefore(node); }

void Sprite::NotifyChanged()
{
    for (ListElement* it = m_Listeners.GetNext(); it != &m_Listeners;)
    {
        ListElement* next = it->GetNext();
        static_cast<SpriteListenerNode*>(it)->listener->OnSpriteChanged(*this);
        it = next;
    }
}

// The order matters: the new id is stored before it is resolved, and listeners hear of the change
// once the render data is up to date. They are told even when the atlas has no values for this
// sprite.
void Sprite::SetSpriteAtlas(InstanceID atlas)
{
    m_SpriteAtlas = atlas;
    ApplyAtlasRenderData(true);
    NotifyChanged();
}

void Sprite::ApplyAtlasRenderData(bool lookUp)
{
    Object* object = ResolvePPtr(m_SpriteAtlas);
    auto* atlas =
        object != nullptr && object->Is(SpriteAtlas::GetClassType()) ? static_cast<SpriteAtlas*>(object) : nullptr;
    // The manager is asked only when the reference does not resolve to an atlas and the sprite has
    // tags. A find is stored, so the next call resolves it directly.
    if (lookUp && atlas == nullptr && !m_AtlasTags.empty())
    {
        if (SpriteAtlasManager* manager = GetSpriteAtlasManager())
            atlas = manager->FindAtlasForSprite(*this);
        if (atlas != nullptr)
            m_SpriteAtlas = atlas->GetInstanceID();
    }
    // Without an atlas, or without an entry for this sprite, the present render data stays as it
    // is, including values from an earlier atlas.
    const SpriteAtlasRenderValues* values = atlas != nullptr ? GetAtlasRenderData(*atlas, *this) : nullptr;
    if (values == nullptr)
        return;
    m_RD.texture = values->texture;
    m_RD.alphaTexture = values->alphaTexture;
    m_RD.textureRect = values->textureRect;
    m_RD.textureRectOffset = values->textureRectOffset;
    m_RD.atlasRectOffset = values->atlasRectOffset;
    m_RD.uvTransform = values->uvTransform;
    m_RD.downscaleMultiplier = values->downscaleMultiplier;
    m_RD.settingsRaw = values->settingsRaw;
    m_RD.isRefreshNeeded = true;
    m_RD.isAtlasRefreshNeeded = true;
}

// The texture class is given one static callback for all sprites; CleanupClass takes it away
// again.
void Sprite::InitializeClass() { Texture::SetTexturesReloadedCallback(&Sprite::MarkAllSpritesForRefresh); }

void Sprite::CleanupClass() { Texture::SetTexturesReloadedCallback(nullptr); }

// Only sets flags; nothing is recomputed here.
void Sprite::MarkAllSpritesForRefresh()
{
    dynamic_array<Object*> sprites(kMemTempAlloc);
    Object::FindObjectsOfType(GetClassType(), sprites, true);
    for (Object* object : sprites)
    {
        SpriteRenderData& data = static_cast<Sprite*>(object)->m_RD;
        data.isRefreshNeeded = true;
        data.isAtlasRefreshNeeded = true;
    }
}

AABB Sprite::GetBounds(const Vector2f& offset, bool flipX, bool flipY) const
{
    // Guards the divisions below; such a sprite gets an empty box at the origin.
    if (m_PixelsToUnits == 0.0f)
        return AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    const float w = m_Rect.width / m_PixelsToUnits;
    const float h = m_Rect.height / m_PixelsToUnits;
    const float px = m_Offset.x / m_PixelsToUnits;
    const float py = m_Offset.y / m_PixelsToUnits;
    // Two opposite corners, top left and bottom right. A 200 x 100 rectangle at 100 pixels per
    // unit with no offsets gives (-1, 0.5) and (1, -0.5).
    Vector3f a(-w * 0.5f - px + offset.x, h * 0.5f - py + offset.y, 0.1f);
    Vector3f b(w * 0.5f - px + offset.x, -h * 0.5f - py + offset.y, -0.1f);
    // Mirrors about the origin, so the offsets are mirrored too: an x range of -0.5 to 1.5 becomes
    // -1.5 to 0.5. The old a.x is saved because it is overwritten before b.x needs it.
    if (flipX)
    {
        const float ax = a.x;
        a.x = -b.x;
        b.x = -ax;
    }
    if (flipY)
    {
        const float ay = a.y;
        a.y = -b.y;
        b.y = -ay;
    }
    // The corners are not ordered, as a holds the larger y and z, so they are sorted before the
    // centre and half size are taken.
    const Vector3f minimum(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
    const Vector3f maximum(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
    return AABB((minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f);
}

// Left, bottom, right, top. A rectangle (64, 32, 128, 64) in a 256 x 128 texture with multiplier 1
// gives (0.25, 0.25, 0.75, 0.75); without a texture the whole 0 to 1 range is returned.
Vector4f Sprite::GetOuterUV() const
{
    Vector2f s;
    if (!GetTexelScale(m_RD, s))
        return Vector4f(0, 0, 1, 1);
    const Rectf& r = m_RD.textureRect;
    return Vector4f(r.x * s.x, r.y * s.y, (r.x + r.width) * s.x, (r.y + r.height) * s.y);
}

// Borders are measured from the edge of the full sprite, but the texture rectangle may have been
// trimmed. The trimmed part is therefore taken off first: a left border of 10 with a padding of 4
// lies 6 texels inside the rectangle.
Vector4f Sprite::GetInnerUV() const
{
    Vector2f s;
    if (!GetTexelScale(m_RD, s))
        return Vector4f(0, 0, 1, 1);
    const Rectf& r = m_RD.textureRect;
    const Vector4f padding = GetPadding();
    return Vector4f((r.x + m_Border.x - padding.x) * s.x, (r.y + m_Border.y - padding.y) * s.y,
                    (r.x + r.width - (m_Border.z - padding.z)) * s.x,
                    (r.y + r.height - (m_Border.w - padding.w)) * s.y);
}

Vector4f Sprite::GetPadding() const
{
    const Rectf& r = m_RD.textureRect;
    const Vector2f& o = m_RD.textureRectOffset;
    // What was trimmed on the left, bottom, right and top. A sprite 100 wide whose texture
    // rectangle is 80 wide at offset 5 has 5 on the left and 100 - (5 + 80) = 15 on the right.
    return Vector4f(o.x, o.y, m_Rect.width - (o.x + r.width), m_Rect.height - (o.y + r.height));
}

DeviceStencilState* Sprite::CreateMaskInteractionStencilState(int32_t mode)
{
    // Modes outside 0 to 2 create no device state, so callers must expect null.
    if (mode < 0 || mode > 2)
        return nullptr;
    GfxStencilState state{};
    state.stencilEnable = mode == 0 ? 0 : 1;
    state.readMask = 255;
    // Modes 1 and 2 test the stencil without changing it; mode 0 leaves the stencil disabled.
    state.writeMask = mode == 0 ? 255 : 0;
    const uint8_t comparison = mode == 0 ? 8 : (mode == 1 ? 4 : 5);
    state.stencilFuncFront = comparison;
    state.stencilFuncBack = comparison;
    return GetGfxDevice().CreateStencilState(state);
}

void Sprite::SetMaskInteractionStencilState(const DeviceStencilState* state)
{
    GetGfxDevice().SetStencilState(state, 1);
}

// Converts before packing, while the channels are still floats, so that dark tones lose less
// precision. The active colour space is read on each call, so colours packed earlier do not follow
// a later change.
ColorRGBA32 Sprite::ColorToVertexColor(const ColorRGBAf& color)
{
    if (GetActiveColorSpace() == kLinearColorSpace)
        return ColorRGBA32(GammaToLinearSpace(color));
    return ColorRGBA32(color);
}
