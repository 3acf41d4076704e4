// The serialized form of Sprite: rectangle, pivot, border and scale, the atlas key, tags and
// reference, the render data, the physics outline and the bones.
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Sprites/SpriteRenderDataTransfer.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"

namespace
{
// Set on reads that reload every sprite's data; the render data then needs refreshing.
constexpr uint32_t kReloadAllTransferOptions = 0x4000;
} // namespace

template <typename TransferFunction> void SpriteBone::Transfer(TransferFunction& transfer)
{
    transfer.Transfer("name", name);
    transfer.Align();
    transfer.Transfer("position", position);
    transfer.Transfer("rotation", rotation);
    transfer.Transfer("length", length);
    transfer.Transfer("parentId", parentId);
}

template <typename TransferFunction> void TransferSpriteLayout(Sprite& sprite, TransferFunction& transfer)
{
    transfer.Transfer("m_Rect", sprite.m_Rect);
    transfer.Transfer("m_Offset", sprite.m_Offset);
    transfer.Transfer("m_Border", sprite.m_Border);
    transfer.Transfer("m_PixelsToUnits", sprite.m_PixelsToUnits);
    transfer.Transfer("m_Pivot", sprite.m_Pivot);
    transfer.Transfer("m_Extrude", sprite.m_Extrude);
    transfer.Transfer("m_IsPolygon", sprite.m_IsPolygon);
    transfer.Align();
    transfer.Transfer("m_RenderDataKey", sprite.m_RenderDataKey);
    transfer.Transfer("m_AtlasTags", sprite.m_AtlasTags);
    transfer.TransferObjectReference("m_SpriteAtlas", "PPtr<SpriteAtlas>", sprite.m_SpriteAtlas);
    transfer.Align();
    transfer.Transfer("m_RD", sprite.m_RD);
    transfer.Align();
    transfer.Transfer("m_PhysicsShape", sprite.m_PhysicsShape);
    transfer.Align();
    transfer.Transfer("m_Bones", sprite.m_Bones);
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        if (transfer.GetOptions() == kReloadAllTransferOptions)
        {
            sprite.m_RD.isRefreshNeeded = true;
            sprite.m_RD.isAtlasRefreshNeeded = true;
        }
    }
}

IMPLEMENT_TRANSFER_FIELDS(Sprite, NamedObject, TransferSpriteLayout)
