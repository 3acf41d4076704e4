// The vertex writers over a component set up for layout: atlas and sprite-sheet coordinates,
// corner colours with gradients and colour tags, quads and boxes appended per material, the
// underline strip and highlight quad in mesh entry 0, the packing of fractions and the laid-out
// text.
#include "Managed/Quillo/QLR_CharacterInfo.h"
#include "Managed/Quillo/QLR_ColorGradient.h"
#include "Managed/Quillo/QLR_MeshInfo.h"
#include "Managed/Quillo/QLR_TextElement.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_TextTagTestFixture.h"
#include "Managed/Quillo/QuilloNew.h"

#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace QLR_TextVertexWritersTests
{
using namespace Managed::Quillo;
namespace Api = Managed::VorunEngine;
using Api::Color;
using Api::Color32;
using Api::Vector2;
using Api::Vector3;
using Managed::System::Collections::Generic::TorvicNewArrayOf;

// Channels are widened to int so that a whole colour compares in one assertion and a failure
// prints numbers instead of characters.
std::vector<int> Bytes(Color32 c) { return {c.r, c.g, c.b, c.a}; }
// The comparison of these vectors is exact, with no tolerance, so expected values must be computed
// to the very same float.
std::vector<float> Floats(Vector2 v) { return {v.x, v.y}; }
std::vector<float> Floats(Vector3 v) { return {v.x, v.y, v.z}; }

// Each mesh entry starts with room for 4 quads, which is 16 vertices. The table-driven tests reuse
// one component for all their rows, so a row has to set every field it depends on, or it inherits
// the value left by the row before.
class QLR_TextVertexWritersTest : public QuilloTagTest
{
  protected:
    void SetUp() override
    {
        QuilloTagTest::SetUp();
        Settings();
        // An 8 x 4 atlas with a glyph at (2, 1) of 4 x 1 pixels.
        m_Font->m_Atlas = Sheet();
        m_Element = QuilloNew<QLR_TextElement>();
        m_Element->x = 2.0f;
        m_Element->y = 1.0f;
        m_Element->width = 4.0f;
        m_Element->height = 1.0f;
        // The same element serves as glyph, sprite and underscore, so the expected coordinates in
        // all the tests derive from one rectangle: x 2 to 6 of 8 and y 1 to 2 of 4.
        m_Text->cachedTextElement = m_Element;
        m_Text->underlineElement = m_Element;
        // Full alpha here keeps the text's own alpha from capping vertex colours until a test
        // lowers it.
        m_Text->color32 = Color32{255, 255, 255, 255};
        m_Text->textInfo->characterInfo = TorvicNewArrayOf<QLR_CharacterInfo>(4);
        // Two entries let a test send characters to different materials; underlines and highlights
        // go to entry 0.
        m_Text->textInfo->meshInfo = TorvicNewArrayOf<QLR_MeshInfo>(2);
        for (int32_t m = 0; m < 2; ++m)
            TorvicArrayAt(m_Text->textInfo->meshInfo, m).Construct(NewMesh(), 4);
    }
    void TearDown() override
    {
        // The meshes are found again by instance ID, so one that has already been destroyed is
        // skipped and not deleted twice. This runs before the base fixture is torn down.
        for (InstanceID id : m_Meshes)
            if (Object* object = LookUpRegistered(id))
                DestroySingleObject(object);
        QuilloTagTest::TearDown();
    }
    Api::Texture2D* Sheet()
    {
        // Both sides are powers of two, so divisions such as 1.5 / 8 are exact in float and the
        // coordinates can be compared for equality.
        Texture2D& texture = Produce<Texture2D>();
        EXPECT_TRUE(texture.InitTexture(8, 4, kTexFormatRGBA32, 0));
        return WrapperOf<Api::Texture2D>(texture);
    }
    Api::Mesh* NewMesh()
    {
        // Allocation and construction are separate steps, and the ID is recorded after both so
        // that TearDown can release the mesh.
        auto* mesh = reinterpret_cast<Api::Mesh*>(torvic_object_new(TorvicClassOf<Api::Mesh>()));
        mesh->Construct();
        m_Meshes.push_back(mesh->GetInstanceID());
        return mesh;
    }
    // Record and Buffers return references into the component's arrays, so they show what the
    // writers stored and let a test prepare input in place.
    QLR_CharacterInfo& Record(int32_t k) { return TorvicArrayAt(m_Text->textInfo->characterInfo, k); }
    QLR_MeshInfo& Buffers(int32_t m) { return TorvicArrayAt(m_Text->textInfo->meshInfo, m); }
    // Box corners (0, 0) to (10, 20), shifted by k in x.
    void Box(int32_t k)
    {
        QLR_CharacterInfo& r = Record(k);
        // The shift tells the boxes apart once they are in a shared buffer: record 2 spans x 2 to
        // 12.
        const float x = static_cast<float>(k);
        r.bottomLeft = {x, 0, 0};
        r.topLeft = {x, 20, 0};
        r.topRight = {x + 10, 20, 0};
        r.bottomRight = {x + 10, 0, 0};
    }
    // Colours of the bottom-left, top-left, top-right and bottom-right vertices.
    std::vector<std::vector<int>> Colours(int32_t k)
    {
        QLR_CharacterInfo& r = Record(k);
        return {Bytes(r.vertexBottomLeft.color), Bytes(r.vertexTopLeft.color), Bytes(r.vertexTopRight.color),
                Bytes(r.vertexBottomRight.color)};
    }
    // The corners are passed in the vertex order bottom-left, top-left, top-right, bottom-right,
    // which differs from the order of the component's vertexGradient.
    QLR_ColorGradient* Gradient(Color bottomLeft, Color topLeft, Color topRight, Color bottomRight)
    {
        auto* g = NewAsset<QLR_ColorGradient>("Gradient");
        g->bottomLeft = bottomLeft;
        g->topLeft = topLeft;
        g->topRight = topRight;
        g->bottomRight = bottomRight;
        return g;
    }

    QLR_TextElement* m_Element = nullptr;
    std::vector<InstanceID> m_Meshes;
};

// Channels of 0 and 1 remove or keep a colour channel, so a swapped gradient corner shows up at
// once in the products; grey halves all three.
const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};
const Color kBlue{0, 0, 1, 1};
const Color kGrey{0.5f, 0.5f, 0.5f, 1};
const Color kWhite{1, 1, 1, 1};
const Color kHalfAlpha{1, 1, 1, 0.5f};

