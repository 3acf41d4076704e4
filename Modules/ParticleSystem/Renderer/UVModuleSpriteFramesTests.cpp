/*
 * Drives BuildSpriteFrames through UVModule::UpdateSpriteFrames with sprite, texture and renderer
 * objects, and checks the frames, the bound "_MainTex" and the textureBound flag. No test installs
 * the updater itself, so InstallUVModuleSpriteFrames must have run before them. The usual path is
 * to make textures, make sprites that name them by instance id, put the sprite ids into the module
 * with List and then update. Module and renderer keep their state between the updates of one test.
 */
#include "Modules/ParticleSystem/Modules/UVModule.h"

#include "Runtime/Graphics/Renderer/RendererTestSupport.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The stored pivot, read into a sprite with the checked read.
struct PivotRecord
{
    Vector2f pivot;
    // This string and the field name below go into the tree built from the record, so they must
    // agree with the sprite's own stored names.
    static const char* GetTypeString() { return "Sprite"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("m_Pivot", pivot);
    }
};

std::vector<float> Floats(const ParticleSpriteFrame& f)
{
    return {f.minU, f.minV, f.maxU, f.maxV, f.pivotOffsetX, f.pivotOffsetY, f.sizeX, f.sizeY};
}

// Starts with an enabled module in sprite mode, an empty list and one renderer. The objects member
// is declared first, so it is destroyed after the module.
class UVModuleSpriteFramesTest : public testing::Test
{
  protected:
    UVModuleSpriteFramesTest()
    {
        module.enabled = true;
        module.mode = UVModule::kModeSprites;
        module.sprites.resize_uninitialized(0);
        renderer = &objects.Add<PlainTestRenderer>(objects.MakeGameObject("particles"));
    }

    // A texture of that size; 0 × 0 leaves it without texels.
    Texture2D& MakeTexture(int32_t width, int32_t height)
    {
        Texture2D& texture = objects.MakeObject<Texture2D>();
        if (width != 0)
        {
            EXPECT_TRUE(texture.InitTexture(width, height, kTexFormatRGBA32, 0, 1, -1, 0));
        }
        return texture;
    }
    // The pivot is read from a stream like stored data; texture and rectangle are written straight
    // into the render data. The texture id is not checked, so a test can pass none or the id of
    // some other object.
    Sprite& MakeSprite(InstanceID texture, const Rectf& rect, const Vector2f& pivot = Vector2f(0.5f, 0.5f))
    {
        Sprite& sprite = objects.MakeObject<Sprite>();
        PivotRecord record{pivot};
        // Starts as true, so a read that never reports its result fails the check too.
        bool failed = true;
        InMemoryTransfer::ReadCheckedOf(InMemoryTransfer::BuildTree(record), InMemoryTransfer::WriteStream(record),
                                        ObjectRoot{sprite}, 0, &failed);
        EXPECT_FALSE(failed);
        sprite.GetWritableRenderData().texture = texture;
        sprite.GetWritableRenderData().textureRect = rect;
        return sprite;
    }
    void List(const std::vector<InstanceID>& ids)
    {
        // Replaces the module's list; the frames change only with the next update.
        module.sprites.resize_uninitialized(0);
        for (InstanceID id : ids)
            module.sprites.push_back(SpriteData{id});
    }
    std::vector<std::vector<float>> Frames() const
    {
        std::vector<std::vector<float>> frames;
        for (const ParticleSpriteFrame& frame : module.spriteFrames)
            frames.push_back(Floats(frame));
        return frames;
    }
    // The texture id of the renderer's "_MainTex", or -1 without one.
    int32_t BoundTexture() const
    {
        const ShaderPropertySheet* block = renderer->GetPropertyBlock();
        // No block and a block without the property both end as -1.
        const int32_t offset = block != nullptr ? block->GetTextureValueOffset(FastPropertyName("_MainTex")) : -1;
        return offset >= 0 ? block->GetTexEnv(offset).textureID : -1;
    }

    RendererTestObjects objects;
    UVModule module{MemLabelId(kMemParticles)};
    PlainTestRenderer* renderer = nullptr;
};

