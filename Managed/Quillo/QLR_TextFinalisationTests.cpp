// The frame of the placement after layout on hand-written layout records: the empty text, the
// container's counts, the upload gate, the main and child meshes with their canvas renderers,
// quad order and the canvas's shader channels.
#include "Managed/EngineApi/ui/UIModuleCanvas.h"
#include "Managed/EngineApi/ui/UIModuleCanvasRenderer.h"
#include "Managed/Quillo/QLR_ChildMeshUI.h"
#include "Managed/Quillo/QLR_MaterialManager.h"
#include "Managed/Quillo/QuilloLaidOutTextFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace QLR_TextFinalisationTests
{
using namespace Managed::Quillo;
namespace Api = Managed::VorunEngine;
using Api::Vector3;

// Picks out the x of chosen vertices, so a test can compare several corners as one list.
std::vector<float> Xs(TorvicArrayOf<Vector3>* vertices, std::vector<int32_t> indices)
{
    std::vector<float> xs;
    for (int32_t i : indices)
        xs.push_back(TorvicArrayAt(vertices, i).x);
    return xs;
}

// Gives the tests a canvas text on engine components, with the material manager ready before that
// text is made.
class QLR_TextFinalisationTest : public LaidOutTextTest
{
  protected:
    void SetUp() override
    {
        LaidOutTextTest::SetUp();
        UseEngineComponents();
        QLR_MaterialManager::EnsureInitialized();
        m_Ui = CanvasText();
    }
    void TearDown() override
    {
        // The masking materials are static and would otherwise carry over into the next test, so
        // they are cleared before the base fixture is taken down.
        QLR_MaterialManager::s_MaskingMaterials->Clear();
        LaidOutTextTest::TearDown();
    }
    // Makes a child mesh for the given material index, using the test font and its material. Its
    // game object is registered for destruction after the test.
    QLR_ChildMeshUI* Child(int32_t index)
    {
        MaterialReference reference{};
        reference.index = index;
        reference.fontAsset = m_Font;
        reference.material = m_Font->material;
        QLR_ChildMeshUI* child = QLR_ChildMeshUI::AddChildMeshUI(m_Ui, reference);
        DestroyAfterTest(child->get_gameObject());
        return child;
    }
    // The x of the mesh's first vertex: the buffers' sizing left the mesh at the origin.
    static float FirstX(Api::Mesh* mesh) { return TorvicArrayAt(mesh->get_vertices(), 0).x; }

    QLR_CanvasText* m_Ui = nullptr;
};

// The line count of 7 and the vertex at x = 1 are markers: both must survive the run, and the mesh
// must still be at the origin. Only the character wrapping flag is reset.
TEST_F(QLR_TextFinalisationTest, AnEmptyTextRewritesNoCountsAndTouchesNoBuffer)
{
    Lay(m_Ui, {u"ab"});
    m_Ui->characterCount = 0;
    m_Ui->characterWrapping = true;
    m_Ui->textInfo->lineCount = 7;
    TorvicArrayAt(Buffers(m_Ui, 0).vertices, 0) = Vector3{1, 2, 3};
    m_Ui->RunGenerationPhase2();
    EXPECT_FALSE(m_Ui->characterWrapping);
    EXPECT_EQ(m_Ui->textInfo->lineCount, 7);
    EXPECT_EQ(TorvicArrayAt(Buffers(m_Ui, 0).vertices, 0).x, 1.0f);
    EXPECT_EQ(FirstX(m_Ui->mesh), 0.0f);
}

TEST_F(QLR_TextFinalisationTest, CountsAreWrittenWhetherOrNotTheTextDraws)
{
    const struct
    {
        const char* name;
        int32_t renderFlags;
        bool enabled;
        bool uploaded;
    } cases[] = {
        {"drawn", 255, true, true},
        {"not drawn", 0, true, false},
        {"inactive", 255, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        QLR_CanvasText* text = CanvasText();
        text->set_enabled(c.enabled);
        text->renderFlags = c.renderFlags;
        // Seven characters with the line break, on two lines, with the three words ab, cd and e.
        Lay(text, {u"ab cd\n", u"e"});
        // Record 3 is the c; as a sprite it makes the expected sprite count 1.
        Record(text, 3).elementType = 1;
        // The page number counts from 0, so 2 gives the expected page count of 3.
        text->pageNumber = 2;
        text->RunGenerationPhase2();
        const QLR_TextInfo* info = text->textInfo;
        EXPECT_EQ(std::vector<int32_t>(
                      {info->characterCount, info->spriteCount, info->lineCount, info->wordCount, info->pageCount}),
                  std::vector<int32_t>({7, 1, 2, 3, 3}));
        // The first character's left edge is at -100, so a first x of 0 shows that the mesh was
        // never written.
        EXPECT_EQ(FirstX(text->mesh), c.uploaded ? -100.0f : 0.0f);
        EXPECT_EQ(RendererOf(text).GetMeshData() != nullptr, c.uploaded);
    }
}

// Sorting order 1 reverses the quads: c at -80 comes first and a at -100 last. The underline's
// vertices still follow from index 12 and run from -100 to -70 across the three characters, each
// 10 wide.
TEST_F(QLR_TextFinalisationTest, ReversedQuadsLeaveTheDecorationsBehindThem)
{
    Lay(m_Ui, {u"abc"});
    for (int32_t k = 0; k < 3; ++k)
        Record(m_Ui, k).style = 4;
    // Without padding the quad corners lie exactly on the character edges, which keeps the
    // expected numbers round.
    m_Ui->padding = 0;
    m_Ui->sortingOrder = 1;
    m_Ui->RunGenerationPhase2();
    TorvicArrayOf<Vector3>* uploaded = m_Ui->mesh->get_vertices();
    // The bottom-left corners of the three quads, then the underline strip's first and last ends.
    EXPECT_EQ(Xs(uploaded, {0, 4, 8, 13, 22}), std::vector<float>({-80, -90, -100, -100, -70}));
}

TEST_F(QLR_TextFinalisationTest, ChildMeshesTakeTheirMaterialsBuffersAndTheMainColour)
{
    Lay(m_Ui, {u"abc"}, 3);
    // Spreads the characters over three materials: a stays with the main mesh, b goes to the child
    // at index 1, and c to a material that has no child.
    Record(m_Ui, 1).materialReferenceIndex = 1;
    Record(m_Ui, 2).materialReferenceIndex = 2;
    m_Ui->textInfo->materialCount = 3;
    m_Ui->subTextObjects = Managed::System::Collections::Generic::TorvicNewArrayOf<QLR_ChildMeshUI*>(4);
    QLR_ChildMeshUI* first = Child(1);
    TorvicArrayAt(m_Ui->subTextObjects, 1) = first;
    // No child object for material 2: it is skipped.
    const Api::Color tint{0.5f, 0.25f, 1, 1};
    // Set on the main renderer only; finding the same colour on the child's renderer below shows
    // that the run copies it.
    m_Ui->get_canvasRenderer()->SetColor(tint);
    m_Ui->RunGenerationPhase2();

    Api::Mesh* mesh = first->get_mesh();
    ASSERT_EQ(TorvicArrayLength(mesh->get_vertices()), TorvicArrayLength(Buffers(m_Ui, 1).vertices));
    EXPECT_EQ(FirstX(mesh), -90.0f);
    // Unused vertices of a child's buffers sit at the origin.
    EXPECT_EQ(TorvicArrayAt(Buffers(m_Ui, 1).vertices, 4).x, 0.0f);
    EXPECT_EQ(RendererOf(first).GetMeshData() != nullptr, true);
    const Api::Color colour = first->get_canvasRenderer()->GetColor();
    EXPECT_EQ(std::vector<float>({colour.r, colour.g, colour.b, colour.a}), std::vector<float>({0.5f, 0.25f, 1, 1}));
    // The buffers of material 2 are filled although there is no child to upload them, so c is
    // found at -80.
    EXPECT_EQ(TorvicArrayAt(Buffers(m_Ui, 2).vertices, 0).x, -80.0f);
}

// The run adds the bits of 25 (16 + 8 + 1) to what the canvas already has and removes none: 2
// becomes 27, and 31, which already contains them, stays 31.
TEST_F(QLR_TextFinalisationTest, TheCanvasGainsTheTextsShaderChannels)
{
    using Channels = Api::AdditionalCanvasShaderChannels;
    const struct
    {
        int32_t before;
        int32_t after;
    } cases[] = {{0, 25}, {1, 25}, {2, 27}, {25, 25}, {31, 31}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.before);
        Lay(m_Ui, {u"a"});
        m_Ui->get_canvas()->set_additionalShaderChannels(static_cast<Channels>(c.before));
        m_Ui->RunGenerationPhase2();
        EXPECT_EQ(static_cast<int32_t>(m_Ui->get_canvas()->get_additionalShaderChannels()), c.after);
    }
}

TEST_F(QLR_TextFinalisationTest, VolumetricDecorationsFollowTheBoxes)
{
    QLR_WorldText* world = WorldText();
    // Nothing is uploaded with these flags, so the results are read from the buffers and not from
    // the mesh.
    world->renderFlags = 0;
    world->volumetric = true;
    world->padding = 0;
    Lay(world, {u"ab"});
    // Built for two characters as boxes, which take eight vertices each where a flat quad takes
    // four.
    Buffers(world, 0).Construct(world->mesh, 2, true);
    Record(world, 0).style = 4;
    Record(world, 1).style = 4;
    world->RunGenerationPhase2();
    const QLR_MeshInfo& buffers = Buffers(world, 0);
    // Two boxes of eight vertices. The underline's vertices lie beyond this count, from index 16.
    EXPECT_EQ(buffers.vertexCount, 16);
    // The strip starts right after the two boxes, whose last vertex is b's back bottom-right.
    EXPECT_EQ(Xs(buffers.vertices, {15, 16, 17, 26}), std::vector<float>({-80, -100, -100, -80}));
}
} // namespace QLR_TextFinalisationTests
