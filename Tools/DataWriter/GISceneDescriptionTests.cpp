// Scenes with realtime GI: the GI fields of the written level and the GI data files, read back by
// the GI runtime's data store.
#include "Tools/DataWriter/GISceneDescription.h"

#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/GI/Enlighten/GIDataLoading.h"
#include "Runtime/GI/Enlighten/GIDataStore.h"
#include "Runtime/GI/Enlighten/GIDataTestFiles.h"
#include "Runtime/GI/Enlighten/GIGuidConversion.h"
#include "Tools/DataWriter/DataWriterTestHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace
{
using namespace DataWriterTest;

// A 2 x 2 floor facing up, and the same quad turned into a red wall at x = 0 facing +x; eight
// light probes in the room between them.
std::string RoomScene(const std::string& gi)
{
    // gi goes in verbatim as the value of "realtimeGI" and the closing brackets follow it, so it
    // must be one complete JSON value. Both objects share mesh 2. The wall turns it by -90 degrees
    // about z and lifts it by 2, so a vertex (x, 0, z) lands at (0, 2 - x, z) and the normal (0,
    // 1, 0) becomes (1, 0, 0).
    return R"({"scenes": [{"path": "Assets/Scenes/Room.vorun", "objects": [
        {"class": "LightmapSettings", "id": 1, "fields": {"m_GISettings": {"m_AlbedoBoost": 1.5}}},
        {"class": "GameObject", "id": 10, "fields": {"m_Name": "Floor", "m_Component": [{"component": {"ref": 11}},
            {"component": {"ref": 12}}, {"component": {"ref": 13}}]}},
        {"class": "Transform", "id": 11, "fields": {"m_GameObject": {"ref": 10}}},
        {"class": "MeshFilter", "id": 12, "fields": {"m_GameObject": {"ref": 10},
                                                     "m_Mesh": {"file": "sharedassets0.assets", "ref": 2}}},
        {"class": "MeshRenderer", "id": 13, "fields": {"m_GameObject": {"ref": 10},
                                                       "m_Materials": [{"file": "sharedassets0.assets", "ref": 3}]}},
        {"class": "GameObject", "id": 20, "fields": {"m_Name": "Red wall", "m_Component": [{"component": {"ref": 21}},
            {"component": {"ref": 22}}, {"component": {"ref": 23}}]}},
        {"class": "Transform", "id": 21, "fields": {"m_GameObject": {"ref": 20},
            "m_LocalPosition": {"x": 0, "y": 2, "z": 0},
            "m_LocalRotation": {"x": 0, "y": 0, "z": -0.7071068, "w": 0.7071068}}},
        {"class": "MeshFilter", "id": 22, "fields": {"m_GameObject": {"ref": 20},
                                                     "m_Mesh": {"file": "sharedassets0.assets", "ref": 2}}},
        {"class": "MeshRenderer", "id": 23, "fields": {"m_GameObject": {"ref": 20},
                                                       "m_Materials": [{"file": "sharedassets0.assets", "ref": 4}]}}],
     "assets": [
        {"class": "Mesh", "id": 2, "mesh": {"vertices": [[0, 0, 0], [2, 0, 0], [2, 0, 2], [0, 0, 2]],
            "normals": [[0, 1, 0], [0, 1, 0], [0, 1, 0], [0, 1, 0]],
            "uv2": [[0, 0], [1, 0], [1, 1], [0, 1]], "subMeshes": [{"indices": [0, 2, 1, 0, 3, 2]}]}},
        {"class": "Material", "id": 3, "fields": {"m_Name": "White"}, "material": {"colors": {"_Color": [1, 1, 1, 1]}}},
        {"class": "Material", "id": 4, "fields": {"m_Name": "Red"}, "material": {"colors": {"_Color": [1, 0, 0, 1]}}},
        {"class": "LightProbes", "id": 5, "lightProbes": {
            "positions": [[0.5, 0.5, 0.5], [1.5, 0.5, 0.5], [0.5, 1.5, 0.5], [1.5, 1.5, 0.5],
                          [0.5, 0.5, 1.5], [1.5, 0.5, 1.5], [0.5, 1.5, 1.5], [1.5, 1.5, 1.5]],
            "colors": [[0, 0, 0], [0, 0, 0], [0, 0, 0], [0, 0, 0], [0, 0, 0], [0, 0, 0], [0, 0, 0], [0, 0, 0]],
            "probeSets": [{"hash": "000102030405060708090a0b0c0d0e0f", "offset": 0, "size": 8}]}}],
     "realtimeGI": )" +
           gi + "}]}";
}

