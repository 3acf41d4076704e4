// The built-in resource file every written bundle holds: each resource at the engine's local id
// with its class, described objects taking precedence, the default font, the soft spot cookie, and the primitive
// meshes closed, outward-facing and of their stated sizes.
#include "Tools/DataWriter/BuiltinResources.h"

#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/Serialize/FuzzSeedTestWriter.h"
#include "Tools/DataWriter/BuiltinGUISkin.h"
#include "Tools/DataWriter/BuiltinPrimitiveMeshes.h"
#include "Tools/DataWriter/BuiltinResourceImages.h"
#include "Tools/DataWriter/DataWriterTestHelpers.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <functional>
#include <string>

namespace
{
using namespace DataWriterTest;

// Reads the class out of the description's own JSON. The result is a copy, because the parsed
// document that owns the characters ends with this function.
std::string ClassOf(const BuiltinResourceObject& resource)
{
    rapidjson::Document description;
    description.Parse(resource.json.c_str());
    return description["class"].GetString();
}

TEST(BuiltinResources, EveryBundleHoldsThemAtTheEngineIdsWithTheirClasses)
{
    ScopedTemporaryDirectory folder;
    std::vector<DataFolderFile> files;
    // The empty description asks for nothing, so whatever the resource file holds comes from the
    // built-in list.
    ASSERT_EQ(Build("{}", files), "");
    const DataFolderFile* file = FindFile(files, kDefaultResourcesFileName);
    ASSERT_NE(file, nullptr);
    // This program registers no script classes: the GUI skin and its script are left out.
    EXPECT_EQ(file->objectCount, int64_t(GetBuiltinResourceObjects().size()) - 2);
    const rapidjson::Document resources = DumpBytes(folder / "resources", file->bytes);
    for (const BuiltinResourceObject& resource : GetBuiltinResourceObjects())
    {
        // These two are skipped for the same reason that the count above is reduced by two;
        // looking them up would find no object.
        if (resource.localID == kBuiltinGUISkinID || resource.localID == kBuiltinGUISkinScriptID)
            continue;
        const rapidjson::Value* object = DumpedObject(resources, resource.localID);
        ASSERT_NE(object, nullptr) << resource.resourceName;
        EXPECT_EQ((*object)["class"].GetString(), ClassOf(resource)) << resource.resourceName;
    }
    const std::pair<int64_t, const char*> shaders[] = {
        {17, "Hidden/InternalErrorShader"}, {68, "Hidden/InternalClear"}, {69, "Hidden/Internal-Colored"},
        {10101, "GUI/Text Shader"},         {10770, "UI/Default"},        {10771, "UI/DefaultETC1"}};
    // Compares the name inside the shader's parsed form, which is not the resource name of the
    // table: id 10770 is listed as "UI-Default.shader" but is called "UI/Default" here.
    for (const auto& [id, name] : shaders)
        EXPECT_STREQ((*DumpedObject(resources, id))["fields"]["m_ParsedForm"]["m_Name"].GetString(), name);
    const rapidjson::Value& cookie = (*DumpedObject(resources, 10001))["fields"];
    EXPECT_EQ(cookie["m_TextureFormat"].GetInt(), 1) << "Alpha8";
    // A full chain for 64 by 64 pixels has the levels 64, 32, 16, 8, 4, 2 and 1, seven in all.
    EXPECT_EQ(cookie["m_MipCount"].GetInt(), 7);
    const rapidjson::Value& logo = (*DumpedObject(resources, 10404))["fields"];
    EXPECT_EQ(logo["m_RD"]["texture"]["ref"].GetInt64(), 10403);

    // The default font: DejaVu Sans embedded as a dynamic font, drawn through the font shader.
    const rapidjson::Value& font = (*DumpedObject(resources, 10102))["fields"];
    EXPECT_EQ(font["m_ConvertCase"].GetInt(), -2);
    // The description gives the font's m_Name as Arial and otherwise only a file path, so this
    // family name is one the build has filled in.
    EXPECT_STREQ(font["m_FontNames"][0].GetString(), "DejaVu Sans");
    // Checks the ring of references: the font points to material 10100 and texture 10103, the
    // material to shader 10101 and to the same texture. A wrong id in the hand-written JSON shows
    // up here.
    EXPECT_EQ(font["m_DefaultMaterial"]["ref"].GetInt64(), 10100);
    EXPECT_EQ(font["m_Texture"]["ref"].GetInt64(), 10103);
    const rapidjson::Value& material = (*DumpedObject(resources, 10100))["fields"];
    EXPECT_EQ(material["m_Shader"]["ref"].GetInt64(), 10101);
    EXPECT_EQ(material["m_SavedProperties"]["m_TexEnvs"][0]["second"]["m_Texture"]["ref"].GetInt64(), 10103);
    EXPECT_EQ((*DumpedObject(resources, 10103))["fields"]["m_TextureFormat"].GetInt(), 1) << "Alpha8";
}

TEST(BuiltinResources, ADescribedObjectAtABuiltinIdTakesItsPlace)
{
    ScopedTemporaryDirectory folder;
    std::vector<DataFolderFile> files;
    // Id 17 belongs to a built-in shader and id 7 to no built-in object, so the one replaces and
    // the other adds.
    ASSERT_EQ(Build(R"({"defaultResources": [{"class": "PreloadData", "id": 17}, {"class": "PreloadData", "id": 7}]})",
                    files),
              "");
    const DataFolderFile* file = FindFile(files, kDefaultResourcesFileName);
    ASSERT_NE(file, nullptr);
    // Two skin objects are left out and id 7 comes on top; the replacement at 17 leaves the count
    // as it was.
    EXPECT_EQ(file->objectCount, int64_t(GetBuiltinResourceObjects().size()) - 2 + 1);
    const rapidjson::Document resources = DumpBytes(folder / "resources", file->bytes);
    EXPECT_STREQ((*DumpedObject(resources, 17))["class"].GetString(), "PreloadData");
    // A neighbour that was not described keeps its built-in class, so the replacement touched only
    // its own id.
    EXPECT_STREQ((*DumpedObject(resources, 68))["class"].GetString(), "Shader");
}

// The fuzz corpus's resource file: the spot cookie and the quad.
TEST(BuiltinResources, ASmallResourceFileSeedsTheFuzzCorpus)
{
    DescriptionDocument description;
    std::string error;
    ASSERT_TRUE(description.Parse("{}", "seed.json", error)) << error;
    DataFolderOptions options;
    // Limits the built-in objects to one texture and one mesh, which keeps the seed small while
    // covering two kinds of object; the count of 2 below confirms that the rest stay out.
    options.builtinResourceIDs = {10001, 10210};
    std::vector<DataFolderFile> files;
    ASSERT_TRUE(BuildDataFolder(description.Root(), options, files, error)) << error;
    const DataFolderFile* file = FindFile(files, kDefaultResourcesFileName);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->objectCount, 2);
    WriteFuzzSeed("default-resources", InMemoryTransfer::Bytes(file->bytes.begin(), file->bytes.end()));
}

