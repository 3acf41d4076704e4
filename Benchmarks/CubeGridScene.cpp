/*
 * Composes the JSON description of the grid scene, has it written as a bundle, boots the shell on
 * it, and supplies raw GL ES counterparts of the same cubes. Description joins the settings, the
 * camera and sun, four objects per cube and the shared assets. PlacementOf gives the positions
 * both there and in CubeGridObjectToWorld, so engine and raw draws agree on where each cube
 * stands. The raw mesh and shader texts come from the same sample functions as the bundle's
 * assets. The functions that call GL need a current context.
 */
#include "Benchmarks/CubeGridScene.h"

#include "Classes/VorunAppController.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Tools/DataWriter/SampleSceneMeshes.h"
#include "Tools/DataWriter/SampleSceneShaders.h"
#include "Tools/DataWriter/ShaderDescription.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{
// Its square must equal kCubeGridRenderers: PlacementOf lays out rows of this length, while the
// loops and the check in Boot count to the other constant.
constexpr int kGridSide = 100;
constexpr float kSpacing = 0.9f;
constexpr float kCubeScale = 0.5f;
constexpr const char* kHardShadows =
    R"({"m_Type": 1, "m_Strength": 1, "m_Bias": 0.05, "m_NormalBias": 0.4, "m_NearPlane": 0.2})";

struct Placement
{
    float x, z;
};

// Maps an index to a column (remainder) and a row (quotient), then shifts by half the grid's width
// to centre it on the origin. Here half is 0.5 * 0.9 * 99 = 44.55, so cube 0 stands at (-44.55,
// -44.55) and cube 205, column 5 of row 2, at (-40.05, -42.75).
Placement PlacementOf(int renderer)
{
    const float half = 0.5f * kSpacing * float(kGridSide - 1);
    return {float(renderer % kGridSide) * kSpacing - half, float(renderer / kGridSide) * kSpacing - half};
}

// Six significant digits, so a position read back from the bundle can differ in its last bits from
// the float PlacementOf returned. JSON needs a point as the decimal sign, which snprintf takes
// from the C locale.
std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.6g", value);
    return text;
}

// A rotation about x is the quaternion (sin(a/2), 0, 0, cos(a/2)): 25 degrees gives sin 12.5 =
// 0.2164396 and cos 12.5 = 0.9762960, and 90 degrees gives 0.7071068 twice. A changed angle needs
// both numbers recomputed.
std::string CameraTransform(bool shadows)
{
    // 25 degrees down about x from (0, 20, -60), or straight down from 80.
    return shadows ? R"("m_LocalPosition": {"x": 0, "y": 20, "z": -60},
   "m_LocalRotation": {"x": 0.2164396, "y": 0, "z": 0, "w": 0.9762960})"
                   : R"("m_LocalPosition": {"x": 0, "y": 80, "z": 0},
   "m_LocalRotation": {"x": 0.7071068, "y": 0, "z": 0, "w": 0.7071068})";
}

std::string QualityLevel(bool shadows)
{
    return shadows ? R"({"name": "Bench", "pixelLightCount": 1, "shadows": 1, "shadowResolution": 1,
      "shadowProjection": 1, "shadowCascades": 4, "shadowDistance": 150, "antiAliasing": 0, "vSyncCount": 0})"
                   : R"({"name": "Bench", "pixelLightCount": 1, "shadows": 0, "antiAliasing": 0, "vSyncCount": 0})";
}

