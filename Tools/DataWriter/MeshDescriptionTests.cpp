/*
 * Turns JSON mesh descriptions into data folders, then checks what the loaded meshes hold and what
 * a bad description reports. The JSON texts are templates: Description puts the same quad into two
 * mesh slots, one plain and one with a compression entry, so the loaded meshes can be compared
 * with each other. The fixture's Build parses the text and yields the folder's files in memory.
 * The loading test writes them to a temporary folder, reads them back through a global persistent
 * manager that it creates itself, and destroys the meshes before that manager.
 */
#include "Tools/DataWriter/MeshDescription.h"

#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/Graphics/Mesh/CompressedMesh.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Tools/DataWriter/DataFolderBuilder.h"
#include "Tools/DataWriter/DescriptionDocument.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace MeshDescriptionTests
{

namespace
{
// One quad mesh, stored plain (id 2) and at compression level 2 (id 3).
const char* kMeshes = R"({
    "globalAssets": [
        {"class": "Mesh", "id": 2, "fields": {"m_Name": "Plain"}, "mesh": MESH},
        {"class": "Mesh", "id": 3, "fields": {"m_Name": "Packed"}, "mesh": PACKED}
    ]
})";

// COMPRESSION follows the last value with no comma between them, so its replacement must be empty
// or bring its own comma, as ", \"compression\": 2" does. The per-vertex lists hold four rows
// each, to match the four vertices.
const char* kQuad = R"({
    "vertices": [[0, 0, 0], [1, 0, 0], [1, 1, 0.25], [0, 1, -0.75]],
    "normals": [[0, 0, 1], [0, 0, 1], [0, 0.6, 0.8], [0, 0, -1]],
    "uv": [[0, 0], [1, 0], [1, 1], [0, 1]],
    "uv2": [[0.5], [0.25], [0], [1]],
    "colors": [[255, 0, 0, 255], [0, 255, 0, 255], [0, 0, 255, 255], [10, 20, 30, 40]],
    "subMeshes": [{"indices": [0, 1, 2]}, {"topology": 0, "indices": [0, 2, 3]}],
    "boneWeights": [{"weights": [1, 0, 0, 0], "bones": [0, 0, 0, 0]}, {"weights": [0.5, 0.5, 0, 0], "bones": [0, 1, 0, 0]},
                    {"weights": [1, 0, 0, 0], "bones": [1, 0, 0, 0]}, {"weights": [1, 0, 0, 0], "bones": [1, 0, 0, 0]}],
    "bindPoses": [[1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1], [1, 0, 0, 2, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]],
    "boneNameHashes": [7, 8], "rootBoneNameHash": 7,
    "blendShapes": [{"name": "lift", "frames": [{"weight": 100, "vertices": [{"index": 2, "vertex": [0, 0, 1]}]}]}],
    "readable": true COMPRESSION
})";

// Replaces the first occurrence only. The placeholder must be present: otherwise find gives npos
// and std::string::replace throws std::out_of_range.
std::string Replace(std::string text, const std::string& what, const std::string& with)
{
    text.replace(text.find(what), what.size(), with);
    return text;
}

std::string Description(const std::string& packedCompression)
{
    // The search is case-sensitive, so MESH skips the class name "Mesh" and PACKED skips the name
    // "Packed". The quad's text contains neither placeholder, so filling the first slot can't
    // disturb the second.
    return Replace(Replace(kMeshes, "MESH", Replace(kQuad, "COMPRESSION", "")), "PACKED",
                   Replace(kQuad, "COMPRESSION", packedCompression));
}

std::vector<int32_t> Triangles(const Mesh& mesh)
{
    // The engine fills its own array type; the copy into a std::vector lets the tests compare
    // against a braced list.
    dynamic_array<int32_t> out(kMemTempAlloc);
    mesh.GetAllTriangles(out);
    return std::vector<int32_t>(out.begin(), out.end());
}

class MeshDescriptionTest : public testing::Test
{
  protected:
    bool Build(const std::string& text, std::vector<DataFolderFile>& files, std::string& error)
    {
        DescriptionDocument document;
        // A parse failure leaves its message in error and files untouched, so callers see parse
        // and build errors through the same string.
        if (!document.Parse(text.c_str(), "meshes.json", error))
            return false;
        return BuildDataFolder(document.Root(), DataFolderOptions(), files, error);
    }
};

