/*
 * Builds UI and 3D texts on the fixture's font and writes their layout results by hand through
 * Lay, without running the layout loop. SetUp readies the inherited text, while CanvasText and
 * WorldText share MakeText, which gives a new text its font, underscore glyph, corners and first
 * material reference. Lay comes after either one, since it writes into that reference and reuses
 * the text's own mesh. New texts and meshes are noted in m_Texts and m_Meshes, which TearDown
 * works through before the base fixture ends.
 */
#include "Managed/Quillo/QuilloLaidOutTextFixture.h"

#include "Managed/Quillo/MaterialReference.h"
#include "Managed/Quillo/QLR_FaceInfo.h"
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QuilloNew.h"

#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <algorithm>

namespace
{
using namespace Managed::Quillo;
namespace Api = Managed::VorunEngine;
using Api::Vector2;
using Api::Vector3;
using Managed::System::Collections::Generic::TorvicNewArrayOf;

// Spaces, tabs, line feeds, zero-width spaces and soft hyphens get a record and a 10-wide box like
// other elements, but do not count as visible.
bool Invisible(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == 0x200B || c == 0x00AD; }
} // namespace

void LaidOutTextTest::SetUp()
{
    // The base goes first because the inherited m_Font and m_Text are used below.
    QuilloTagTest::SetUp();
    Settings();
    // The 8 x 4 size keeps texture coordinates exact in floating point: the underscore at x 2,
    // width 4 spans 2/8 = 0.25 to 6/8 = 0.75.
    Texture2D& atlas = Produce<Texture2D>();
    EXPECT_TRUE(atlas.InitTexture(8, 4, kTexFormatRGBA32, 0));
    m_Font->m_Atlas = WrapperOf<Api::Texture2D>(atlas);
    QLR_FaceInfo* face = m_Font->get_faceInfo();
    face->underlineOffset = -5.0f;
    face->strikethroughOffset = 25.0f;
    m_Underscore = QuilloNew<QLR_TextElement>();
    m_Underscore->x = 2.0f;
    m_Underscore->y = 1.0f;
    m_Underscore->width = 4.0f;
    m_Underscore->height = 1.0f;
    m_Text->underlineElement = m_Underscore;
    m_Text->color32 = Api::Color32{255, 255, 255, 255};
    m_Texts.push_back(m_Text);
}

void LaidOutTextTest::TearDown()
{
    // The records refer to the meshes destroyed next, so they are detached first and no text
    // reaches a dead mesh through them.
    for (QLR_Text* text : m_Texts)
        text->textInfo = nullptr;
    // Ids are kept instead of pointers, so a mesh that is already gone is simply not found and is
    // skipped.
    for (InstanceID id : m_Meshes)
        if (Object* object = LookUpRegistered(id))
            DestroySingleObject(object);
    QuilloTagTest::TearDown();
}

Api::Mesh* LaidOutTextTest::NewMesh()
{
    auto* mesh = reinterpret_cast<Api::Mesh*>(torvic_object_new(TorvicClassOf<Api::Mesh>()));
    // Construct has to run before the id is read, as the id is what TearDown finds the mesh by.
    mesh->Construct();
    m_Meshes.push_back(mesh->GetInstanceID());
    return mesh;
}

TorvicArrayOf<Vector3>* LaidOutTextTest::Corners()
{
    auto* corners = TorvicNewArrayOf<Vector3>(4);
    TorvicArrayAt(corners, 0) = Vector3{-100, -50, 0};
    TorvicArrayAt(corners, 1) = Vector3{-100, 50, 0};
    TorvicArrayAt(corners, 2) = Vector3{100, 50, 0};
    TorvicArrayAt(corners, 3) = Vector3{100, -50, 0};
    return corners;
}

template <class T> T* LaidOutTextTest::MakeText(const char* name)
{
    // The size given here does not survive Awake, which is why it is set a second time below.
    auto* text = reinterpret_cast<T*>(MakeGraphicOf(TorvicClassOf<T>(), name, nullptr, {200, 100}));
    // Awake added what the text draws with: destroyed as the engine destroys the object.
    DestroyAfterTest(text->get_gameObject());
    // A new text took the settings' default size in Awake.
    text->get_rectTransform()->set_sizeDelta(Api::Vector2{200, 100});
    text->fontAsset = m_Font;
    text->underlineElement = m_Underscore;
    text->color32 = Api::Color32{255, 255, 255, 255};
    // Awake made the text's own mesh; the test destroys it.
    m_Meshes.push_back(text->mesh->GetInstanceID());
    // The values are copied into the array the text already holds, so its rectCorners must have
    // room for four.
    for (int32_t k = 0; k < 4; ++k)
        TorvicArrayAt(text->rectCorners, k) = TorvicArrayAt(Corners(), k);
    // Gives the text a material reference for the main font; Lay later stores the visible count in
    // entry 0.
    MaterialReference::AddForFont(m_Font->material, m_Font, text->materialReferences,
                                  text->materialReferenceIndexLookup);
    m_Texts.push_back(text);
    return text;
}

QLR_CanvasText* LaidOutTextTest::CanvasText() { return MakeText<QLR_CanvasText>("Canvas Text"); }

QLR_WorldText* LaidOutTextTest::WorldText() { return MakeText<QLR_WorldText>("World Text"); }

