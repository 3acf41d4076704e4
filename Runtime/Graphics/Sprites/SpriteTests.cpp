/*
 * Checks the bounds, texture coordinates, mask stencil states, vertex colours, ids, listeners,
 * refresh flags and serialization of Sprite. A test sprite gets its rectangle, offset and scale by
 * writing a small record to a stream and reading that stream into the sprite. Device calls are
 * observed through the recording device of the base fixture. Tests that change the colour space or
 * the master texture limit reset it before they end, because both outlive a single test.
 */
#include "Runtime/Graphics/Sprites/Sprite.h"

#include "Runtime/Graphics/Sprites/SpriteFuzzSeeds.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureTestSupport.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class SpriteTest : public TextureTest
{
  protected:
    // A sprite read from a stream written by a source object with the given fields.
    Sprite& MakeSprite(const Rectf& rect, const Vector2f& offset, float pixelsToUnits)
    {
        Sprite& sprite = Make<Sprite>();
        SetFields(sprite, rect, offset, pixelsToUnits);
        return sprite;
    }
    static void SetFields(Sprite& sprite, const Rectf& rect, const Vector2f& offset, float pixelsToUnits);
};

// The stored form with only the fields the tests set, read into the sprite with the checked read.
struct SpriteFieldsRecord
{
    Rectf rect;
    Vector2f offset;
    float pixelsToUnits;
    // The record poses as a Sprite, and its field names match those in the sprite's own transfer,
    // so the checked read can pair the fields up. Fields that are left out do not make that read
    // fail.
    static const char* GetTypeString() { return "Sprite"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("m_Rect", rect);
        transfer.Transfer("m_Offset", offset);
        transfer.Transfer("m_PixelsToUnits", pixelsToUnits);
    }
};

void SpriteTest::SetFields(Sprite& sprite, const Rectf& rect, const Vector2f& offset, float pixelsToUnits)
{
    SpriteFieldsRecord record{rect, offset, pixelsToUnits};
    const TypeTree tree = InMemoryTransfer::BuildTree(record);
    const InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStream(record);
    // Starts as true, so a read that never reports its result fails the test too.
    bool failed = true;
    InMemoryTransfer::ReadCheckedOf(tree, bytes, ObjectRoot{sprite}, 0, &failed);
    EXPECT_FALSE(failed);
}

void ExpectBox(const AABB& box, const Vector3f& center, const Vector3f& extent)
{
    EXPECT_NEAR(box.m_Center.x, center.x, 1e-5f);
    EXPECT_NEAR(box.m_Center.y, center.y, 1e-5f);
    EXPECT_NEAR(box.m_Center.z, center.z, 1e-5f);
    EXPECT_NEAR(box.m_Extent.x, extent.x, 1e-5f);
    EXPECT_NEAR(box.m_Extent.y, extent.y, 1e-5f);
    EXPECT_NEAR(box.m_Extent.z, extent.z, 1e-5f);
}

TEST_F(SpriteTest, BoundsFollowRectPivotOffsetAndFlips)
{
    // 200 x 100 pixels at 100 pixels per unit are 2 x 1 units, hence half extents of 1 and 0.5.
    // The z extent is 0.1 in each of these boxes and does not follow the rectangle.
    Sprite& plain = MakeSprite(Rectf(0, 0, 200, 100), Vector2f(0, 0), 100);
    ExpectBox(plain.GetBounds(Vector2f(0, 0), false, false), Vector3f(0, 0, 0), Vector3f(1, 0.5f, 0.1f));

    // A pivot offset of 50 pixels moves the box left; flipping x mirrors it around x = 0.
    Sprite& shifted = MakeSprite(Rectf(0, 0, 200, 100), Vector2f(50, 0), 100);
    // The offset of 50 pixels is 50 / 100 = 0.5 units, subtracted from the centre.
    ExpectBox(shifted.GetBounds(Vector2f(0, 0), false, false), Vector3f(-0.5f, 0, 0), Vector3f(1, 0.5f, 0.1f));
    ExpectBox(shifted.GetBounds(Vector2f(0, 0), true, false), Vector3f(0.5f, 0, 0), Vector3f(1, 0.5f, 0.1f));
    // Only y is flipped here: the 0.25 passed in ends up as -0.25, while x keeps the unflipped
    // -0.5.
    ExpectBox(shifted.GetBounds(Vector2f(0, 0.25f), false, true), Vector3f(-0.5f, -0.25f, 0), Vector3f(1, 0.5f, 0.1f));
}