TEST_F(QLR_TextVertexWritersTest, GlyphStoreTakesCornersAndTheAtlasRectangleWithPadding)
{
    // Atlas y counts down from the top, so v is flipped: without padding the bottom is 1 - (1 + 1)
    // / 4 = 0.5 and the top 1 - 1 / 4 = 0.75. Padding widens the rectangle on all four sides. In
    // the second row 0.25 + 0.25 gives 0.5, so u starts at (2 - 0.5) / 8; the third row reaches
    // the same rectangle because its style padding of 3 is ignored.
    const struct
    {
        float padding;
        float stylePadding;
        bool sdf;
        std::vector<float> u; // left, right
        std::vector<float> v; // bottom, top
    } cases[] = {
        {0.0f, 0.0f, false, {2.0f / 8, 6.0f / 8}, {1.0f - 2.0f / 4, 1.0f - 1.0f / 4}},
        {0.25f, 0.25f, true, {1.5f / 8, 6.5f / 8}, {1.0f - 2.5f / 4, 1.0f - 0.5f / 4}},
        {0.5f, 3.0f, false, {1.5f / 8, 6.5f / 8}, {1.0f - 2.5f / 4, 1.0f - 0.5f / 4}}, // style padding needs sdf
    };
    Box(0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.padding);
        m_Text->isSdfMaterial = c.sdf;
        m_Text->StoreGlyphVertices(c.padding, c.stylePadding, Color32{1, 2, 3, 4});
        const QLR_CharacterInfo& r = Record(0);
        EXPECT_EQ(Floats(r.vertexBottomLeft.uv), (std::vector<float>{c.u[0], c.v[0]}));
        EXPECT_EQ(Floats(r.vertexTopLeft.uv), (std::vector<float>{c.u[0], c.v[1]}));
        EXPECT_EQ(Floats(r.vertexTopRight.uv), (std::vector<float>{c.u[1], c.v[1]}));
        EXPECT_EQ(Floats(r.vertexBottomRight.uv), (std::vector<float>{c.u[1], c.v[0]}));
        // Padding moves only the atlas coordinates; the positions remain the record's box corners
        // in every row.
        EXPECT_EQ(Floats(r.vertexBottomLeft.position), (std::vector<float>{0, 0, 0}));
        EXPECT_EQ(Floats(r.vertexTopLeft.position), (std::vector<float>{0, 20, 0}));
        EXPECT_EQ(Floats(r.vertexTopRight.position), (std::vector<float>{10, 20, 0}));
        EXPECT_EQ(Floats(r.vertexBottomRight.position), (std::vector<float>{10, 0, 0}));
    }
}