// Neither renderer names a system, and the tests expect both in system 0: two 4 x 4 squares side
// by side, 8 x 4 in an atlas of 16. The sizes are powers of two, so the scales and offsets derived
// from them are exact in floating point.
constexpr const char* kRoomGI =
    R"({"atlasSize": 16, "bounceScale": 2, "renderers": [{"renderer": 13, "resolution": 4}, {"renderer": 23, "resolution": 4}]})";
// Relative to the data folder and derived from the scene's path: "Assets/Scenes/Room.vorun" gives
// the folder "GI/Room" beside the scene. It must change together with the path in RoomScene.
constexpr const char* kGIFolder = "Assets/Scenes/GI/Room";

// Gives each test its own temporary directory, where the built level is dumped and the GI files
// are laid out for the runtime to load.
class GISceneDescriptionTest : public testing::Test
{
  protected:
    // Uses EXPECT rather than ASSERT because gtest's fatal assertions need a function returning
    // void; a missing level0 records a failure and yields a null document.
    rapidjson::Document Level(const std::vector<DataFolderFile>& files)
    {
        const DataFolderFile* file = FindFile(files, "level0");
        EXPECT_NE(file, nullptr);
        return file != nullptr ? DumpBytes(m_Folder / "level0", file->bytes) : rapidjson::Document();
    }

    ScopedTemporaryDirectory m_Folder;
};

// The dump spells a hash as sixteen separate members keyed "bytes[0]" to "bytes[15]", so the key
// is built for each index and the numbers are gathered back into a Hash128 that can be compared.
Hash128 StoredHash(const rapidjson::Value& value)
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.bytes[i] = uint8_t(value[("bytes[" + std::to_string(i) + "]").c_str()].GetUint());
    return hash;
}

