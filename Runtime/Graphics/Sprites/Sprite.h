#pragma once
// The 2D image asset: a rectangle cut from a texture with its pivot, nine-slice border,
// pixels-per-unit scale, optional bones and physics outline, the tags that place it in an atlas
// and the render data that draws it. Objects that draw a sprite listen for its changes and its
// end. Each live sprite holds an id from "SpriteIDGenerator". Main thread.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Sprites/SpriteRenderData.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/GUID.h"
#include "Runtime/Utilities/ListElement.h"

#include <cstdint>
#include <utility>
#include <vector>

class Sprite;

// Told when a sprite changes or goes away.
class SpriteListener
{
  public:
    virtual void OnSpriteGoingAway(Sprite& sprite) = 0;
    virtual void OnSpriteChanged(Sprite& sprite) = 0;

  protected:
    ~SpriteListener() = default;
};

// A listener's link in a sprite's list.
struct SpriteListenerNode : ListElement
{
    explicit SpriteListenerNode(SpriteListener& inListener) : listener(&inListener) {}
    SpriteListener* listener;
};

struct SpriteBone
{
    EngineString name{kMemString};
    Vector3f position{0, 0, 0};
    Quaternionf rotation{0, 0, 0, 0};
    float length = 0;
    int32_t parentId = 0;

    static const char* GetTypeString() { return "SpriteBone"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

// The key of a sprite's packed data in an atlas.
struct SpriteRenderDataKey
{
    GUID first;
    int64_t second = 0;

    static const char* GetTypeString() { return "pair"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("first", first);
        transfer.Transfer("second", second);
    }
};

class Sprite : public NamedObject
{
    DECLARE_OBJECT_CLASS(Sprite)
  public:
    static constexpr PersistentTypeID kClassID = 213;

    Sprite(MemLabelId label, ObjectCreationMode mode);
    ~Sprite() override;
    DECLARE_TRANSFER_FIELDS();

    void CleanupOnMainThread() override;
    void OnCreatedOrLoaded(int32_t mode) override;

    const SpriteRenderData& GetRenderData() const { return m_RD; }
    SpriteRenderData& GetWritableRenderData() { return m_RD; }
    const SpriteRenderDataKey& GetRenderDataKey() const { return m_RenderDataKey; }
    const Rectf& GetRect() const { return m_Rect; }
    // Within the rectangle, 0 to 1.
    const Vector2f& GetPivot() const { return m_Pivot; }
    const Vector4f& GetBorder() const { return m_Border; }
    float GetPixelsToUnits() const { return m_PixelsToUnits; }
    uint32_t GetSpriteID() const { return m_SpriteID; }

    // The local box of the sprite (z extent 0.1); a zero box when pixels-to-units is 0.
    AABB GetBounds(const Vector2f& offset, bool flipX, bool flipY) const;
    // Texture-space values of the render data; UVs are (0, 0, 1, 1) without a texture.
    Vector4f GetOuterUV() const;
    Vector4f GetInnerUV() const;
    Vector4f GetPadding() const;

    const std::vector<EngineString>& GetAtlasTags() const { return m_AtlasTags; }
    void SetAtlasTags(std::vector<EngineString> tags) { m_AtlasTags = std::move(tags); }
    InstanceID GetSpriteAtlas() const { return m_SpriteAtlas; }
    void SetSpriteAtlas(InstanceID atlas);
    // The atlas's packed values under the render-data key replace the placement values; the
    // mesh stays. Atlases are looked up by tag when lookUp is set.
    void ApplyAtlasRenderData(bool lookUp);

    void AddListener(SpriteListenerNode& node);
    // Both refresh flags of every live sprite's render data; also when the textures' uploads
    // changed (Texture::SetTexturesReloadedCallback, set by InitializeClass).
    static void MarkAllSpritesForRefresh();
    static void InitializeClass();
    static void CleanupClass();

    // Mode 0: stencil off; 1: visible inside a mask; 2: visible outside; others: null.
    static DeviceStencilState* CreateMaskInteractionStencilState(int32_t mode);
    static void SetMaskInteractionStencilState(const DeviceStencilState* state);
    // The vertex colour of a sprite: sRGB to linear in a linear project, then to bytes.
    static ColorRGBA32 ColorToVertexColor(const ColorRGBAf& color);

    static void ResizeMeshVertices(SharedMeshData& mesh, uint32_t vertexCount)
    {
        ResizeSpriteMeshVertices(mesh, vertexCount);
    }
    static void ResizeMeshIndices(SharedMeshData& mesh, uint32_t indexCount)
    {
        ResizeSpriteMeshIndices(mesh, indexCount);
    }

  private:
    template <typename TransferFunction> friend void TransferSpriteLayout(Sprite& sprite, TransferFunction& transfer);
    void NotifyChanged();

    Rectf m_Rect{0, 0, 0, 0};
    Vector2f m_Offset{0, 0};
    Vector4f m_Border{0, 0, 0, 0};
    Vector2f m_Pivot{0, 0};
    SpriteRenderData m_RD;
    float m_PixelsToUnits = 100.0f;
    uint32_t m_Extrude = 0;
    bool m_IsPolygon = false;
    ListElement m_Listeners;
    SpriteRenderDataKey m_RenderDataKey;
    std::vector<EngineString> m_AtlasTags;
    InstanceID m_SpriteAtlas = kInstanceIDNone;
    std::vector<dynamic_array<Vector2f>> m_PhysicsShape;
    std::vector<SpriteBone> m_Bones;
    uint32_t m_SpriteID = 0;
};

void RegisterSpriteClass(TypeRegistry& registry);