std::string Description(const CubeGridOptions& options)
{
    const bool shadows = options.shadows;
    const std::string casts = shadows ? "1" : "0";
    // Ids 1 to 6 are the camera's and the sun's objects. The text ends without a comma, so
    // whatever is appended must bring its own.
    std::string objects = R"(
  {"class": "GameObject", "id": 1, "fields": {"m_Name": "Camera", "m_IsActive": true,
   "m_Component": [{"component": {"ref": 2}}, {"component": {"ref": 3}}]}},
  {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"ref": 1}, )" +
                          CameraTransform(shadows) + R"(}},
  {"class": "Camera", "id": 3, "fields": {"m_GameObject": {"ref": 1}, "m_Enabled": 1, "m_ClearFlags": 2,
   "m_RenderingPath": 1, "m_HDR": false, "m_AllowMSAA": false, "far clip plane": 200}},
  {"class": "GameObject", "id": 4, "fields": {"m_Name": "Sun", "m_IsActive": true,
   "m_Component": [{"component": {"ref": 5}}, {"component": {"ref": 6}}]}},
  {"class": "Transform", "id": 5, "fields": {"m_GameObject": {"ref": 4},
   "m_LocalRotation": {"x": 0.4545195, "y": -0.1227878, "z": 0.2353872, "w": 0.8500562}}},
  {"class": "Light", "id": 6, "fields": {"m_GameObject": {"ref": 4}, "m_Type": 1)" +
                          (shadows ? std::string(R"(, "m_Shadows": )") + kHardShadows : std::string()) + "}}";
    for (int i = 0; i < kCubeGridRenderers; ++i)
    {
        // Four consecutive ids per cube: GameObject, Transform, MeshFilter, MeshRenderer. Cube 0
        // takes 100 to 103 and cube 9999 takes 40096 to 40099. Starting at 100 keeps clear of the
        // camera, the sun and the PreloadData object at 99.
        const int id = 100 + 4 * i;
        const Placement at = PlacementOf(i);
        const std::string ids[4] = {std::to_string(id), std::to_string(id + 1), std::to_string(id + 2),
                                    std::to_string(id + 3)};
        objects += R"(,
  {"class": "GameObject", "id": )" +
                   ids[0] +
                   R"(, "fields": {"m_Name": "Cube", "m_IsActive": true, "m_Component": [{"component": {"ref": )" +
                   ids[1] + R"(}}, {"component": {"ref": )" + ids[2] + R"(}}, {"component": {"ref": )" + ids[3] +
                   R"(}}]}},
  {"class": "Transform", "id": )" +
                   ids[1] + R"(, "fields": {"m_GameObject": {"ref": )" + ids[0] + R"(}, "m_LocalPosition": {"x": )" +
                   Number(at.x) + R"(, "y": 0, "z": )" + Number(at.z) + R"(}, "m_LocalScale": {"x": )" +
                   Number(kCubeScale) + R"(, "y": )" + Number(kCubeScale) + R"(, "z": )" + Number(kCubeScale) +
                   R"(}}},
  {"class": "MeshFilter", "id": )" +
                   ids[2] + R"(, "fields": {"m_GameObject": {"ref": )" + ids[0] +
                   R"(}, "m_Mesh": {"file": "sharedassets0.assets", "ref": 2}}},
  {"class": "MeshRenderer", "id": )" +
                   ids[3] + R"(, "fields": {"m_GameObject": {"ref": )" + ids[0] +
                   R"(}, "m_Enabled": true, "m_CastShadows": )" + casts + R"(, "m_ReceiveShadows": )" + casts + R"(,
   "m_Materials": [{"file": "sharedassets0.assets", "ref": 4}]}})";
    }
    // Begins with a comma because it follows the QualitySettings entry; the empty alternative
    // leaves the managers list valid JSON.
    const std::string graphics = shadows ? R"(,
  {"class": "GraphicsSettings", "fields": {"m_TierSettings_Tier1": {"useCascadedShadowMaps": true},
   "m_TierSettings_Tier2": {"useCascadedShadowMaps": true}, "m_TierSettings_Tier3": {"useCascadedShadowMaps": true}}})"
                                         : "";
    // Scene objects and assets are numbered separately. A reference naming sharedassets0.assets
    // means the mesh 2, shader 3 or material 4 of the assets list, while a bare ref 2 in the scene
    // is the camera's Transform. The cubes' renderers all point at the one material 4, and
    // PreloadData lists all three assets.
    return R"({