TEST_F(QLR_TextVertexWritersTest, GlyphColoursFollowGradientsUnlessAColourTagIsOpen)
{
    using Rows = std::vector<std::vector<int>>;
    const std::vector<int> base{200, 100, 50, 255};
    const Rows plain{base, base, base, base};
    // Each row is the base colour times its corner: red leaves (200, 0, 0), and grey gives (100,
    // 50, 25).
    const Rows corners{{200, 0, 0, 255}, {0, 100, 0, 255}, {0, 0, 50, 255}, {100, 50, 25, 255}};
    // The preset puts its colours on other corners than the vertex gradient does, so the result
    // shows which of the two was used.
    const Rows presetCorners{{0, 100, 0, 255}, {200, 0, 0, 255}, {100, 50, 25, 255}, {0, 0, 50, 255}};
    QLR_ColorGradient* preset = Gradient(kGreen, kRed, kGrey, kBlue);
    QLR_ColorGradient* tag = Gradient(kHalfAlpha, kWhite, kWhite, kWhite);
    // The vertex alpha is the lower of the glyph's and the text's, as with 255 and 128. An open
    // colour tag turns the vertex gradient off unless colour tags are overridden. A gradient tag
    // applies even with the vertex gradient off, and its half alpha takes 255 to 127, the fraction
    // of 127.5 being dropped.
    const struct
    {
        const char* name;
        uint8_t textAlpha;
        bool gradient;
        QLR_ColorGradient* gradientPreset;
        bool colourTag;
        bool overridden;
        QLR_ColorGradient* tagPreset;
        Rows expected;
    } cases[] = {
        {"plain", 255, false, nullptr, false, false, nullptr, plain},
        {"text alpha caps", 128, false, nullptr, false, false, nullptr, Rows(4, {200, 100, 50, 128})},
        {"vertex gradient", 255, true, nullptr, false, false, nullptr, corners},
        {"preset wins", 255, true, preset, false, false, nullptr, presetCorners},
        {"colour tag open", 255, true, nullptr, true, false, nullptr, plain},
        {"colour tags overridden", 255, true, nullptr, true, true, nullptr, corners},
        {"gradient tag on top", 255, false, nullptr, false, false, tag, Rows{{200, 100, 50, 127}, base, base, base}},
    };
    // The order here is top-left, top-right, bottom-left, bottom-right: the third colour, red, is
    // the one expected at the bottom-left vertex.
    m_Text->vertexGradient = {kGreen, kBlue, kRed, kGrey};
    Box(0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Text->color32.a = c.textAlpha;
        m_Text->useVertexGradient = c.gradient;
        m_Text->gradientPreset = c.gradientPreset;
        m_Text->colorTagsOverridden = c.overridden;
        // The default goes in first, so a colour added after it stands for an open tag. Only the
        // presence of that colour matters: its value does not appear in the expected rows, because
        // the vertex colour comes from the argument.
        m_Text->colorStack.SetDefault(m_Text->color32);
        if (c.colourTag)
            m_Text->colorStack.Add(Color32{1, 1, 1, 1});
        m_Text->colorGradientPreset = c.tagPreset;
        m_Text->StoreGlyphVertices(0.0f, 0.0f, Color32{200, 100, 50, 255});
        EXPECT_EQ(Colours(0), c.expected);
    }
}

