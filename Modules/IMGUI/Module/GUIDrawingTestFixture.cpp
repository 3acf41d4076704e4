/*
 * Builds the surroundings GUI drawing needs and turns the recorded vertex chunks back into
 * rectangles. The suite sets up the object model once, and each test gets its own shaders, font
 * and display state on top. TearDown first drops what refers to engine objects, such as the
 * default font and the render caches, and then destroys the objects. Objects made through the
 * fixture are remembered by instance id, which lets cleanup pass over those already gone.
 */
#include "Modules/IMGUI/Module/GUIDrawingTestFixture.h"

#include "Modules/IMGUI/Module/GUIDrawingTestSupport.h"
#include "Modules/IMGUI/Module/GUITextureDrawing.h"
#include "Modules/TextRendering/Text/Font.h"
#include "Modules/TextRendering/Text/TextGenerationCache.h"
#include "Modules/TextRendering/TextRenderingModule.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/TimeSource.h"
#include "Runtime/Camera/GUIPixelSnapping.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Material/MaterialTestSupport.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderAsset/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderAsset/ShaderTestBuilders.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <cstring>

namespace
{
constexpr const char* kShaderNames[2] = {"Hidden/Internal-GUITextureClip", "Hidden/Internal-GUITextureClipText"};

// The layout Drawn() copies raw vertex bytes into, so field order and size must match what GUI
// drawing writes. Its size also serves to recognise GUI chunks by their stride.
struct GUIVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};

template <typename T> T& ProduceObject(std::vector<InstanceID>& made)
{
    Object* object = Object::Produce(T::GetClassType(), T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
    // The id is kept and not the pointer, because the object may be destroyed before TearDown
    // reaches this entry.
    made.push_back(object->GetInstanceID());
    return *static_cast<T*>(object);
}
} // namespace

void GUIDrawingTest::SetUpTestSuite()
{
    InitializeObjectModel(&RegisterGUIDrawingClasses);
    // The index may already exist from an earlier suite in the same process, so it is built only
    // when absent.
    if (!IsBuiltinParamNameIndexBuilt())
        BuildBuiltinParamNameIndex();
}

void GUIDrawingTest::TearDownTestSuite() { CleanupObjectModel(); }

void GUIDrawingTest::SetUp()
{
    SetTimeSource(&m_Time);
    CreateGlobalShaderPassContext();
    m_Mapper = &ProduceObject<ScriptMapper>(m_Made);
    SetManagerPtrInContext(kScriptMapper, m_Mapper);
    for (int i = 0; i < 2; ++i)
    {
        using namespace ShaderTest;
        // The smallest shader that serves here: one subshader with one pass, plus the _MainTex
        // property.
        SerializedShader parsed = ShaderOf(kShaderNames[i], {SubShaderOf({NormalPass("GUI", nullptr)})});
        parsed.m_PropInfo.m_Props = {MaterialTestData::Property("_MainTex", kSerializedPropertyTexture, 0)};
        parsed.m_PropInfo.m_Props[0].m_DefTexture.m_TexDim = 2;
        m_Shaders[i] = BuildShader(parsed);
        m_Mapper->GetShaders().Add(m_Shaders[i]->GetInstanceID(), EngineString(kShaderNames[i]));
    }
    // Once, after both shaders have been added.
    m_Mapper->GetShaders().RebuildIndex();
    // Drawn() reads positions and colors from the kept bytes, so this must be on before a test
    // draws.
    m_Device->GetRecordingDynamicVBO().SetKeepDrawnBytes(true);
    InitializeBuiltinTextures();
    m_State.emplace(0, m_Shared);
    m_State->clip.BeginOnGUI(m_State->event);
    InitializeTextRenderingModule();
    m_Font = &MakeLetterFont();
    GUIStyle::SetDefaultFont(m_Font->GetInstanceID());
}

void GUIDrawingTest::TearDown()
{
    // Cleared while the font still exists, so the GUI style never names a destroyed default font.
    GUIStyle::SetDefaultFont(0);
    CleanupTextRenderingModule();
    ResetGUIRenderCache();
    CleanupBuiltinTextures();
    // What the caches forget are engine objects: destroyed with all others.
    for (const RuntimeType* type : {Material::GetClassType(), Texture::GetClassType()})
    {
        dynamic_array<Object*> objects(kMemTempAlloc);
        Object::FindObjectsOfType(type, objects, true);
        for (Object* object : objects)
        {
            object->CleanupOnMainThread();
            DestroySingleObject(object);
        }
    }
    SetGUIMatrix(Matrix4x4f::identity, Matrix4x4f::identity);
    m_State.reset();
    // Newest first, so the script mapper, made first, goes last. The lookup skips objects the
    // sweep above has already destroyed.
    for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
    {
        if (Object* object = LookUpRegistered(*it))
            DestroySingleObject(object);
    }
    // Shaders were not entered in m_Made and are destroyed here, after the materials that use
    // them.
    for (Shader* shader : m_Shaders)
        ShaderTest::DestroyShader(shader);
    SetManagerPtrInContext(kScriptMapper, nullptr);
    DestroyGlobalShaderPassContext();
    SetTimeSource(nullptr);
}

TextRendering::Font& GUIDrawingTest::MakeLetterFont()
{
    TextRendering::Font& font = MakeGUILetterFont(u'a', u'z');
    m_Made.push_back(font.GetInstanceID());
    return font;
}

Texture2D& GUIDrawingTest::MakeTexture(int32_t width, int32_t height)
{
    Texture2D& texture = ProduceObject<Texture2D>(m_Made);
    EXPECT_TRUE(texture.InitTexture(width, height, kTexFormatRGBA32, 0, 1, -1, 0));
    return texture;
}

std::vector<DrawnGUIQuad> GUIDrawingTest::Drawn() const
{
    std::vector<DrawnGUIQuad> quads;
    for (const RecordingDynamicVBO::DrawnChunk& chunk : m_Device->GetRecordingDynamicVBO().drawn)
    {
        // The count test also protects the last-vertex offset below, where 0 - 1 would wrap
        // around. Chunks with another stride are not in the GUI vertex format.
        if (chunk.vertexCount == 0 || chunk.vertexStride != sizeof(GUIVertex))
            continue;
        GUIVertex first;
        GUIVertex last;
        std::memcpy(&first, chunk.vertexBytes.data(), sizeof(GUIVertex));
        std::memcpy(&last, chunk.vertexBytes.data() + (chunk.vertexCount - 1) * sizeof(GUIVertex), sizeof(GUIVertex));
        // Quads and grids start at the bottom left and end at the top right.
        quads.push_back({Rectf(first.x, last.y, last.x - first.x, first.y - last.y), first.color, chunk.vertexCount});
    }
    return quads;
}

void GUIDrawingTest::ClearDrawn() { m_Device->GetRecordingDynamicVBO().drawn.clear(); }

GUIContent GUIDrawingTest::Content(const std::u16string& text, int32_t image)
{
    GUIContent content;
    // The tests' texts are ASCII.
    content.text.AssignFromUTF8(std::string(text.begin(), text.end()).c_str());
    content.image = image;
    return content;
}
