/*
 * Builds the built-in resource objects as JSON text and answers the files that text names.
 * MakeObjects gathers shaders, meshes, textures, the font and the GUI skin into one list, which
 * the first call of GetBuiltinResourceObjects builds and later calls share. Objects refer to one
 * another by local id, and to images and the font by file name, which the loader of
 * BuiltinResourceFileLoader must recognise. An id or file name changed in one place has to change
 * in the others too. The text is joined without JSON escaping.
 */
#include "Tools/DataWriter/BuiltinResources.h"

#include "Tools/DataWriter/BuiltinGUISkin.h"
#include "Tools/DataWriter/BuiltinPrimitiveMeshes.h"
#include "Tools/DataWriter/BuiltinResourceImages.h"
#include "Tools/DataWriter/SampleSceneMeshes.h"
#include "Tools/DataWriter/ShaderDescription.h"

#include <fstream>
#include <iterator>
#include <utility>

namespace
{
// Screen images are sampled once per pixel: no mips, bilinear, clamped.
constexpr const char* kScreenImageSettings = R"("mips": false, "filterMode": 1, "wrap": 1)";
// The cookie is read through its alpha and seen at every size on the lit surfaces.
constexpr const char* kCookieSettings = R"("format": "Alpha8", "mips": true, "filterMode": 1, "wrap": 1)";
// Glyphs are drawn near their size: one level, bilinear, clamped.
constexpr const char* kFontTextureSettings = R"("format": "Alpha8", "mips": false, "filterMode": 1, "wrap": 1)";

// Splices `mesh` in as a raw JSON value, so it must be one complete value. The name goes between
// quotes as it is; a quote or backslash in it would break the text.
std::string MeshObjectJson(int64_t id, const char* name, const std::string& mesh)
{
    return R"({"class": "Mesh", "id": )" + std::to_string(id) + R"(, "fields": {"m_Name": ")" + name +
           R"("}, "mesh": )" + mesh + "}";
}

// Passes on only the image's name, which becomes the file the loader is asked for; the width and
// height of the record do not enter the text.
std::string ImageTexture(int64_t id, const char* name, const BuiltinResourceImage& image, const char* settings)
{
    return TextureObjectJson(id, name, image.name, settings);
}

std::vector<BuiltinResourceObject> MakeObjects()
{
    std::vector<BuiltinResourceObject> objects;
    for (const BuiltinShaderDescription& shader : GetBuiltinShaderDescriptions())
        objects.emplace_back(shader.localID, shader.resourceName,
                             R"({"class": "Shader", "id": )" + std::to_string(shader.localID) + R"(, "shader": )" +
                                 shader.json + "}");
    // An entry carries two names: the table's resource name, "Soft.psd", and the object's own
    // m_Name inside the JSON, "Soft".
    objects.emplace_back(10001, "Soft.psd", ImageTexture(10001, "Soft", kBuiltinSpotCookieImage, kCookieSettings));
    // The default font draws its glyphs into its texture through the font shader.
    objects.emplace_back(
        10100, "Arial.ttf",
        R"({"class": "Material", "id": 10100, "fields": {"m_Name": "Font Material", "m_Shader": )"
        R"({"ref": 10101}, "m_SavedProperties": {"m_TexEnvs": [{"first": "_MainTex", "second": )"
        R"({"m_Texture": {"ref": 10103}, "m_Scale": {"x": 1, "y": 1}, "m_Offset": {"x": 0, "y": 0}}}]}}})");
    // The literal stops inside the open quote of "file", so the path appended next lands within
    // the string and the closing literal ends the string, the font member and the object.
    std::string font = R"({"class": "Font", "id": 10102, "fields": {"m_Name": "Arial", "m_FontSize": 16, )"
                       R"("m_DefaultMaterial": {"ref": 10100}, "m_Texture": {"ref": 10103}}, "font": {"file": ")";
    font.append(kBuiltinDefaultFontFile).append(R"("}})");
    objects.emplace_back(10102, "Arial.ttf", std::move(font));
    objects.emplace_back(10103, "Arial.ttf",
                         ImageTexture(10103, "Font Texture", kBuiltinFontTextureImage, kFontTextureSettings));
    // These four are built once because each serves two table entries, for example the sphere at
    // both 10207 and 10200.
    const std::string sphere = BuiltinSphereMeshJson();
    const std::string cylinder = BuiltinCylinderMeshJson();
    const std::string capsule = BuiltinCapsuleMeshJson();
    const std::string plane = BuiltinPlaneMeshJson();
    const struct
    {
        int64_t id;
        const char* resource;
        const char* name;
        const std::string mesh;
    } meshes[] = {
        {10202, "Cube.fbx", "Cube", SampleCubeMeshJson()},
        {10206, "New-Cylinder.fbx", "New-Cylinder", cylinder},
        {10207, "New-Sphere.fbx", "New-Sphere", sphere},
        {10208, "New-Capsule.fbx", "New-Capsule", capsule},
        {10209, "New-Plane.fbx", "New-Plane", plane},
        {10210, "Quad.fbx", "Quad", BuiltinQuadMeshJson()},
        {10211, "icosphere.fbx", "icosphere", BuiltinIcosphereMeshJson()},
        {10212, "icosahedron.fbx", "icosahedron", BuiltinIcosahedronMeshJson()},
        {10213, "pyramid.fbx", "pyramid", BuiltinSpotPyramidMeshJson()},
        {10200, "Sphere.fbx", "Sphere", sphere},
        {10203, "Cylinder.fbx", "Cylinder", cylinder},
        {10204, "Plane.fbx", "Plane", plane},
        {10205, "Capsule.fbx", "Capsule", capsule},
    };
    for (const auto& mesh : meshes)
        objects.emplace_back(mesh.id, mesh.resource, MeshObjectJson(mesh.id, mesh.name, mesh.mesh));
    objects.emplace_back(10401, kBuiltinExitBackImage.name,
                         ImageTexture(10401, "EscToExit_back", kBuiltinExitBackImage, kScreenImageSettings));
    objects.emplace_back(10402, kBuiltinExitTextImage.name,
                         ImageTexture(10402, "EscToExit_text", kBuiltinExitTextImage, kScreenImageSettings));
    objects.emplace_back(10411, kBuiltinWarningSignImage.name,
                         ImageTexture(10411, "WarningSign", kBuiltinWarningSignImage, kScreenImageSettings));
    // Unlike the other textures here, the logo keeps its file extension in m_Name, and so does its
    // sprite.
    objects.emplace_back(
        10403, kBuiltinEngineLogoImage.name,
        ImageTexture(10403, kBuiltinEngineLogoImage.name, kBuiltinEngineLogoImage, kScreenImageSettings));
    // The sprite finds its texture by id 10403, the entry added just before, and takes its size
    // from the same image record, so its rectangle covers the whole image.
    objects.emplace_back(10404, kBuiltinEngineLogoImage.name,
                         WholeTextureSpriteJson(10404, kBuiltinEngineLogoImage.name, 10403,
                                                kBuiltinEngineLogoImage.width, kBuiltinEngineLogoImage.height));
    objects.emplace_back(
        15000, kBuiltinTrackingLossImage.name,
        ImageTexture(15000, "VorunSplash-HolographicTrackingLoss", kBuiltinTrackingLossImage, kScreenImageSettings));
    AppendBuiltinGUISkinObjects(objects);
    return objects;
}
} // namespace