TEST_F(QLR_TextVertexWritersTest, SpriteStoreKeepsItsColourUntilTinted)
{
    using Rows = std::vector<std::vector<int>>;
    auto* sprites = SpriteAssetOf("Sheet", {{"a", 0xE000}});
    sprites->m_SpriteSheet = Sheet();
    m_Text->currentSpriteAsset = sprites;
    m_Text->vertexGradient = {kGreen, kBlue, kRed, kGrey};
    // Untinted sprites take only alpha from outside: the lowest of 100, 50 and 255 is 50 in the
    // third row. Tinting multiplies the white sprite colour by the vertex colour, giving (128, 64,
    // 32), and only then does the gradient apply. The grey corner is expected as 63, 31 and 15,
    // one below the exact halves.
    const struct
    {
        const char* name;
        bool tintSprites;
        bool tintSprite;
        Color32 spriteColour;
        uint8_t textAlpha;
        uint8_t vertexAlpha;
        bool gradient;
        Rows expected;
        bool tintedAfter;
    } cases[] = {
        {"untinted ignores text colour and gradient",
         false,
         false,
         {255, 255, 255, 255},
         255,
         255,
         true,
         Rows(4, {255, 255, 255, 255}),
         false},
        {"text alpha", false, false, {255, 255, 255, 255}, 128, 255, false, Rows(4, {255, 255, 255, 128}), false},
        {"own alpha below the text's",
         false,
         false,
         {255, 255, 255, 100},
         255,
         50,
         false,
         Rows(4, {255, 255, 255, 50}),
         false},
        {"tint attribute", false, true, {255, 255, 255, 255}, 255, 255, false, Rows(4, {128, 64, 32, 255}), true},
        {"tint setting with gradient",
         true,
         false,
         {255, 255, 255, 255},
         255,
         255,
         true,
         Rows{{128, 0, 0, 255}, {0, 64, 0, 255}, {0, 0, 32, 255}, {63, 31, 15, 255}},
         true},
    };
    Box(0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Text->tintSprites = c.tintSprites;
        // This has to be set for each row, since StoreSpriteVertices writes it: with the
        // tintSprites setting on, it goes in as false and comes out as true.
        m_Text->tintSprite = c.tintSprite;
        m_Text->spriteColor = c.spriteColour;
        m_Text->color32.a = c.textAlpha;
        m_Text->useVertexGradient = c.gradient;
        m_Text->StoreSpriteVertices(Color32{128, 64, 32, c.vertexAlpha});
        EXPECT_EQ(Colours(0), c.expected);
        EXPECT_EQ(m_Text->tintSprite, c.tintedAfter);
    }
    // Sheet y grows upwards: no flip.
    const QLR_CharacterInfo& r = Record(0);
    // With y 1 and height 1 on a sheet 4 high, v runs from 1 / 4 to 2 / 4, where the glyph writer
    // would give 0.5 to 0.75 for the same element.
    EXPECT_EQ(Floats(r.vertexBottomLeft.uv), (std::vector<float>{0.25f, 0.25f}));
    EXPECT_EQ(Floats(r.vertexTopLeft.uv), (std::vector<float>{0.25f, 0.5f}));
    EXPECT_EQ(Floats(r.vertexTopRight.uv), (std::vector<float>{0.75f, 0.5f}));
    EXPECT_EQ(Floats(r.vertexBottomRight.uv), (std::vector<float>{0.75f, 0.25f}));
}