TEST_F(UVModuleSpriteFramesTest, ValidSpritesGiveTheirRectanglesPivotsAndSizesOverTheFirstWidth)
{
    Texture2D& texture = MakeTexture(256, 128);
    const InstanceID id = texture.GetInstanceID();
    Sprite& a = MakeSprite(id, Rectf(0, 0, 64, 64));
    Sprite& b = MakeSprite(id, Rectf(64, 32, 32, 16), Vector2f(0, 1));
    Sprite& c = MakeSprite(id, Rectf(128, 64, 128, 64), Vector2f(0.25f, 0.75f));
    List({a.GetInstanceID(), b.GetInstanceID(), c.GetInstanceID()});
    module.UpdateSpriteFrames(*renderer);
    // For the second sprite, 64 / 256 and 32 / 128 give 0.25 each, the far corner 96 / 256 and 48
    // / 128 gives 0.375, the pivot (0, 1) gives 0.5 and -0.5, and 32 x 16 over the first width 64
    // gives 0.5 and 0.25. The third is wider than the first, so its horizontal size is 2.
    EXPECT_EQ(Frames(), (std::vector<std::vector<float>>{{0, 0, 0.25f, 0.5f, 0, 0, 1, 1},
                                                         {0.25f, 0.25f, 0.375f, 0.375f, 0.5f, -0.5f, 0.5f, 0.25f},
                                                         {0.5f, 0.5f, 1, 1, 0.25f, -0.25f, 2, 1}}));
    EXPECT_TRUE(module.textureBound);
    EXPECT_EQ(BoundTexture(), texture.GetTextureID());
}

// A block that a render node still holds keeps the texture it was drawn with; the renderer goes
// on with a copy that holds the new one.
TEST_F(UVModuleSpriteFramesTest, ABlockStillHeldElsewhereIsNotWrittenUnderItsHolder)
{
    Texture2D& first = MakeTexture(16, 16);
    Texture2D& second = MakeTexture(32, 32);
    List({MakeSprite(first.GetInstanceID(), Rectf(0, 0, 16, 16)).GetInstanceID()});
    module.UpdateSpriteFrames(*renderer);
    const ShaderPropertySheet* held = renderer->GetPropertyBlock();
    ASSERT_NE(held, nullptr);
    // Plays the render node: the extra reference must exist before the second update, or the block
    // would have no other holder to respect.
    held->AddRef();
    List({MakeSprite(second.GetInstanceID(), Rectf(0, 0, 32, 32)).GetInstanceID()});
    module.UpdateSpriteFrames(*renderer);
    EXPECT_EQ(BoundTexture(), second.GetTextureID());
    EXPECT_NE(renderer->GetPropertyBlock(), held);
    EXPECT_EQ(held->GetTexEnv(held->GetTextureValueOffset(FastPropertyName("_MainTex"))).textureID,
              first.GetTextureID());
    // Gives back the reference taken above; the checks in between are EXPECTs, so a failed one
    // still reaches this line.
    held->Release();
}

TEST_F(UVModuleSpriteFramesTest, UnusableEntriesAreSkippedAndTheFirstUsableOneLeads)
{
    Texture2D& sheet = MakeTexture(100, 50);
    Texture2D& other = MakeTexture(64, 64);
    Texture2D& empty = MakeTexture(0, 0);
    const InstanceID sheetId = sheet.GetInstanceID();
    const InstanceID noTexture = MakeSprite(kInstanceIDNone, Rectf(0, 0, 10, 10)).GetInstanceID();
    const InstanceID emptyTexture = MakeSprite(empty.GetInstanceID(), Rectf(0, 0, 10, 10)).GetInstanceID();
    // A sprite's id in the place of a texture: the object resolves but its type is wrong.
    const InstanceID textureIsNoTexture = MakeSprite(noTexture, Rectf(0, 0, 10, 10)).GetInstanceID();
    const InstanceID emptyRect = MakeSprite(sheetId, Rectf(0, 0, 0, 10)).GetInstanceID();
    const InstanceID small = MakeSprite(sheetId, Rectf(0, 0, 25, 25)).GetInstanceID();
    const InstanceID wide = MakeSprite(sheetId, Rectf(50, 0, 50, 25)).GetInstanceID();
    const InstanceID elsewhere = MakeSprite(other.GetInstanceID(), Rectf(0, 0, 32, 32)).GetInstanceID();
    const std::vector<float> smallFrame{0, 0, 0.25f, 0.5f, 0, 0, 1, 1};
    // The rectangle starts at texel 50 of 100, hence 0.5, and is twice as wide as the first
    // sprite's 25.
    const std::vector<float> wideFrame{0.5f, 0, 1, 0.5f, 0, 0, 2, 1};
    // The first row also lists an id without an object and a texture's id as if they were sprites.
    // Skipped entries do not count as the first: in the last row the other texture leads, and its
    // 32 of 64 texels give 0.5.
    const struct
    {
        const char* name;
        std::vector<InstanceID> list;
        std::vector<std::vector<float>> frames;
        const Texture2D* bound;
    } cases[] = {
        {"unusable entries before and between",
         {kInstanceIDNone, InstanceID(999999), sheetId, noTexture, emptyTexture, textureIsNoTexture, emptyRect, small,
          emptyTexture, wide},
         {smallFrame, wideFrame},
         &sheet},
        {"a second texture repeats the first frame",
         {small, wide, elsewhere},
         {smallFrame, smallFrame, smallFrame},
         &sheet},
        {"only a second texture's sprite", {emptyTexture, elsewhere}, {{0, 0, 0.5f, 0.5f, 0, 0, 1, 1}}, &other},
    };
    // All rows share one module, so each update must replace the frames and the texture of the row
    // before.
    for (const auto& c : cases)
    {
        List(c.list);
        module.UpdateSpriteFrames(*renderer);
        EXPECT_EQ(Frames(), c.frames) << c.name;
        EXPECT_TRUE(module.textureBound) << c.name;
        EXPECT_EQ(BoundTexture(), c.bound->GetTextureID()) << c.name;
    }
}