// A scale of 0 must not let a division by zero reach the box: centre and extent are both 0,
// whatever the offset and flips.
TEST_F(SpriteTest, BoundsWithZeroPixelsPerUnitAreAZeroBox)
{
    Sprite& sprite = MakeSprite(Rectf(0, 0, 200, 100), Vector2f(10, 10), 0);
    ExpectBox(sprite.GetBounds(Vector2f(1, 1), true, true), Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

TEST_F(SpriteTest, DataUtilityValuesUseTheTextureTexelSize)
{
    Sprite& sprite = MakeSprite(Rectf(0, 0, 128, 64), Vector2f(0, 0), 100);
    // No texture is set yet, so there is no texel size to divide by and both rectangles cover the
    // full 0 to 1 range.
    EXPECT_EQ(sprite.GetOuterUV(), Vector4f(0, 0, 1, 1));
    EXPECT_EQ(sprite.GetInnerUV(), Vector4f(0, 0, 1, 1));

    Texture2D& texture = Make<Texture2D>();
    ASSERT_TRUE(texture.InitTexture(256, 128, kTexFormatRGBA32, 0, 1, -1, 0));
    SpriteRenderData& data = sprite.GetWritableRenderData();
    data.texture = texture.GetInstanceID();
    data.textureRect = Rectf(64, 32, 120, 60);
    data.textureRectOffset = Vector2f(4, 2);
    // The far corner is (64 + 120, 32 + 60) = (184, 92), and each value is divided by the 256 x
    // 128 texture size.
    EXPECT_EQ(sprite.GetOuterUV(), Vector4f(0.25f, 0.25f, 184.0f / 256, 92.0f / 128));
    // The left and bottom padding is the rectangle offset (4, 2). The rest is what remains of the
    // 128 x 64 sprite: 128 - 120 - 4 = 4 on the right and 64 - 60 - 2 = 2 at the top.
    EXPECT_EQ(sprite.GetPadding(), Vector4f(4, 2, 4, 2));
    // No border: the inner rectangle spans the whole sprite rectangle in texture space.
    EXPECT_EQ(sprite.GetInnerUV(), Vector4f(60.0f / 256, 30.0f / 128, 188.0f / 256, 94.0f / 128));
    data.downscaleMultiplier = 2;
    // The multiplier scales every coordinate, 184 * 2 = 368 for instance, and the result is not
    // clamped to 1.
    EXPECT_EQ(sprite.GetOuterUV(), Vector4f(0.5f, 0.5f, 368.0f / 256, 184.0f / 128));
}

TEST_F(SpriteTest, MaskInteractionStencilStates)
{
    struct Case
    {
        int32_t mode;
        uint8_t enable, writeMask, comparison;
    };
    // Modes 1 and 2 enable the stencil test with a write mask of 0, so masked sprites test the
    // stencil without changing it. They differ only in the comparison.
    for (const Case& c : {Case{0, 0, 255, 8}, Case{1, 1, 0, 4}, Case{2, 1, 0, 5}})
    {
        const DeviceStencilState* state = Sprite::CreateMaskInteractionStencilState(c.mode);
        ASSERT_NE(state, nullptr) << c.mode;
        const GfxStencilState& s = state->sourceState;
        EXPECT_EQ(s.stencilEnable, c.enable) << c.mode;
        EXPECT_EQ(s.readMask, 255) << c.mode;
        EXPECT_EQ(s.writeMask, c.writeMask) << c.mode;
        EXPECT_EQ(s.stencilFuncFront, c.comparison) << c.mode;
        EXPECT_EQ(s.stencilFuncBack, c.comparison) << c.mode;
        // The values are or-ed together, so the result is 0 only if each of the six operations is
        // 0.
        EXPECT_EQ(s.stencilPassOpFront | s.stencilFailOpFront | s.stencilZFailOpFront | s.stencilPassOpBack |
                      s.stencilFailOpBack | s.stencilZFailOpBack,
                  0)
            << c.mode;
    }
    // Modes outside 0 to 2 have no state and give null.
    EXPECT_EQ(Sprite::CreateMaskInteractionStencilState(3), nullptr);
    EXPECT_EQ(Sprite::CreateMaskInteractionStencilState(-1), nullptr);

    // Calls recorded earlier in the test are dropped so that the count below covers this one call.
    m_Device->ClearCalls();
    Sprite::SetMaskInteractionStencilState(Sprite::CreateMaskInteractionStencilState(1));
    const std::vector<RecordingGfxDevice::Call> calls = m_Device->GetCallsNamed("SetStencilState");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments, "ptr,1");
}

TEST_F(SpriteTest, VertexColourIsLinearisedInALinearProject)
{
    struct Case
    {
        int32_t colorSpace;
        float value;
        uint8_t expected;
    };
    // The value 2.0 shows that channels above 1 saturate at 255 instead of wrapping. The same 0.5
    // gives 55 in linear space and 128 in gamma space.
    for (const Case& c : {Case{kLinearColorSpace, 0.5f, 55}, Case{kLinearColorSpace, 1.0f, 255},
                          Case{kLinearColorSpace, 2.0f, 255}, Case{kGammaColorSpace, 0.5f, 128}})
    {
        SetActiveColorSpace(c.colorSpace);
        const ColorRGBA32 out = Sprite::ColorToVertexColor(ColorRGBAf(c.value, c.value, 0, 0.5f));
        EXPECT_EQ(out.r, c.expected) << c.value;
        EXPECT_EQ(out.g, c.expected) << c.value;
        EXPECT_EQ(out.b, 0);
        EXPECT_EQ(out.a, 128) << "alpha is never converted";
    }
    SetActiveColorSpace(kUninitializedColorSpace);
}

// Logs the notifications in the order they arrive, so a test can compare the whole sequence at
// once.
class RecordingSpriteListener : public SpriteListener
{
  public:
    void OnSpriteGoingAway(Sprite&) override { events.push_back("gone"); }
    void OnSpriteChanged(Sprite&) override { events.push_back("changed"); }
    std::vector<std::string> events;
};

TEST_F(SpriteTest, IdsAndListenersFollowTheLifecycle)
{
    Sprite& a = Make<Sprite>();
    Sprite& b = Make<Sprite>();
    // The id is 0 until OnCreatedOrLoaded hands one out. Ids are unique among live sprites here,
    // never 0, and fit in 24 bits.
    EXPECT_EQ(a.GetSpriteID(), 0u);
    a.OnCreatedOrLoaded(0);
    b.OnCreatedOrLoaded(0);
    const uint32_t id = a.GetSpriteID();
    EXPECT_NE(id, 0u);
    EXPECT_NE(b.GetSpriteID(), 0u);
    EXPECT_NE(b.GetSpriteID(), id);
    EXPECT_LE(id, 0xFFFFFFu);
    a.OnCreatedOrLoaded(0);
    EXPECT_EQ(a.GetSpriteID(), id) << "a sprite keeps its id";

    RecordingSpriteListener listener;
    // Membership belongs to the node and not to the listener: two nodes with the same listener
    // deliver each event twice.
    SpriteListenerNode first(listener);
    SpriteListenerNode second(listener);
    a.AddListener(first);
    a.AddListener(second);
    a.SetSpriteAtlas(kInstanceIDNone);
    // Cleanup notifies the listeners, takes their nodes off the list and gives the id back, so it
    // reads 0 again.
    a.CleanupOnMainThread();
    EXPECT_EQ(listener.events, (std::vector<std::string>{"changed", "changed", "gone", "gone"}));
    EXPECT_FALSE(first.IsInList());
    EXPECT_FALSE(second.IsInList());
    EXPECT_EQ(a.GetSpriteID(), 0u);
}

TEST_F(SpriteTest, MarkAllSpritesForRefreshSetsBothFlags)
{
    Sprite& a = Make<Sprite>();
    Sprite& b = Make<Sprite>();
    for (Sprite* sprite : {&a, &b})
    {
        sprite->GetWritableRenderData().isRefreshNeeded = false;
        sprite->GetWritableRenderData().isAtlasRefreshNeeded = false;
    }
    Sprite::MarkAllSpritesForRefresh();
    for (Sprite* sprite : {&a, &b})
    {
        EXPECT_TRUE(sprite->GetRenderData().isRefreshNeeded);
        EXPECT_TRUE(sprite->GetRenderData().isAtlasRefreshNeeded);
    }
}

TEST_F(SpriteTest, ANewMasterTextureLimitAndAReloadMarkEverySpriteForRefresh)
{
    Sprite& sprite = Make<Sprite>();
    // Reports whether both flags are set and clears them in the same step, so each call tells only
    // what happened since the call before.
    auto marked = [&sprite]
    {
        const bool both = sprite.GetRenderData().isRefreshNeeded && sprite.GetRenderData().isAtlasRefreshNeeded;
        sprite.GetWritableRenderData().isRefreshNeeded = false;
        sprite.GetWritableRenderData().isAtlasRefreshNeeded = false;
        return both;
    };
    // The result is ignored: this call only clears flags left from creation.
    marked();
    const int32_t limit = Texture::GetMasterTextureLimit();
    Texture::SetMasterTextureLimit(limit, true);
    EXPECT_FALSE(marked()) << "the same limit changes nothing";
    Texture::SetMasterTextureLimit(limit + 1, true);
    EXPECT_TRUE(marked());
    // Going back to the old limit is a change as well, so it marks the sprite again, and it
    // restores the global limit for later tests.
    Texture::SetMasterTextureLimit(limit, false);
    EXPECT_TRUE(marked());
    Texture::ReloadAll(true, true, false);
    EXPECT_TRUE(marked());
}

TEST_F(SpriteTest, SpritesRoundTripThroughBothReads)
{
    Sprite& source = MakeSprite(Rectf(1, 2, 30, 40), Vector2f(5, -5), 32);
    source.SetName("Probe");
    SpriteRenderData& data = source.GetWritableRenderData();
    data.textureRect = Rectf(3, 4, 5, 6);
    data.settingsRaw = 77;
    SharedMeshData& mesh = data.GetWritableMesh();
    // The mesh must be sized before the copy below, which writes straight into the index buffer.
    // Three 16-bit indices take the 6 bytes checked at the end.
    Sprite::ResizeMeshVertices(mesh, 3);
    Sprite::ResizeMeshIndices(mesh, 3);
    const uint16_t indices[3] = {0, 1, 2};
    std::memcpy(mesh.indexBuffer.data(), indices, sizeof(indices));
    SubMesh subMesh;
    subMesh.indexCount = 3;
    subMesh.vertexCount = 3;
    mesh.subMeshes.push_back(subMesh);

    const InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{source});
    // The bytes of this round trip are also handed out as fuzz seeds, one for each kind of read.
    WriteSpriteFuzzSeed("sprite-stream", 0, bytes);
    WriteSpriteFuzzSeed("sprite-checked", 1, bytes);
    // The checked read needs a type tree describing the stream, whereas the plain read relies on
    // the fields coming in the order they were written.
    TypeTree tree;
    BuildTypeTreeForObject(source, tree, 0);
    for (bool checked : {false, true})
    {
        Sprite& read = Make<Sprite>();
        // Cleared first, so that the last check sees only what the read itself sets.
        read.GetWritableRenderData().isRefreshNeeded = false;
        bool failed = true;
        if (checked)
            InMemoryTransfer::ReadCheckedOf(tree, bytes, ObjectRoot{read}, 0x4000, &failed);
        else
            EXPECT_EQ(InMemoryTransfer::ReadStreamOf(bytes, ObjectRoot{read}, 0, &failed), bytes.size());
        EXPECT_FALSE(failed);
        EXPECT_STREQ(read.GetName(), "Probe");
        EXPECT_EQ(read.GetRect().width, 30);
        EXPECT_EQ(read.GetPixelsToUnits(), 32);
        EXPECT_EQ(read.GetRenderData().settingsRaw, 77u);
        EXPECT_EQ(read.GetRenderData().textureRect.height, 6);
        EXPECT_EQ(read.GetRenderData().GetMesh().vertexData.GetVertexCount(), 3u);
        EXPECT_EQ(read.GetRenderData().GetMesh().indexBuffer.size(), 6u);
        // Only a read whose options are exactly the reload word marks the data for refresh.
        EXPECT_EQ(read.GetRenderData().isRefreshNeeded, checked) << checked;
    }
}
} // namespace