TEST_F(MeshDescriptionTest, WrittenMeshesLoadThroughThePersistentManager)
{
    std::vector<DataFolderFile> files;
    std::string error;
    ASSERT_TRUE(Build(Description(", \"compression\": 2"), files, error)) << error;
    ScopedTemporaryDirectory folder;
    std::string assets;
    for (const DataFolderFile& file : files)
    {
        // Each file is written under its own name, and the path of the global assets file is kept
        // because both meshes are looked up in it.
        ASSERT_TRUE(SerializedFileWriter::WriteFile(folder / file.name, file.bytes));
        if (file.name == kGlobalAssetsFileName)
            assets = folder / file.name;
    }
    ASSERT_FALSE(assets.empty());
    CreatePersistentManager();
    PersistentManager& manager = *GetPersistentManager();
    // 2 and 3 are the ids from the description, used here as local ids within the file.
    auto* plain = dynamic_cast<Mesh*>(manager.ReadObject(manager.InstanceIDForPathAndLocalID(assets.c_str(), 2)));
    auto* packed = dynamic_cast<Mesh*>(manager.ReadObject(manager.InstanceIDForPathAndLocalID(assets.c_str(), 3)));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(packed, nullptr);
    EXPECT_STREQ(plain->GetName(), "Plain");
    EXPECT_EQ(packed->GetMeshCompression(), 2);
    // The sub-meshes come out one after the other: 0, 1, 2 from the first, then 0, 2, 3 from the
    // second. Only the second names its topology, so this also covers leaving it out.
    EXPECT_EQ(Triangles(*plain), (std::vector<int32_t>{0, 1, 2, 0, 2, 3}));
    // Compression must not reorder indices or vertices, or the position comparison by vertex
    // number below would pair different corners.
    EXPECT_EQ(Triangles(*packed), Triangles(*plain));
    ASSERT_EQ(packed->GetVertexCount(), 4u);
    Vector3f a[4], b[4];
    plain->ExtractPositions(a);
    packed->ExtractPositions(b);
    MeshCompressionSettings settings;
    GetMeshCompressionSettings(2, settings);
    // The widest coordinate range is z's, from -0.75 to 0.25.
    const float step = 1.0f / static_cast<float>((1 << settings.positionBits) - 1);
    for (int v = 0; v < 4; ++v)
    {
        // Packed positions are quantised, so they may differ by up to one step. With 10 bits, for
        // example, a range of 1 would give a step of 1/1023, about 0.001.
        EXPECT_NEAR(a[v].x, b[v].x, step);
        EXPECT_NEAR(a[v].y, b[v].y, step);
        EXPECT_NEAR(a[v].z, b[v].z, step);
    }
    // The plain mesh goes through no quantisation and 0.25 is exact in binary, so strict equality
    // holds.
    EXPECT_EQ(a[2].z, 0.25f);
    EXPECT_EQ(plain->GetSharedMeshData().skin.size(), 4u);
    EXPECT_EQ(packed->GetSharedMeshData().skin.size(), 4u);
    // The fourth number of the second bind pose is 2 and lands in row 0, column 3, so the sixteen
    // numbers are read row by row.
    EXPECT_EQ(plain->GetSharedMeshData().bindPose[1].Get(0, 3), 2.0f);
    EXPECT_EQ(plain->FindBlendShapeChannelByName("lift"), 0);
    EXPECT_EQ(plain->GetBoneNameHashes().size(), 2u);
    // The rows of uv2 have one number each, and the stored channel keeps that width instead of
    // being padded to two.
    EXPECT_EQ(plain->GetVertexData().GetChannel(kVertexChannelTexCoord0 + 1).GetDimension(), 1);
    ColorRGBA32 colours[4];
    packed->ExtractColors32(colours);
    // Vertex 3 has green 20; the margin of 3 leaves room for colour loss in the packed mesh.
    EXPECT_NEAR(colours[3].g, 20, 3);
    for (Mesh* mesh : {plain, packed})
    {
        // The order matters here: clean up, clear the persistent flag, destroy the mesh, and only
        // then take down the manager it was loaded through.
        mesh->CleanupOnMainThread();
        Object::SetIsPersistent(mesh, false);
        DestroySingleObject(mesh);
    }
    DestroyPersistentManager();
}

TEST_F(MeshDescriptionTest, BadDescriptionsNameTheirKey)
{
    // Each description is wrong in one tested spot, often just past a limit: 256 for a byte, level
    // 4 where 3 is the highest. An empty normals list is an error, whereas the colour case leaves
    // normals out and gets past them.
    const struct
    {
        std::string mesh;
        std::string error;
    } cases[] = {
        {R"({"vertices": [[0, 0]]})", "globalAssets[0].mesh.vertices[0]: expected 3 to 3 numbers"},
        {R"({"vertices": [[0, 0, 0]], "normals": []})",
         "globalAssets[0].mesh.normals: expected 1 rows, one per vertex"},
        {R"({"vertices": [[0, 0, 0]], "colors": [[0, 0, 0, 256]]})",
         "globalAssets[0].mesh.colors[0]: expected bytes 0 to 255"},
        {R"({"vertices": [[0, 0, 0]], "subMeshes": [{"indices": [0, 1, 2]}]})",
         "globalAssets[0].mesh.subMeshes[0]: the indices do not fit the topology or the vertices (see the log)"},
        {R"({"compression": 4})", "globalAssets[0].mesh.compression: expected a level from 0 (none) to 3"},
        {R"({"shading": 1})", "globalAssets[0].mesh.shading: no such key in a mesh"},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        std::vector<DataFolderFile> files;
        std::string error;
        EXPECT_FALSE(Build(R"({"globalAssets": [{"class": "Mesh", "id": 2, "mesh": )" + c.mesh + "}]}", files, error));
        // The whole message is compared, so rewording an error or changing how its path is put
        // together means updating this table.
        EXPECT_EQ(error, c.error);
    }
}
} // namespace

} // namespace MeshDescriptionTests