TEST(BuiltinResources, TheSpotCookieIsFullInTheMiddleAndFallsOffToNothingAtTheEdge)
{
    const std::vector<uint8_t> file = BuiltinResourceImagePng(kBuiltinSpotCookieImage.name);
    // The simplified libpng interface expects the structure zeroed and its version set before
    // reading begins.
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_memory(&image, file.data(), file.size()), 0);
    // Reading the header fills in the file's own format. Setting RGBA here makes libpng convert to
    // four bytes a pixel, and it must come before PNG_IMAGE_SIZE, which works out the buffer size
    // from the format.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr), 0);
    const int size = int(image.width);
    ASSERT_EQ(size, kBuiltinSpotCookieImage.width);
    // Rows are packed without padding, four bytes a pixel with alpha last. At 64 pixels wide, (32,
    // 32) is byte (32 * 64 + 32) * 4 + 3 = 8323.
    const auto alpha = [&](int x, int y) { return pixels[(size_t(y) * size_t(size) + size_t(x)) * 4 + 3]; };
    // An even width has no single centre pixel; 32, 32 is one of the four around the middle.
    EXPECT_EQ(alpha(size / 2, size / 2), 255);
    for (int i = 0; i < size; ++i)
    {
        EXPECT_EQ(alpha(i, 0), 0) << i;
        EXPECT_EQ(alpha(0, i), 0) << i;
        EXPECT_EQ(alpha(i, size - 1), 0) << i;
        EXPECT_EQ(alpha(size - 1, i), 0) << i;
    }
    // Walks from the middle to the right edge along one row. Equal neighbours are allowed, a rise
    // is not, and the bound makes 62 against 63 the last pair.
    for (int x = size / 2; x + 1 < size; ++x)
        EXPECT_GE(alpha(x, size / 2), alpha(x + 1, size / 2)) << x;
    EXPECT_EQ(BuiltinResourceImagePng("Hard.psd"), std::vector<uint8_t>());
}

// What Measure gathers from one mesh. The extents start far outside any expected size and the
// wrong way round, so the first vertex replaces both ends.
struct PrimitiveShape
{
    int triangles = 0;
    int inwardTriangles = 0;
    int unitNormals = 0;
    int vertices = 0;
    double min[3] = {1e9, 1e9, 1e9};
    double max[3] = {-1e9, -1e9, -1e9};
};