"managers": [
  {"class": "PlayerSettings", "fields": {"m_ShowVorunSplashScreen": false}},
  {"class": "BuildSettings", "fields": {"m_GraphicsAPIs": [11]}},
  {"class": "MonoManager", "fields": {"m_AssemblyNames": ["VorunEngine.dll", "VorunEngine.CoreModule.dll"],
                                      "m_AssemblyTypes": [0, 2]}},
  {"class": "QualitySettings", "quality": {"levels": [)" +
           QualityLevel(shadows) + "]}}" + graphics + R"(
],
"scenes": [{"path": "Assets/Scenes/Cubes.vorun", "objects": [)" +
           objects + R"(,
  {"class": "PreloadData", "id": 99, "fields": {"m_Name": "Cube assets",
   "m_Assets": [{"file": "sharedassets0.assets", "ref": 2}, {"file": "sharedassets0.assets", "ref": 3},
                {"file": "sharedassets0.assets", "ref": 4}]}}],
 "assets": [
  {"class": "Mesh", "id": 2, "fields": {"m_Name": "Cube"}, "mesh": )" +
           SampleCubeMeshJson() + R"(},
  {"class": "Shader", "id": 3, "shader": )" +
           SampleLitShaderJson("Sample/Lit Color", false) + R"(},
  {"class": "Material", "id": 4, "fields": {"m_Name": "Cubes", "m_Shader": {"ref": 3}},
   "material": {"colors": {"_Color": [0.86, 0.36, 0.24, 1]}}}]}]
})";
}
} // namespace

std::string WriteCubeGridBundle(const CubeGridOptions& options) { return WriteBenchmarkBundle(Description(options)); }

void RemoveCubeGridBundle(const std::string& bundle) { RemoveBenchmarkBundle(bundle); }

// Column-major, so the translation sits in elements 12 to 14. The inverse undoes the translation
// before the scale, hence its offset is -position / scale: cube 0 at x = -44.55 has 89.1 in
// inverse[12]. Both output arrays must hold 16 floats.
void CubeGridObjectToWorld(int cube, float world[16], float inverse[16])
{
    const Placement at = PlacementOf(cube);
    const float s = kCubeScale, r = 1.0f / kCubeScale;
    const float w[16] = {s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0, at.x, 0, at.z, 1};
    const float i[16] = {r, 0, 0, 0, 0, r, 0, 0, 0, 0, r, 0, -at.x * r, 0, -at.z * r, 1};
    std::copy(w, w + 16, world);
    std::copy(i, i + 16, inverse);
}

CubeGridShell::CubeGridShell() = default;
CubeGridShell::~CubeGridShell() = default;

bool CubeGridShell::Boot(const std::string& bundle, const char* programName)
{
    // 128 x 128 points at scale 2: a 256 x 256 layer.
    if (!m_Shell.Boot(bundle, programName, 128.0f, 128.0f, 2.0f))
        return false;
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(GameObject::GetClassType(), objects, false);
    // Picks the cubes by name, which leaves out "Camera" and "Sun"; the name must match the one
    // Description writes. m_Cubes keeps the order of the search, and nothing here ties a position
    // in it to the index CubeGridObjectToWorld takes.
    for (Object* object : objects)
        if (std::string(static_cast<GameObject*>(object)->GetName()) == "Cube")
            m_Cubes.push_back(static_cast<GameObject*>(object));
    // A partly loaded scene would still draw, only with less work, and its timings would mislead;
    // so any other count fails the boot.
    if (m_Cubes.size() != size_t(kCubeGridRenderers))
    {
        std::fprintf(stderr, "%zu cubes loaded\n", m_Cubes.size());
        return false;
    }
    return true;
}

void CubeGridShell::Terminate() { m_Shell.Terminate(); }

RunLoop& CubeGridShell::Loop() { return m_Shell.Loop(); }
VorunAppController& CubeGridShell::Controller() { return m_Shell.Controller(); }

// Parses the same shader description the bundle embeds. On a parse or collection error the result
// is empty rather than a partial list, so callers can test for emptiness.
std::vector<std::string> SampleLitColorGlslTexts()
{
    rapidjson::Document shader;
    shader.Parse(SampleLitShaderJson("Sample/Lit Color", false).c_str());
    std::vector<std::string> texts;
    std::string error;
    if (shader.HasParseError() || !CollectShaderGlslTexts(shader, texts, error))
        texts.clear();
    return texts;
}

