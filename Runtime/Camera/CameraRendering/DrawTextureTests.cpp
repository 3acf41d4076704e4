/*
 * Draws GUI textures with a two-pass test shader and reads back what was submitted: vertices and
 * indices from the recording vertex buffer, rectangle, border and corner values from the
 * material's property sheet. Set-up makes the pass context, then the shader, then the material
 * that uses it, and teardown destroys the last three in reverse. The pixel-snapping test needs no
 * device; it changes the GUI matrix, which is shared state, and puts identity back at the end.
 */
#include "Runtime/Camera/DrawTexture.h"

#include "Runtime/Camera/CameraRendering/CameraRenderingTestFixture.h"
#include "Runtime/Camera/GUIPixelSnapping.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Material/MaterialTestSupport.h"
#include "Runtime/Shaders/Material/SharedMaterialData.h"
#include "Runtime/Shaders/ShaderAsset/ShaderTestBuilders.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <cstring>
#include <string>

namespace
{
using namespace ShaderTest;

// Has to match the drawn vertex byte for byte, as VertexAt copies raw memory into it: 12 bytes of
// position, 4 of colour and 8 of texture coordinates make the stride of 24.
struct Vertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};

// The number of passes is a parameter because DrawTexture checks its pass argument against it.
// With the fixture's two, passes 0 and 1 are valid, 3 is refused and -1 draws both.
SerializedShader GUIShader(const char* name, int32_t passes)
{
    SerializedSubShader sub;
    for (int32_t i = 0; i < passes; ++i)
        sub.m_Passes.push_back(NormalPass("GUI", nullptr));
    SerializedShader parsed = ShaderOf(name, {sub});
    parsed.m_PropInfo.m_Props = {MaterialTestData::Property("_MainTex", kSerializedPropertyTexture, 0)};
    parsed.m_PropInfo.m_Props[0].m_DefTexture.m_TexDim = 2;
    return parsed;
}

class DrawTextureTest : public CameraRenderingTest
{
  protected:
    void SetUp() override
    {
        CameraRenderingTest::SetUp();
        CreateGlobalShaderPassContext();
        m_Shader = BuildShader(GUIShader("Test/GUI", 2));
        m_Material = Material::CreateMaterial(m_Shader, Material::kHideAndDontSave);
        m_Texture = &Produce<Texture2D>();
        ASSERT_TRUE(m_Texture->InitTexture(64, 64, kTexFormatRGBA32, 0, 1, -1, 0));
        // The tests decode the vertices after the draw, so the recorder has to keep their bytes.
        m_Device->GetRecordingDynamicVBO().SetKeepDrawnBytes(true);
    }
    void TearDown() override
    {
        DestroySingleObject(m_Material);
        DestroyShader(m_Shader);
        DestroyGlobalShaderPassContext();
        CameraRenderingTest::TearDown();
    }

    const RecordingDynamicVBO::DrawnChunk& Drawn(size_t index = 0)
    {
        return m_Device->GetRecordingDynamicVBO().drawn.at(index);
    }
    static Vertex VertexAt(const RecordingDynamicVBO::DrawnChunk& chunk, size_t index)
    {
        // Copied rather than cast, because the byte buffer promises no alignment for Vertex.
        Vertex vertex;
        std::memcpy(&vertex, chunk.vertexBytes.data() + index * sizeof(Vertex), sizeof(Vertex));
        return vertex;
    }
    // Reads a float array back from the material's shared sheet. A property that was never set
    // gives an empty vector, so the comparison fails instead of reading at a negative index.
    std::vector<float> Array(const char* name)
    {
        const ShaderPropertySheet& sheet = m_Material->PeekSharedMaterialData()->properties;
        const int32_t index = sheet.FindFloat(FastPropertyName(name));
        if (index < 0)
            return {};
        const auto* values = reinterpret_cast<const float*>(sheet.GetValueBytes(index));
        return std::vector<float>(values, values + sheet.GetArraySize(index));
    }

    Shader* m_Shader = nullptr;
    Material* m_Material = nullptr;
    Texture2D* m_Texture = nullptr;
};