// Triangles whose (b - a) x (c - a) points against their corners' normals face inwards.
PrimitiveShape Measure(const std::string& json)
{
    rapidjson::Document mesh;
    mesh.Parse(json.c_str());
    EXPECT_FALSE(mesh.HasParseError());
    PrimitiveShape shape;
    const rapidjson::Value& vertices = mesh["vertices"];
    const rapidjson::Value& normals = mesh["normals"];
    // Normals, tangents and texture coordinates run parallel to the vertices: one index picks a
    // row from each of them, so the sizes have to agree.
    EXPECT_EQ(normals.Size(), vertices.Size());
    EXPECT_EQ(mesh["tangents"].Size(), vertices.Size());
    EXPECT_EQ(mesh["uv"].Size(), vertices.Size());
    shape.vertices = int(vertices.Size());
    const auto at = [](const rapidjson::Value& rows, int i, int c)
    { return rows[rapidjson::SizeType(i)][c].GetDouble(); };
    for (int i = 0; i < shape.vertices; ++i)
    {
        double length = 0.0;
        for (int c = 0; c < 3; ++c)
        {
            shape.min[c] = std::fmin(shape.min[c], at(vertices, i, c));
            shape.max[c] = std::fmax(shape.max[c], at(vertices, i, c));
            length += at(normals, i, c) * at(normals, i, c);
        }
        // `length` holds the sum of squares until the root is taken here. The tolerance leaves
        // room for the rounding of numbers written as text.
        shape.unitNormals += std::fabs(std::sqrt(length) - 1.0) < 1e-4 ? 1 : 0;
    }
    const rapidjson::Value& indices = mesh["subMeshes"][0]["indices"];
    for (rapidjson::SizeType i = 0; i + 2 < indices.Size(); i += 3)
    {
        const int a = indices[i].GetInt(), b = indices[i + 1].GetInt(), c = indices[i + 2].GetInt();
        double u[3], v[3], n[3];
        for (int k = 0; k < 3; ++k)
        {
            u[k] = at(vertices, b, k) - at(vertices, a, k);
            v[k] = at(vertices, c, k) - at(vertices, a, k);
            // The sum is not normalised, since only the sign of its product with the face
            // direction counts.
            n[k] = at(normals, a, k) + at(normals, b, k) + at(normals, c, k);
        }
        // With a = (0,0,0), b = (0,1,0) and c = (1,0,0), u is (0,1,0), v is (1,0,0) and the face
        // is (0,0,-1). Corner normals of (0,0,-1) add up to (0,0,-3), the product is 3, and the
        // triangle counts as outward.
        const double face[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        // A product of zero counts as inward too, so a triangle without area fails the test;
        // expecting none inward therefore also rules out collapsed triangles.
        shape.inwardTriangles += face[0] * n[0] + face[1] * n[1] + face[2] * n[2] <= 0.0 ? 1 : 0;
        ++shape.triangles;
    }
    return shape;
}

TEST(BuiltinResources, ThePrimitivesHaveTheirSizesAndFaceOutwards)
{
    const struct
    {
        const char* name;
        std::function<std::string()> json;
        double min[3];
        double max[3];
        // The sphere's 720 is 14 full rows of 48 plus two pole rows of 24. The capsule's 768 is
        // that plus one more row of 48, and the plane's 200 matches a 10 by 10 grid with two
        // triangles a cell.
        int triangles;
    } cases[] = {
        // 24 around, 16 rings: the pole rows have one triangle a cell.
        {"sphere", &BuiltinSphereMeshJson, {-0.5, -0.5, -0.5}, {0.5, 0.5, 0.5}, 24 * 2 * 15},
        {"cylinder", &BuiltinCylinderMeshJson, {-0.5, -1, -0.5}, {0.5, 1, 0.5}, 24 * 2 + 24 * 2},
        {"capsule", &BuiltinCapsuleMeshJson, {-0.5, -1, -0.5}, {0.5, 1, 0.5}, 24 * 2 * 16},
        {"plane", &BuiltinPlaneMeshJson, {-5, 0, -5}, {5, 0, 5}, 200},
        {"quad", &BuiltinQuadMeshJson, {-0.5, -0.5, 0}, {0.5, 0.5, 0}, 2},
    };
    for (const auto& c : cases)
    {
        const PrimitiveShape shape = Measure(c.json());
        EXPECT_EQ(shape.triangles, c.triangles) << c.name;
        EXPECT_EQ(shape.inwardTriangles, 0) << c.name;
        EXPECT_EQ(shape.unitNormals, shape.vertices) << c.name;
        for (int k = 0; k < 3; ++k)
        {
            // A round shape reaches 0.5 on x and z only if vertices lie on those axes. Steps of 15
            // degrees can hit all four directions, so a segment count that is not a multiple of
            // four would fail here.
            EXPECT_NEAR(shape.min[k], c.min[k], 1e-5) << c.name << " axis " << k;
            EXPECT_NEAR(shape.max[k], c.max[k], 1e-5) << c.name << " axis " << k;
        }
    }
    // The inward check compares the winding with the mesh's own normals, so a quad with both
    // turned round would still pass it. Reading the z of the first normal fixes which side is the
    // front.
    rapidjson::Document quad;
    quad.Parse(BuiltinQuadMeshJson().c_str());
    EXPECT_EQ(quad["normals"][0][2].GetDouble(), -1.0) << "the quad faces a camera looking along +Z";
}
} // namespace