// Expects at least one line and one material. Elements are numbered through all lines by k, while
// x starts again at 0 on each line. For "A b" the boxes start at 0, 10 and 20, the line has one
// space and two visible elements, and its maxAdvance is 30.
void LaidOutTextTest::Lay(QLR_Text* text, const std::vector<std::u16string>& lines, int32_t materials)
{
    int32_t count = 0;
    for (const std::u16string& line : lines)
        count += static_cast<int32_t>(line.size());
    auto* info = QuilloNew<QLR_TextInfo>();
    info->textComponent = text;
    // One record more than there are elements, and likewise one more line below, so reading just
    // past the end of the layout stays inside the array.
    info->characterInfo = TorvicNewArrayOf<QLR_CharacterInfo>(count + 1);
    info->lineInfo = TorvicNewArrayOf<QLR_LineInfo>(static_cast<int32_t>(lines.size()) + 1);
    info->pageInfo = TorvicNewArrayOf<QLR_PageInfo>(1);
    info->wordInfo = TorvicNewArrayOf<QLR_WordInfo>(1);
    info->linkInfo = TorvicNewArrayOf<QLR_LinkInfo>(0);
    info->meshInfo = TorvicNewArrayOf<QLR_MeshInfo>(materials);
    info->materialCount = materials;
    text->textInfo = info;

    int32_t k = 0;
    int32_t visible = 0;
    float right = 0.0f;
    for (size_t l = 0; l < lines.size(); ++l)
    {
        const float b = -100.0f * static_cast<float>(l);
        QLR_LineInfo& line = TorvicArrayAt(info->lineInfo, static_cast<int32_t>(l));
        line.firstCharacterIndex = k;
        line.firstVisibleCharacterIndex = k;
        line.lastVisibleCharacterIndex = k;
        for (size_t j = 0; j < lines[l].size(); ++j, ++k)
        {
            const char16_t c = lines[l][j];
            const float x = 10.0f * static_cast<float>(j);
            QLR_CharacterInfo& r = TorvicArrayAt(info->characterInfo, k);
            r.character = c;
            r.index = k;
            r.elementType = 0;
            r.fontAsset = m_Font;
            r.material = m_Font->material;
            r.pointSize = 90.0f;
            r.lineNumber = static_cast<int32_t>(l);
            r.scale = 1.0f;
            r.aspectRatio = 0.1f;
            r.isVisible = !Invisible(c);
            r.bottomLeft = Vector3{x, b - 20, 0};
            r.topLeft = Vector3{x, b + 80, 0};
            r.topRight = Vector3{x + 10, b + 80, 0};
            r.bottomRight = Vector3{x + 10, b - 20, 0};
            r.vertexBottomLeft.position = r.bottomLeft;
            r.vertexTopLeft.position = r.topLeft;
            r.vertexTopRight.position = r.topRight;
            r.vertexBottomRight.position = r.bottomRight;
            r.origin = x;
            r.xAdvance = x + 10;
            r.ascender = b + 80;
            r.baseLine = b;
            r.descender = b - 20;
            r.color = r.underlineColor = r.strikethroughColor = Api::Color32{255, 255, 255, 255};
            r.highlightColor = Api::Color32{255, 255, 0, 64};
            // Only spaces and tabs count here; a line feed or zero-width space is invisible
            // without being a space.
            if (c == u' ' || c == u'\t')
                ++line.spaceCount;
            if (r.isVisible)
            {
                ++visible;
                ++line.visibleCharacterCount;
                // Trailing white space leaves these two alone: "ab " ends with a last visible
                // index of 1 and a maxAdvance of 20, though its last character index is 2.
                line.lastVisibleCharacterIndex = k;
                line.maxAdvance = x + 10;
            }
        }
        // k already stands at the next line's first element. An empty line therefore gets a last
        // index one below its first, and a count of 0.
        line.lastCharacterIndex = k - 1;
        line.characterCount = k - line.firstCharacterIndex;
        line.ascender = b + 80;
        line.baseline = b;
        line.descender = b - 20;
        line.width = 170.0f;
        line.alignment = text->alignment;
        line.lineExtents.min = Vector2{0, b - 20};
        line.lineExtents.max = Vector2{line.maxAdvance, b + 80};
        right = std::max(right, line.maxAdvance);
    }
    // The descender of the last line: two lines give -100 - 20 = -120.
    const float bottom = -100.0f * static_cast<float>(lines.size() - 1) - 20.0f;
    TorvicArrayAt(info->pageInfo, 0) = QLR_PageInfo{0, count - 1, 80.0f, bottom};
    text->characterCount = count;
    text->lineNumber = static_cast<int32_t>(lines.size()) - 1;
    text->maxAscender = 80.0f;
    text->maxCapHeight = 70.0f;
    text->maxVisibleDescender = bottom;
    text->meshExtents.min = Vector2{0, bottom};
    text->meshExtents.max = Vector2{right, 80};
    text->pageNumber = 0;
    text->pageIndex = 0;
    // All visible elements are booked on the first material, even when more buffers are asked for.
    TorvicArrayAt(text->materialReferences, 0).referenceCount = visible;
    // Buffer 0 draws into the text's own mesh if it has one; the others get new meshes. Each is
    // sized for the full count, so a test may move any element to any material.
    for (int32_t m = 0; m < materials; ++m)
        TorvicArrayAt(info->meshInfo, m).Construct(m == 0 && text->mesh != nullptr ? text->mesh : NewMesh(), count);
}