TEST_F(QLR_TextVertexWritersTest, FillsAppendQuadsAndBoxesToTheirMaterialsBuffers)
{
    // Size times scale, 10 x 0.5, is the depth of 5 expected for the back face of the box.
    m_Text->fontSize = 10.0f;
    m_Text->fontScale = 0.5f;
    for (int32_t k = 0; k < 3; ++k)
    {
        Box(k);
        // The store call takes no index: it writes to the record at characterCount, so the count
        // has to move along with k.
        m_Text->characterCount = k;
        m_Text->StoreGlyphVertices(0.0f, 0.0f, Color32{9, 9, 9, 9});
        // A recognisable second coordinate set, written after the store, shows that the fill
        // copies it from the record.
        Record(k).vertexTopLeft.uv2 = {float(k), 7.0f};
    }
    Record(0).materialReferenceIndex = 1;
    Record(1).materialReferenceIndex = 0;
    Record(2).materialReferenceIndex = 1;
    // Each fill appends at the current end of its material's buffer and notes the start in
    // vertexIndex. Records 0 and 2 share entry 1, so the quad takes vertices 0 to 3 and the box 4
    // to 11, while record 1 starts at 0 in entry 0.
    m_Text->FillGlyphVertices(0, 99);
    m_Text->FillSpriteVertices(1, 99);
    m_Text->FillGlyphVertices(2, 99, true);

    EXPECT_EQ(Record(0).vertexIndex, 0);
    EXPECT_EQ(Record(1).vertexIndex, 0);
    EXPECT_EQ(Record(2).vertexIndex, 4);
    EXPECT_EQ(Buffers(0).vertexCount, 4);
    EXPECT_EQ(Buffers(1).vertexCount, 12) << "a quad and a box";
    QLR_MeshInfo& m = Buffers(1);
    // Bottom-left, top-left, top-right, bottom-right; then the back face 5 deep.
    const std::vector<std::vector<float>> positions{{2, 0, 0}, {2, 20, 0}, {12, 20, 0}, {12, 0, 0},
                                                    {2, 0, 5}, {2, 20, 5}, {12, 20, 5}, {12, 0, 5}};
    for (int32_t v = 0; v < 8; ++v)
    {
        SCOPED_TRACE(v);
        EXPECT_EQ(Floats(TorvicArrayAt(m.vertices, 4 + v)), positions[static_cast<size_t>(v)]);
        // The remainder maps a back vertex to the front one it lies behind, so v = 6 is compared
        // with v = 2: both faces carry the same coordinates.
        EXPECT_EQ(Floats(TorvicArrayAt(m.uvs0, 4 + v)), Floats(TorvicArrayAt(m.uvs0, 4 + v % 4)));
        EXPECT_EQ(Floats(TorvicArrayAt(m.uvs2, 4 + v)), Floats(TorvicArrayAt(m.uvs2, 4 + v % 4)));
        // The front face keeps the record's colour, whereas the back face has a fixed one that
        // does not depend on the text.
        EXPECT_EQ(Bytes(TorvicArrayAt(m.colors32, 4 + v)),
                  v < 4 ? (std::vector<int>{9, 9, 9, 9}) : (std::vector<int>{255, 255, 128, 255}));
    }
    EXPECT_EQ(Floats(TorvicArrayAt(m.uvs2, 5)), (std::vector<float>{2, 7})) << "top-left second";
    // Vertex 2 is the top-right corner of record 1, at x = 1 + 10.
    EXPECT_EQ(Floats(TorvicArrayAt(Buffers(0).vertices, 2)), (std::vector<float>{11, 20, 0}));
}

