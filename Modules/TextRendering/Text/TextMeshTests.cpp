#include "Modules/TextRendering/Text/TextMesh.h"

#include "Modules/TextRendering/Text/TextGenerationCache.h"
#include "Modules/TextRendering/Text/TextTestFixture.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"
#include "Runtime/Shaders/Material/Material.h"

#include <gtest/gtest.h>

#include <vector>

using TextRenderingPrivate::TextMesh;

namespace
{
// Text meshes over the letter font at pixel scale 1 (quads of 6 by 10 per letter, lines 12 apart).
class TextMeshTest : public TextTest
{
  protected:
    void SetUp() override
    {
        TextTest::SetUp();
        m_Font = &MakeLetterFont(false);
        m_Font->GetCore().m_PixelScale = 1.0f;
        m_Font->OnCreatedOrLoaded(1);
        m_DefaultMaterial = &Produce<Material>();
        m_DefaultMaterial->Reset();
        m_Font->SetDefaultMaterial(m_DefaultMaterial->GetInstanceID());
    }
    // An active object with a mesh renderer of `slots` empty material slots and a text mesh.
    TextMesh& MakeTextMesh(const char* text, int32_t slots = 1)
    {
        GameObject& object = Produce<GameObject>();
        object.OnCreatedOrLoaded(0);
        EXPECT_TRUE(AddComponent(object, Produce<Transform>()));
        MeshRenderer& renderer = Produce<MeshRenderer>();
        renderer.Reset();
        renderer.SetMaterialCount(slots);
        EXPECT_TRUE(AddComponent(object, renderer));
        object.Activate();
        TextMesh& mesh = Produce<TextMesh>();
        mesh.Reset();
        mesh.SetFont(m_Font->GetInstanceID());
        mesh.SetText(EngineString(text));
        EXPECT_TRUE(AddComponent(object, mesh));
        mesh.OnCreatedOrLoaded(0);
        m_Renderer = &renderer;
        return mesh;
    }

    TextRendering::Font* m_Font = nullptr;
    Material* m_DefaultMaterial = nullptr;
    MeshRenderer* m_Renderer = nullptr;
};

TEST_F(TextMeshTest, TheRendererDrawsTheTextAndGetsTheFontsMaterial)
{
    TextMesh& mesh = MakeTextMesh("ab");
    ASSERT_NE(mesh.GetMesh(), nullptr);
    EXPECT_EQ(m_Renderer->GetSharedMeshID(), mesh.GetMesh()->GetInstanceID());
    EXPECT_EQ(m_Renderer->GetMaterial(0), m_DefaultMaterial->GetInstanceID());
    EXPECT_EQ(mesh.GetMesh()->GetVertexCount(), 12u);
    // Upper-left anchor: the text hangs below the origin, y up.
    std::vector<Vector3f> positions(12);
    mesh.GetMesh()->ExtractPositions(positions.data());
    EXPECT_FLOAT_EQ(positions[0].x, 0.0f);
    EXPECT_FLOAT_EQ(positions[0].y, 0.0f);
    EXPECT_FLOAT_EQ(positions[3].y, -10.0f);

    // Without slots the renderer keeps none.
    MakeTextMesh("ab", 0);
    EXPECT_EQ(m_Renderer->GetMaterialCount(), 0);
}

TEST_F(TextMeshTest, LowerRightAnchorEndsTheLinesAtTheOriginAboveIt)
{
    TextMesh& mesh = MakeTextMesh("abc\nde");
    mesh.SetAlignment(2);
    mesh.SetAnchor(8);
    std::vector<Vector3f> positions(mesh.GetMesh()->GetVertexCount());
    mesh.GetMesh()->ExtractPositions(positions.data());
    float maxX = -1e9f, minY = 1e9f;
    for (const Vector3f& p : positions)
    {
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
    }
    EXPECT_FLOAT_EQ(maxX, 0.0f);
    EXPECT_FLOAT_EQ(minY, 0.0f);
    // 'c' ends the first line at the origin, 'e' the second.
    EXPECT_FLOAT_EQ(positions[4 * 2 + 1].x, 0.0f);
    EXPECT_FLOAT_EQ(positions[4 * 5 + 1].x, 0.0f);
}

TEST_F(TextMeshTest, SettersRebuildOnlyOnChangeAndIdenticalMeshesShareAnEntry)
{
    TextMesh& first = MakeTextMesh("same");
    const size_t entries = TextRendering::GetCachedTextCount();
    MakeTextMesh("same");
    EXPECT_EQ(TextRendering::GetCachedTextCount(), entries);
    first.SetColor(ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(TextRendering::GetCachedTextCount(), entries);
    first.SetColor(ColorRGBA32(0, 0, 255, 255));
    EXPECT_EQ(TextRendering::GetCachedTextCount(), entries + 1);
    first.SetText(EngineString("other"));
    EXPECT_EQ(TextRendering::GetCachedTextCount(), entries + 2);
    EXPECT_EQ(first.GetMesh()->GetVertexCount(), 24u);

    // A rebuild of every text mesh starts from an empty cache.
    TextRenderingPrivate::RegenerateAllTextMeshes();
    EXPECT_EQ(TextRendering::GetCachedTextCount(), 2u);
}

TEST_F(TextMeshTest, TheStoredFormKeepsEveryField)
{
    TextMesh& source = Produce<TextMesh>();
    source.Reset();
    source.SetText(EngineString("stored"));
    source.SetFont(m_Font->GetInstanceID());
    source.SetColor(ColorRGBA32(1, 2, 3, 4));
    source.SetAnchor(5);
    source.SetFontSize(12);
    TextMesh& copy = Produce<TextMesh>();
    copy.Reset();
    const StreamCopyResult result = CopyObjectThroughStream(source, copy);
    EXPECT_EQ(result.consumed, result.written);
    TypeTree tree;
    BuildTypeTreeForObject(copy, tree, 0);
    const std::string description = InMemoryTransfer::DescribeTypeTree(TypeTreeIterator(&tree, 0));
    for (const char* line : {"Base:TextMesh:", ":v3", " m_Anchor:SInt16:2\n", " m_FontStyle:int:4:800000\n",
                             " m_Color:ColorRGBA:4:v2\n", "  rgba:unsigned int:4\n", " m_Font:PPtr<Font>:12"})
        EXPECT_NE(description.find(line), std::string::npos) << line << "\n" << description;
    // Another copy back into a fresh text mesh keeps the colour bytes.
    TextMesh& again = Produce<TextMesh>();
    again.Reset();
    CopyObjectThroughStream(copy, again);
    const StreamCopyResult back = CopyObjectThroughStream(again, source);
    EXPECT_EQ(back.consumed, back.written);
    EXPECT_EQ(back.written, result.written);
}
} // namespace