TEST(GUIPixelSnappingTest, RectsAndPointsSnapThroughTheGUIMatrix)
{
    // Edges are rounded, not sizes: left 10.4 goes to 10 and right 110.6 to 111, which makes the
    // width 101 although 100.2 alone would round to 100. Likewise 20.6 goes to 21 and 71.1 to 71,
    // a height of 50.
    EXPECT_EQ(SnapRectToPixels(Rectf(10.4f, 20.6f, 100.2f, 50.5f)), Rectf(10.0f, 21.0f, 101.0f, 50.0f));
    EXPECT_EQ(SnapPointToPixel(Vector2f(1.5f, -0.6f)), Vector2f(2.0f, -1.0f));
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2.0f, 2.0f, 1.0f));
    Matrix4x4f inverse;
    inverse.SetScale(Vector3f(0.5f, 0.5f, 1.0f));
    SetGUIMatrix(scale, inverse);
    // Corners (2.4, 2.4) and (6.6, 6.6) on screen snap to 2 and 7, half of that in GUI space.
    EXPECT_EQ(SnapRectToPixels(Rectf(1.2f, 1.2f, 2.1f, 2.1f)), Rectf(1.0f, 1.0f, 2.5f, 2.5f));
    // On screen the point is (2.4, 0.4), which snaps to (2, 0) and halves to (1, 0).
    EXPECT_EQ(SnapPointToPixel(Vector2f(1.2f, 0.2f)), Vector2f(1.0f, 0.0f));
    // Without this, later tests in the same process would snap through the scaled matrix.
    SetGUIMatrix(Matrix4x4f::identity, Matrix4x4f::identity);
}

TEST_F(DrawTextureTest, APlainQuadCoversTheSnappedRectangle)
{
    DrawTexture(Rectf(10.4f, 20.6f, 100.2f, 50.5f), m_Texture, ColorRGBA32(1, 2, 3, 4), m_Material, 0);
    ASSERT_EQ(m_Device->GetRecordingDynamicVBO().drawn.size(), 1u);
    const RecordingDynamicVBO::DrawnChunk& chunk = Drawn();
    EXPECT_EQ(chunk.vertexStride, 24u);
    ASSERT_EQ(chunk.vertexCount, 4u);
    // Two triangles that share the edge between vertices 1 and 2.
    EXPECT_EQ(chunk.indices, (std::vector<uint16_t>{0, 2, 1, 1, 2, 3}));
    // Each row holds x, y, u and v. The vertices start at the bottom edge, 21 + 50 = 71, so v
    // grows while y falls.
    const float expected[4][4] = {{10, 71, 0, 0}, {111, 71, 1, 0}, {10, 21, 0, 1}, {111, 21, 1, 1}};
    for (size_t i = 0; i < 4; ++i)
    {
        const Vertex vertex = VertexAt(chunk, i);
        EXPECT_EQ(vertex.x, expected[i][0]) << i;
        EXPECT_EQ(vertex.y, expected[i][1]) << i;
        EXPECT_EQ(vertex.z, 0.0f);
        EXPECT_NEAR(vertex.u, expected[i][2], 1e-6f) << i;
        EXPECT_NEAR(vertex.v, expected[i][3], 1e-6f) << i;
        EXPECT_EQ(vertex.color.a, 4);
    }
    EXPECT_EQ(Array("_Rect"), (std::vector<float>{10, 21, 101, 50}));
    // Without borders the widths sent are the full snapped width and height, 101 and 50.
    EXPECT_EQ(Array("_BorderWidths"), (std::vector<float>{101, 50, 101, 50}));
    EXPECT_EQ(Array("_CornerRadiuses"), (std::vector<float>{0, 0, 0, 0}));
}