TEST_F(QLR_TextVertexWritersTest, UnderlineStripHasCapsAndAStretchedMiddle)
{
    m_Text->padding = 0.5f;
    m_Text->color32.a = 100;
    int32_t index = 0;
    // Maximum scale 2: caps 4 wide, up 1, down (1 + 0.5) x 2; the end is higher, so the start's y.
    m_Text->DrawUnderline({10, 5, 0}, {40, 7, 1}, index, 2.0f, 1.0f, 2.0f, -1.5f, Color32{10, 20, 30, 200});
    EXPECT_EQ(index, 12);
    QLR_MeshInfo& m = Buffers(0);
    // The strip is three quads: a cap from 10 to 14, a middle from 14 to 36 and a cap from 36 to
    // 40. Vertices at the joins are repeated because the quads on either side need different atlas
    // coordinates. The first six take the start's z and the last six the end's.
    const std::vector<std::vector<float>> positions{
        {10, 2, 0}, {10, 6, 0}, {14, 6, 0}, {14, 2, 0}, {14, 2, 0}, {14, 6, 0},
        {36, 6, 1}, {36, 2, 1}, {36, 2, 1}, {36, 6, 1}, {40, 6, 1}, {40, 2, 1},
    };
    // The middle quad samples a sliver 0.1 percent to each side of the start cap's right edge, so
    // stretching it repeats practically one column of the glyph.
    const float um = 3.5f / 8;
    const float below = um - 0.001f * um;
    const float above = um + 0.001f * um;
    // Horizontal padding follows each end's scale relative to the maximum. The start has 0.5 x 2 /
    // 2 = 0.5, giving 2 - 0.5 = 1.5 and 3.5; the end has 0.5 x 1 / 2 = 0.25, giving 2 + 2 + 0.25 =
    // 4.25 and 6.25.
    const std::vector<std::vector<float>> uvs{
        {1.5f / 8, 0.375f},  {1.5f / 8, 0.875f},  {um, 0.875f},        {um, 0.375f},
        {below, 0.375f},     {below, 0.875f},     {above, 0.875f},     {above, 0.375f},
        {4.25f / 8, 0.375f}, {4.25f / 8, 0.875f}, {6.25f / 8, 0.875f}, {6.25f / 8, 0.375f},
    };
    // 4 / 30 of the way is 68 of 511, 26 / 30 is 442.
    const std::vector<float> packed{0,       511,     279039,  278528,  278528,  279039,
                                    1810943, 1810432, 1810432, 1810943, 2093567, 2093056};
    for (int32_t v = 0; v < 12; ++v)
    {
        SCOPED_TRACE(v);
        EXPECT_EQ(Floats(TorvicArrayAt(m.vertices, v)), positions[static_cast<size_t>(v)]);
        EXPECT_EQ(Floats(TorvicArrayAt(m.uvs0, v)), uvs[static_cast<size_t>(v)]);
        // The first value packs the fraction along the strip with 0 at the bottom or 1 at the top:
        // at x = 14 that is 68 x 4096 = 278528, plus 511 for the top. The second is the magnitude
        // of the scale passed in, so -1.5 is stored as 1.5.
        EXPECT_EQ(Floats(TorvicArrayAt(m.uvs2, v)), (std::vector<float>{packed[static_cast<size_t>(v)], 1.5f}));
        EXPECT_EQ(Bytes(TorvicArrayAt(m.colors32, v)), (std::vector<int>{10, 20, 30, 100}));
    }
    EXPECT_EQ(m.vertexCount, 0) << "the caller keeps the count";
}