TEST_F(GISceneDescriptionTest, TheLevelCarriesTheSceneMappingAndTheRenderersTheirAtlasPlaces)
{
    std::vector<DataFolderFile> files;
    // Build returns its error message, so an empty string means success and a failure prints the
    // message.
    ASSERT_EQ(Build(RoomScene(kRoomGI), files), "");
    const rapidjson::Document level = Level(files);
    const rapidjson::Value& settings = (*DumpedObject(level, 1))["fields"];
    // The scene description doesn't set this field, so a true value shows that the writer filled
    // it in.
    EXPECT_TRUE(settings["m_GISettings"]["m_EnableRealtimeLightmaps"].GetBool());
    EXPECT_EQ(settings["m_GISettings"]["m_BounceScale"].GetDouble(), 2.0);
    EXPECT_EQ(settings["m_GISettings"]["m_AlbedoBoost"].GetDouble(), 1.5) << "described fields stay";
    const rapidjson::Value& mapping = settings["m_EnlightenSceneMapping"];
    ASSERT_EQ(mapping["m_Systems"].Size(), 1u);
    const rapidjson::Value& system = mapping["m_Systems"][0];
    // Index and size describe a range in m_Renderers: 0 and 2 cover the floor and the wall.
    EXPECT_EQ(system["rendererIndex"].GetUint(), 0u);
    EXPECT_EQ(system["rendererSize"].GetUint(), 2u);
    EXPECT_EQ(StoredHash(system["inputSystemHash"]), StoredHash(system["radiositySystemHash"]));
    ASSERT_EQ(mapping["m_Renderers"].Size(), 2u);
    // Within the 8 texel wide system the wall starts at texel 4, and 4 / 8 = 0.5.
    EXPECT_EQ(mapping["m_Renderers"][1]["dynamicLightmapSTInSystem"]["z"].GetDouble(), 0.5);
    ASSERT_EQ(mapping["m_SystemAtlases"].Size(), 1u);
    EXPECT_EQ(mapping["m_SystemAtlases"][0]["atlasSize"].GetInt(), 16);
    EXPECT_EQ(mapping["m_SystemAtlases"][0]["firstSystemId"].GetInt(), 0);
    ASSERT_EQ(mapping["m_Probesets"].Size(), 1u);
    // The described hash ends in "0f", so this also pins the byte order: the last pair of digits
    // is byte 15.
    EXPECT_EQ(StoredHash(mapping["m_Probesets"][0]).bytes[15], 0x0f);

    // The wall's 4 x 4 square lies right of the floor's in the 8 x 4 system at the atlas's corner.
    const rapidjson::Value& wall = (*DumpedObject(level, 23))["fields"];
    EXPECT_EQ(wall["m_LightmapIndexDynamic"].GetUint(), 0u);
    const rapidjson::Value& st = wall["m_LightmapTilingOffsetDynamic"];
    // Scale, then offset, in atlas units: 4 / 16 = 0.25 both ways, shifted by 4 / 16 = 0.25 in x
    // and 0 in y.
    EXPECT_EQ(std::vector<double>({st["x"].GetDouble(), st["y"].GetDouble(), st["z"].GetDouble(), st["w"].GetDouble()}),
              std::vector<double>({0.25, 0.25, 0.25, 0.0}));
}