TEST_F(UVModuleSpriteFramesTest, WithoutAUsableSpriteOneEmptyFrameAndOnlyTheModulesBlockGoes)
{
    Texture2D& texture = MakeTexture(16, 16);
    Texture2D& empty = MakeTexture(0, 0);
    const InstanceID sprite = MakeSprite(texture.GetInstanceID(), Rectf(0, 0, 16, 16)).GetInstanceID();
    const InstanceID unusable = MakeSprite(empty.GetInstanceID(), Rectf(0, 0, 16, 16)).GetInstanceID();
    // The default frame: an empty rectangle, no pivot offset, and sizes of 1.
    const std::vector<std::vector<float>> none{{0, 0, 0, 0, 0, 0, 1, 1}};

    // A block someone else set stays while the module has bound nothing.
    renderer->GetOrCreatePropertyBlock();
    for (const std::vector<InstanceID>& list : {std::vector<InstanceID>{}, std::vector<InstanceID>{unusable}})
    {
        List(list);
        module.UpdateSpriteFrames(*renderer);
        EXPECT_EQ(Frames(), none);
        EXPECT_FALSE(module.textureBound);
        EXPECT_NE(renderer->GetPropertyBlock(), nullptr);
    }

    // Now the module binds a texture itself, so losing its last usable sprite has to remove the
    // block.
    List({sprite});
    module.UpdateSpriteFrames(*renderer);
    ASSERT_TRUE(module.textureBound);
    List({unusable});
    module.UpdateSpriteFrames(*renderer);
    EXPECT_EQ(Frames(), none);
    EXPECT_FALSE(module.textureBound);
    EXPECT_EQ(renderer->GetPropertyBlock(), nullptr);
}

TEST_F(UVModuleSpriteFramesTest, LeavingSpriteModeRemovesTheBlockAndKeepsTheFrames)
{
    Texture2D& texture = MakeTexture(32, 32);
    List({MakeSprite(texture.GetInstanceID(), Rectf(0, 0, 16, 32)).GetInstanceID()});
    // The width of 16 is the unit, so the 32 high rectangle has a vertical size of 2.
    const std::vector<std::vector<float>> frames{{0, 0, 0.5f, 1, 0, 0, 1, 2}};
    // Disabling the module and changing its mode both skip the frame building and must clear the
    // block alike.
    for (const bool disable : {true, false})
    {
        // Both are restored, as the pass before changed one of them.
        module.enabled = true;
        module.mode = UVModule::kModeSprites;
        module.UpdateSpriteFrames(*renderer);
        ASSERT_EQ(BoundTexture(), texture.GetTextureID());
        if (disable)
            module.enabled = false;
        else
            module.mode = UVModule::kModeGrid;
        module.UpdateSpriteFrames(*renderer);
        EXPECT_FALSE(module.textureBound);
        EXPECT_EQ(renderer->GetPropertyBlock(), nullptr);
        EXPECT_EQ(Frames(), frames);
        // Nothing more to clear: a block set since stays.
        renderer->GetOrCreatePropertyBlock();
        // textureBound is already false here, so this update must not touch the block.
        module.UpdateSpriteFrames(*renderer);
        EXPECT_NE(renderer->GetPropertyBlock(), nullptr);
        // Leaves no foreign block to the next pass.
        renderer->ClearPropertyBlock();
    }
}
} // namespace