TEST_F(QLR_TextVertexWritersTest, ShortAndEmptyUnderlinesStayFinite)
{
    QLR_MeshInfo& m = Buffers(0);
    int32_t index = 0;
    // Shorter than the glyph at the maximum scale: each cap half the length, the middle empty.
    m_Text->DrawUnderline({10, 5, 0}, {16, 3, 0}, index, 1.0f, 1.0f, 2.0f, 1.0f, Color32{1, 1, 1, 1});
    // The glyph would be 4 x 2 = 8 wide but the line is only 6 long, so the caps take 3 each and
    // the middle quad collapses at x = 13.
    const float xs[12] = {10, 10, 13, 13, 13, 13, 13, 13, 13, 13, 16, 16};
    for (int32_t v = 0; v < 12; ++v)
    {
        EXPECT_EQ(TorvicArrayAt(m.vertices, v).x, xs[v]) << v;
        EXPECT_LE(TorvicArrayAt(m.vertices, v).y, 3.0f) << "drawn at the lower end's y";
    }

    // Length 0: every fraction along the strip counts as 0.
    index = 0;
    m_Text->DrawUnderline({10, 5, 0}, {10, 5, 0}, index, 1.0f, 1.0f, 2.0f, 1.0f, Color32{1, 1, 1, 1});
    // Dividing by the zero length would give NaN. The last two values are the strip's right edge,
    // which keeps the fraction 1 (511 x 4096 = 2093056) whatever the length.
    const float packed[12] = {0, 511, 511, 0, 0, 511, 511, 0, 0, 511, 2093567, 2093056};
    for (int32_t v = 0; v < 12; ++v)
    {
        EXPECT_EQ(TorvicArrayAt(m.uvs2, v).x, packed[v]) << v;
        EXPECT_TRUE(std::isfinite(TorvicArrayAt(m.vertices, v).x)) << v;
    }
}

TEST_F(QLR_TextVertexWritersTest, HighlightIsOneQuadAtTheGlyphCentre)
{
    m_Text->color32.a = 60;
    int32_t index = 12;
    m_Text->DrawHighlight({1, 2, 3}, {5, 6, 7}, index, Color32{40, 50, 60, 255});
    EXPECT_EQ(index, 16);
    QLR_MeshInfo& m = Buffers(0);
    EXPECT_EQ(TorvicArrayLength(m.vertices), 16) << "grown to the quads needed";
    // The two corners passed in keep their z of 3 and 7, while the two derived from them lie at z
    // 0.
    const std::vector<std::vector<float>> positions{{1, 2, 3}, {1, 6, 0}, {5, 6, 7}, {5, 2, 0}};
    for (int32_t v = 0; v < 4; ++v)
    {
        SCOPED_TRACE(v);
        EXPECT_EQ(Floats(TorvicArrayAt(m.vertices, 12 + v)), positions[static_cast<size_t>(v)]);
        // All four vertices share one atlas point, the middle of the glyph: (2 + 4 / 2) / 8 = 0.5
        // and 1 - (1 + 1 / 2) / 4 = 0.625. The quad therefore has one even value over its whole
        // area.
        EXPECT_EQ(Floats(TorvicArrayAt(m.uvs0, 12 + v)), (std::vector<float>{0.5f, 0.625f}));
        EXPECT_EQ(Floats(TorvicArrayAt(m.uvs2, 12 + v)), (std::vector<float>{0, 1}));
        EXPECT_EQ(Bytes(TorvicArrayAt(m.colors32, 12 + v)), (std::vector<int>{40, 50, 60, 60}));
    }
}

TEST_F(QLR_TextVertexWritersTest, DecorationsGrowEntryZeroUpToItsCapOnly)
{
    // An underline needs 12 vertices and a highlight 4. Ending exactly at the limit is allowed;
    // one quad further, the call draws nothing and leaves the index as it was. The first row needs
    // 8 + 12 = 20 vertices where the buffer has 16.
    const struct
    {
        const char* name;
        bool underline;
        int32_t index;
        int32_t advanced;
    } cases[] = {
        {"underline grows", true, 8, 20},
        {"underline that ends at the cap", true, kMaxMeshQuads * 4 - 12, kMaxMeshQuads * 4},
        {"underline past the cap", true, kMaxMeshQuads * 4 - 8, kMaxMeshQuads * 4 - 8},
        {"highlight that ends at the cap", false, kMaxMeshQuads * 4 - 4, kMaxMeshQuads * 4},
        {"highlight past the cap", false, kMaxMeshQuads * 4, kMaxMeshQuads * 4},
    };
    // The rows share entry 0 and so keep earlier growth: the small underline has to come first,
    // while the buffer still has its initial length.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        int32_t index = c.index;
        if (c.underline)
            m_Text->DrawUnderline({0, 0, 0}, {30, 0, 0}, index, 1.0f, 1.0f, 1.0f, 1.0f, Color32{});
        else
            m_Text->DrawHighlight({0, 0, 0}, {30, 5, 0}, index, Color32{});
        EXPECT_EQ(index, c.advanced);
        // Vertices up to the returned index must exist, because the caller continues writing or
        // counting from there.
        EXPECT_GE(TorvicArrayLength(Buffers(0).vertices), index);
        EXPECT_LE(TorvicArrayLength(Buffers(0).vertices), kMaxMeshQuads * 4);
    }
}