GLuint BuildRawGlslProgram(const std::string& text)
{
    // These locations must match the attribute order RawCubeMesh::Build sets up.
    return BuildRawGlslProgram(text, {{0, "in_POSITION0"}, {1, "in_NORMAL0"}, {2, "in_TEXCOORD0"}});
}

GLuint BuildRawGlslProgram(const std::string& text, std::initializer_list<RawAttributeLocation> attributes)
{
    // The split texts must outlive the loop below, which passes pointers into them to GL.
    const GlslProgramStages stages = SplitGlslProgramStages(EngineString(text.c_str()));
    const GLuint program = glCreateProgram();
    // Compile status is not queried: a stage that failed to compile makes the link fail, and the
    // function then returns 0.
    for (const auto& [type, stage] : {std::pair{GLenum(GL_VERTEX_SHADER), kGlslStageVertex},
                                      std::pair{GLenum(GL_FRAGMENT_SHADER), kGlslStageFragment}})
    {
        const GLuint object = glCreateShader(type);
        const char* source = stages.stages[stage].c_str();
        glShaderSource(object, 1, &source, nullptr);
        glCompileShader(object);
        glAttachShader(program, object);
        // While attached, the shader is only marked for deletion; GL frees it together with the
        // program, so no shader handle needs keeping.
        glDeleteShader(object);
    }
    // Bindings take effect at the next link, so they must come before glLinkProgram.
    for (const RawAttributeLocation& attribute : attributes)
        glBindAttribLocation(program, attribute.location, attribute.name);
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE)
        return program;
    glDeleteProgram(program);
    return 0;
}

// Needs a current context. The caller owns the vertex array and the two buffers; nothing here
// deletes them.
bool RawCubeMesh::Build()
{
    rapidjson::Document mesh;
    mesh.Parse(SampleCubeMeshJson().c_str());
    if (mesh.HasParseError())
        return false;
    std::vector<float> vertices;
    const rapidjson::Value& positions = mesh["vertices"];
    // Eight floats per vertex: three of position, three of normal, two of texture coordinate. The
    // normals and uv arrays are indexed alongside the positions and must be as long.
    for (rapidjson::SizeType v = 0; v < positions.Size(); ++v)
    {
        for (int k = 0; k < 3; ++k)
            vertices.push_back(positions[v][k].GetFloat());
        for (int k = 0; k < 3; ++k)
            vertices.push_back(mesh["normals"][v][k].GetFloat());
        for (int k = 0; k < 2; ++k)
            vertices.push_back(mesh["uv"][v][k].GetFloat());
    }
    std::vector<uint16_t> indices;
    // Indices are narrowed to 16 bits, so the mesh must stay within 65536 vertices; draws have to
    // use GL_UNSIGNED_SHORT.
    for (const rapidjson::Value& index : mesh["subMeshes"][0]["indices"].GetArray())
        indices.push_back(uint16_t(index.GetUint()));
    indexCount = GLsizei(indices.size());
    glGenVertexArrays(1, &vao);
    // Bound before the buffers because the element buffer binding and the attribute pointers are
    // recorded in the bound vertex array.
    glBindVertexArray(vao);
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = 8 * sizeof(float);
    for (GLuint attribute = 0; attribute < 3; ++attribute)
    {
        glEnableVertexAttribArray(attribute);
        // The offsets are 0, 12 and 24 bytes within a 32-byte vertex. One formula covers all three
        // because both attributes ahead of the texture coordinate have three floats; only the last
        // has two.
        glVertexAttribPointer(attribute, attribute == 2 ? 2 : 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(uintptr_t(attribute * 3 * sizeof(float))));
    }
    // Unbound so that later buffer or attribute calls do not change this vertex array. The
    // GL_ARRAY_BUFFER binding is not part of it and stays set.
    glBindVertexArray(0);
    // glGetError also reports an error still pending from earlier calls, so the context should
    // have none on entry.
    return glGetError() == GL_NO_ERROR;
}