TEST_F(DrawTextureTest, BordersMakeANineSliceGrid)
{
    DrawTexture(Rectf(0.0f, 0.0f, 100.0f, 80.0f), m_Texture, 4, 4, 4, 4, ColorRGBA32(255, 255, 255, 255), m_Material,
                1.0f, -1);
    // Pass -1 draws both passes.
    ASSERT_EQ(m_Device->GetRecordingDynamicVBO().drawn.size(), 2u);
    const RecordingDynamicVBO::DrawnChunk& chunk = Drawn();
    ASSERT_EQ(chunk.vertexCount, 16u);
    // Nine cells of two triangles each: 9 * 6 = 54 indices.
    ASSERT_EQ(chunk.indices.size(), 54u);
    const float columns[4] = {0, 4, 96, 100};
    const float rows[4] = {80, 76, 4, 0};
    // The borders are 4 units on both sides of the mapping: 4 pixels of the rectangle show 4 of
    // the 64 texels, and the middle stretches.
    const float uvs[4] = {0.0f, 4.0f / 64.0f, 60.0f / 64.0f, 1.0f};
    for (size_t row = 0; row < 4; ++row)
    {
        for (size_t column = 0; column < 4; ++column)
        {
            const Vertex vertex = VertexAt(chunk, 4 * row + column);
            EXPECT_EQ(vertex.x, columns[column]);
            EXPECT_EQ(vertex.y, rows[row]);
            EXPECT_NEAR(vertex.u, uvs[column], 1e-6f);
            EXPECT_NEAR(vertex.v, uvs[row], 1e-6f);
        }
    }
    // The middle cell (k = 5).
    EXPECT_EQ(std::vector<uint16_t>(chunk.indices.begin() + 24, chunk.indices.begin() + 30),
              (std::vector<uint16_t>{5, 9, 6, 6, 9, 10}));
}

TEST_F(DrawTextureTest, CornerRadiiAndBorderWidthsAreClamped)
{
    DrawTextureBorders borders;
    borders.cornerRadii[0] = 100.0f;
    borders.cornerRadii[1] = -3.0f;
    borders.cornerRadii[2] = 4.0f;
    borders.cornerRadii[3] = 10.0f;
    borders.widths[0] = 50.0f;
    borders.widths[1] = 50.0f;
    borders.widths[2] = -1.0f;
    borders.widths[3] = 5.0f;
    DrawTexture(Rectf(0.0f, 0.0f, 40.0f, 20.0f), m_Texture, Rectf(0.0f, 0.0f, 1.0f, 1.0f), borders,
                ColorRGBA32(255, 255, 255, 255), m_Material, 0);
    // 100 comes down to 10, half of the 20-pixel height, -3 goes up to 0, and 4 and 10 fit as they
    // are.
    EXPECT_EQ(Array("_CornerRadiuses"), (std::vector<float>{10, 0, 4, 10}));
    // min(width, w - r0), min(height, h - r1), ...
    EXPECT_EQ(Array("_BorderWidths"), (std::vector<float>{30, 20, 0, 5}));
}

TEST_F(DrawTextureTest, ANullTextureOrABadPassIsReported)
{
    {
        LogCapture log;
        DrawTexture(Rectf(0.0f, 0.0f, 10.0f, 10.0f), nullptr, ColorRGBA32(255, 255, 255, 255), m_Material, 0);
        EXPECT_EQ(log.CountMessage("DrawGUITexture: texture is null"), 1u);
    }
    EXPECT_EQ(m_Device->GetRecordingDynamicVBO().drawnCount, 0u);
    // The message below quotes the material's name.
    m_Material->SetName("Panel");
    {
        LogCapture log;
        DrawTexture(Rectf(0.0f, 0.0f, 10.0f, 10.0f), m_Texture, ColorRGBA32(255, 255, 255, 255), m_Material, 3);
        EXPECT_EQ(log.CountMessage("Invalid pass number (3) for Graphics.DrawTexture. Material=Panel, npasses=2"), 1u);
    }
    EXPECT_EQ(m_Device->GetRecordingDynamicVBO().drawnCount, 0u);
    // A valid pass draws with the same texture and material, so the refusal above came from the
    // pass number.
    DrawTexture(Rectf(0.0f, 0.0f, 10.0f, 10.0f), m_Texture, ColorRGBA32(255, 255, 255, 255), m_Material, 1);
    EXPECT_EQ(m_Device->GetRecordingDynamicVBO().drawnCount, 1u);
}
} // namespace