TEST_F(QLR_TextVertexWritersTest, DecorationsWithoutAnUnderscoreGlyphWarnAndDrawNothing)
{
    m_Text->underlineElement = nullptr;
    // Two warnings are one from each call, as both decorations sample the underscore glyph.
    const struct
    {
        bool suppress;
        size_t warnings;
    } cases[] = {{false, 2}, {true, 0}};
    for (const auto& c : cases)
    {
        Settings()->m_suppressWarnings = c.suppress;
        // A new capture for each row keeps the warnings of the first row out of the count for the
        // second.
        LogCapture log;
        int32_t index = 4;
        m_Text->DrawUnderline({0, 0, 0}, {30, 0, 0}, index, 1.0f, 1.0f, 1.0f, 1.0f, Color32{});
        m_Text->DrawHighlight({0, 0, 0}, {30, 5, 0}, index, Color32{});
        EXPECT_EQ(index, 4);
        EXPECT_EQ(log.CountMessage("The font asset has no underscore glyph, so underlines, strikethroughs and "
                                   "highlights are not drawn."),
                  c.warnings);
        EXPECT_EQ(TorvicArrayLength(Buffers(0).vertices), 16) << "nothing grown";
    }
}

TEST_F(QLR_TextVertexWritersTest, PackingPutsNineBitsOfEachFractionSideBySide)
{
    // Each fraction is scaled by 511 and truncated, then x is multiplied by 4096 and y added: 0.5
    // gives 255.5, so 255 x 4096 = 1044480. Truncation also keeps 0.999 at 510. The largest
    // result, 2093567, is below 2 to the 24th, so a float holds every packed pair exactly.
    const struct
    {
        float x;
        float y;
        float packed;
    } cases[] = {
        {1.0f, 1.0f, 2093567.0f},   {0.5f, 0.0f, 1044480.0f}, {0.0f, 1.0f, 511.0f},
        {0.999f, 0.0f, 2088960.0f}, {0.0f, 0.0f, 0.0f},       {0.25f, 0.5f, 127.0f * 4096 + 255},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(QLR_Text::PackCoordinates(c.x, c.y), c.packed);
        // The overload with a scale returns the same packed number in x and passes the scale
        // through unchanged in y.
        EXPECT_EQ(Floats(QLR_Text::PackCoordinates(c.x, c.y, 3.0f)), (std::vector<float>{c.packed, 3.0f}));
    }
}

TEST_F(QLR_TextVertexWritersTest, LaidOutTextHoldsTheElementsCharacters)
{
    auto text = [&]
    {
        // The result is dereferenced unchecked, so even the empty cases have to yield a string of
        // length 0 and not null.
        TorvicString* s = m_Text->GetLaidOutText();
        return std::u16string(s->chars, s->chars + s->length);
    };
    Record(0).character = u'a';
    // A private-use character, such as a sprite has, is expected in the text unchanged.
    Record(1).character = 0xE001;
    Record(2).character = u'b';
    // The count decides the length, not the array: the third record holds a letter that must stay
    // out.
    m_Text->characterCount = 2;
    EXPECT_EQ(text(), u"a\uE001");
    m_Text->characterCount = 0;
    EXPECT_EQ(text(), u"");
    // The count is set back to 2 so that the empty result can only come from the missing text
    // info.
    m_Text->textInfo = nullptr;
    m_Text->characterCount = 2;
    EXPECT_EQ(text(), u"");
}
} // namespace QLR_TextVertexWritersTests