// Writes the built GI files to disk and loads them through the runtime's own loader, so both the
// file names and their contents must suit the reader.
TEST_F(GISceneDescriptionTest, TheGIFolderHoldsEachSystemsAndProbeSetsFilesAsTheRuntimeReadsThem)
{
    std::vector<DataFolderFile> files;
    ASSERT_EQ(Build(RoomScene(kRoomGI), files), "");
    const rapidjson::Document level = Level(files);
    const rapidjson::Value& mapping = (*DumpedObject(level, 1))["fields"]["m_EnlightenSceneMapping"];
    const Hash128 system = StoredHash(mapping["m_Systems"][0]["inputSystemHash"]);
    std::set<std::string> giFiles;
    for (const DataFolderFile& file : files)
    {
        // With position 0, rfind can match just at the start, which makes this a prefix test.
        if (file.name.rfind(kGIFolder, 0) != 0)
            continue;
        // The extra 1 drops the slash after the folder, leaving the form that
        // GetGIFileRelativePath returns.
        giFiles.insert(file.name.substr(std::strlen(kGIFolder) + 1));
        EXPECT_EQ(file.objectCount, -1);
        const std::filesystem::path path = std::filesystem::path(m_Folder.Path()) / file.name;
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(WriteBytes(path.string(), file.bytes));
    }
    std::set<std::string> expected;
    // The names come from the runtime's own path function. Comparing whole sets ignores the order
    // of the files but fails on a missing or an additional one.
    for (const char* tag : {"iws.neo", "vis", "rsc.neo", "caw", "rgb", "ecm"})
        expected.insert(GetGIFileRelativePath(system, tag));
    Hash128 probeSet;
    // Bytes 0 to 15 spell the probe set hash described in RoomScene.
    for (int i = 0; i < 16; ++i)
        probeSet.bytes[i] = uint8_t(i);
    for (const char* tag : {"rpc.neo", "pos"})
        expected.insert(GetGIFileRelativePath(probeSet, tag));
    EXPECT_EQ(giFiles, expected);

    // Declared before the store, so it is destroyed after it.
    GIDataTesting::GIKit kit;
    GIDataStore store;
    const std::string folder = (std::filesystem::path(m_Folder.Path()) / kGIFolder).string();
    ASSERT_GE(LoadSystemsData(store, folder, {system}, kGILoadWithoutLimit), 0);
    ASSERT_GE(LoadProbeSetsData(store, folder, {probeSet}, kGILoadWithoutLimit), 0);
    Enlighten::InputWorkspace* workspace = store.FindInputWorkspace(system);
    ASSERT_NE(workspace, nullptr);
    Enlighten::InputPointsView points;
    ASSERT_TRUE(Enlighten::ViewInputPoints(workspace->m_Points, points));
    // Two renderers of 4 x 4 points each: 2 * 16 = 32.
    ASSERT_EQ(points.m_Count, 32u);
    // The floor's points lie on y = 0 facing up, in white; the wall's on x = 0 facing +x, in red.
    for (uint32_t i = 0; i < points.m_Count; ++i)
    {
        const Enlighten::InputPoint& p = points.m_Points[i];
        SCOPED_TRACE(i);
        // Points follow the order of the renderers in kRoomGI: 0 to 15 are the floor's, 16 to 31
        // the wall's.
        const bool wall = i >= 16;
        // The tolerance absorbs the rounding of 0.7071068 in the wall's rotation.
        EXPECT_NEAR(wall ? p.m_Position[0] : p.m_Position[1], 0.0f, 1e-5f);
        EXPECT_NEAR(wall ? p.m_Normal[0] : p.m_Normal[1], 1.0f, 1e-5f);
        // Turning about z leaves z alone, so both quads span 0 to 2. The strict bounds require
        // points inside the quad, not on its edge.
        EXPECT_GT(p.m_Position[2], 0.0f);
        EXPECT_LT(p.m_Position[2], 2.0f);
        // Green tells the two materials apart: 255 for white, 0 for red.
        EXPECT_EQ(p.m_Albedo[1], wall ? 0 : 255);
    }
    // Each renderer's points take a material named by its instance hash.
    Enlighten::MaterialsView materials;
    ASSERT_TRUE(Enlighten::ViewMaterials(*store.FindSystemData(system)->materialData, points.m_Count, materials));
    ASSERT_EQ(materials.m_MaterialCount, 2u);
    for (uint32_t r = 0; r < 2; ++r)
        EXPECT_EQ(ToHash128(materials.m_Materials[r]), StoredHash(mapping["m_Renderers"][r]["instanceHash"])) << r;
    // Point 20 is past the floor's 16, so it takes the second material.
    EXPECT_EQ(materials.m_PointMaterials[20], 1u);
    ASSERT_NE(store.FindProbeSetData(probeSet), nullptr);
    // Comes after the checks above, which still read the system's points and materials.
    store.UnloadSystem(system);
    store.UnloadProbeSet(probeSet);
}

// Feeds broken GI descriptions into the otherwise valid room, so the reported path must point into
// "realtimeGI".
TEST_F(GISceneDescriptionTest, BadGIDescriptionsAreReportedWithTheirPath)
{
    struct Case
    {
        const char* gi;
        // The expected start of the message; the text after it is left open.
        const char* error;
    };
    // In order: no renderer list, an entry without its id, an id that names a mesh filter (12)
    // instead of a mesh renderer, and a 64 x 64 square in an atlas of 16. The last is reported for
    // the system, not for a renderer entry.
    const Case cases[] = {
        {R"({"atlasSize": 16})", "scenes[0].realtimeGI.renderers: expected an array"},
        {R"({"renderers": [{"resolution": 4}]})", "scenes[0].realtimeGI.renderers[0].renderer: expected the local id"},
        {R"({"renderers": [{"renderer": 12}]})",
         "scenes[0].realtimeGI.renderers[0].renderer: no mesh renderer with a game object"},
        {R"({"renderers": [{"renderer": 13, "resolution": 64}], "atlasSize": 16})",
         "scenes[0].realtimeGI: system 0 (64x64) does not fit an atlas of 16"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.gi);
        std::vector<DataFolderFile> files;
        const std::string error = Build(RoomScene(c.gi), files);
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}
} // namespace