PayloadFileLoader BuiltinResourceFileLoader()
{
    // The image loader is made once and kept in the closure, so the returned function owns all it
    // needs.
    return [images = BuiltinResourceImageLoader()](const std::string& path, std::vector<uint8_t>& bytes,
                                                   std::string& error)
    {
        // Only this exact path is opened on disk here; any other is looked up among the images.
        if (path != kBuiltinDefaultFontFile)
        {
            // An empty result means the skin has no image of that name. The built-in images are
            // asked next, and the error text for an unknown path is left to them.
            bytes = BuiltinGUISkinImagePng(path);
            return !bytes.empty() || images(path, bytes, error);
        }
        std::ifstream file(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        // A file that could not be opened yields no bytes, so the empty check covers a missing
        // file as well as an empty one.
        if (file.bad() || bytes.empty())
        {
            error = path + ": the default font's file cannot be read (install fonts-dejavu-core)";
            return false;
        }
        return true;
    };
}

const std::vector<BuiltinResourceObject>& GetBuiltinResourceObjects()
{
    // Built on the first call, with initialisation guarded by the language when threads race; the
    // reference then stays valid for the rest of the run.
    static const std::vector<BuiltinResourceObject> s_Objects = MakeObjects();
    return s_Objects;
}

// `settings` follows a comma, so it must hold at least one JSON member and no outer braces; an
// empty string would leave a trailing comma.
std::string TextureObjectJson(int64_t id, const char* name, const char* image, const std::string& settings)
{
    return R"({"class": "Texture2D", "id": )" + std::to_string(id) + R"(, "fields": {"m_Name": ")" + name +
           R"("}, "texture": {"image": ")" + image + R"(", )" + settings + "}}";
}

std::string WholeTextureSpriteJson(int64_t id, const char* name, int64_t texture, int width, int height)
{
    // One rectangle serves both m_Rect and textureRect. For the 64 by 64 logo it spans 0, 0 to 64,
    // 64, which is 0.64 units a side at 100 pixels per unit.
    const std::string rect =
        R"({"x": 0, "y": 0, "width": )" + std::to_string(width) + R"(, "height": )" + std::to_string(height) + "}";
    return R"({"class": "Sprite", "id": )" + std::to_string(id) + R"(, "fields": {"m_Name": ")" + name +
           R"(", "m_Rect": )" + rect + R"(, "m_PixelsToUnits": 100, "m_RD": {"texture": {"ref": )" +
           std::to_string(texture) + R"(}, "textureRect": )" + rect + "}}}";
}
