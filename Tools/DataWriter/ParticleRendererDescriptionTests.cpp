// Particle systems and their renderers written from their fields, read back from the level's dump:
// the renderer's settings, its stream list and its material, the error for a stream list the
// renderer cannot hold, and the references to shape sources, meshes drawn and sub-emitters.
#include "Runtime/TestSupport/ScopedTemporaryDirectory.h"
#include "Tools/DataWriter/DataWriterTestHelpers.h"

#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>
#include <vector>

namespace ParticleRendererDescriptionTests
{

namespace
{
using namespace DataWriterTest;

// The writer adds no spaces or line breaks, so expected strings must be compact and list members
// in the dump's order.
std::string DumpText(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// A scene with one particle system, its renderer, and a material in the shared assets file.
// rendererFields is pasted after the last renderer field, so it must be empty or start with a
// comma. References without a file name stay within the level; the material's reference names its
// file because it is stored in another one.
std::string ParticleScene(const std::string& rendererFields)
{
    return R"({"scenes": [{"path": "Assets/Scenes/Sparks.vorun", "objects": [
        {"class": "GameObject", "id": 10, "fields": {"m_Name": "Sparks", "m_Component": [{"component": {"ref": 11}},
            {"component": {"ref": 12}}, {"component": {"ref": 13}}]}},
        {"class": "Transform", "id": 11, "fields": {"m_GameObject": {"ref": 10}}},
        {"class": "ParticleSystem", "id": 12, "fields": {"m_GameObject": {"ref": 10}, "randomSeed": 5,
            "autoRandomSeed": false}},
        {"class": "ParticleSystemRenderer", "id": 13, "fields": {"m_GameObject": {"ref": 10},
            "m_Materials": [{"file": "sharedassets0.assets", "ref": 2}])" +
           rendererFields + R"(}}],
     "assets": [{"class": "Material", "id": 2, "fields": {"m_Name": "Sparks"},
                 "material": {"colors": {"_TintColor": [1, 0.5, 0.25, 1]}}}]}]})";
}

// Sets a handful of renderer fields, builds the folder, and reads the same fields from a dump of
// the level's bytes, so a field lost or changed on the way shows up by name.
TEST(ParticleRendererDescription, TheRendererKeepsItsSettingsStreamsAndMaterial)
{
    ScopedTemporaryDirectory folder;
    std::vector<DataFolderFile> files;
    // Build returns the error text, so an empty string means success and a failure prints its
    // reason.
    ASSERT_EQ(Build(ParticleScene(R"(, "m_RenderMode": 1, "m_SortMode": 1, "m_LengthScale": 3,
        "m_MaxParticleSize": 0.25, "m_UseCustomVertexStreams": true, "m_VertexStreams": [0, 1, 3, 4, 8],
        "m_MaskInteraction": 2)"),
                    files),
              "");
    // The scene's objects are in level0, while its assets list goes to sharedassets0.assets, so
    // the renderer has to be looked up here.
    const DataFolderFile* level = FindFile(files, "level0");
    ASSERT_NE(level, nullptr);
    const rapidjson::Document dump = DumpBytes(folder / "level0", level->bytes);
    // 13 is the renderer's id in the description, which the written file keeps. The result is
    // checked for null before it is dereferenced.
    const rapidjson::Value* renderer = DumpedObject(dump, 13);
    ASSERT_NE(renderer, nullptr);
    const rapidjson::Value& fields = (*renderer)["fields"];
    EXPECT_EQ(fields["m_RenderMode"].GetInt(), 1);
    EXPECT_EQ(fields["m_SortMode"].GetInt(), 1);
    // 3 and 0.25 are exact as floats, so they survive the trip through single precision and can be
    // compared without a tolerance.
    EXPECT_EQ(fields["m_LengthScale"].GetDouble(), 3.0);
    EXPECT_EQ(fields["m_MaxParticleSize"].GetDouble(), 0.25);
    EXPECT_TRUE(fields["m_UseCustomVertexStreams"].GetBool());
    EXPECT_EQ(fields["m_MaskInteraction"].GetInt(), 2);
    // Byte arrays dump as base64: 0, 1, 3, 4, 8.
    EXPECT_EQ(DumpText(fields["m_VertexStreams"]), R"({"base64":"AAEDBAg="})");
    // The reference must still name the other file and the id within it, not just the id.
    EXPECT_EQ(DumpText(fields["m_Materials"]), R"([{"file":"sharedassets0.assets","ref":2}])");
    // Left out: the defaults.
    EXPECT_EQ(fields["m_NormalDirection"].GetDouble(), 1.0);
    // A writer that filled missing fields with zeros would give 0 and false in these two checks.
    EXPECT_TRUE(fields["m_EnableGPUInstancing"].GetBool());
}

// A system emitting from a mesh renderer's surface (with a mesh and a texture set too), drawn as
// four meshes, with trails and a death sub-emitter in the same scene.
TEST(ParticleRendererDescription, ShapeSourcesMeshesTrailsAndSubEmittersAreKept)
{
    // This text serves twice: it is pasted into the scene as input and parsed again below as the
    // expected result. The references to 23 and 32 point to objects listed later in the scene, so
    // the build must accept forward references.
    const char* kSystem = R"({"m_GameObject": {"ref": 10}, "randomSeed": 5, "autoRandomSeed": false,
        "ShapeModule": {"enabled": true, "type": 13, "placementMode": 2, "m_UseMeshColors": false,
                        "m_Mesh": {"file": "sharedassets0.assets", "ref": 3},
                        "m_MeshRenderer": {"ref": 23},
                        "m_Texture": {"file": "sharedassets0.assets", "ref": 5},
                        "m_TextureClipThreshold": 0.5, "m_TextureBilinearFiltering": true},
        "TrailModule": {"enabled": true, "mode": 0, "ratio": 1, "minVertexDistance": 0.25, "ribbonCount": 2,
                        "worldSpace": true, "dieWithParticles": false,
                        "lifetime": {"minMaxState": 0, "scalar": 0.5, "minScalar": 0.5}},
        "SubModule": {"enabled": true, "subEmitters": [{"emitter": {"ref": 32}, "type": 1, "properties": 0}]}})";
    // The four mesh slots alternate between ids 3 and 4, so a slot that was dropped or took its
    // neighbour's mesh would not match.
    const char* kRenderer = R"({"m_GameObject": {"ref": 10}, "m_RenderMode": 4,
        "m_Mesh": {"file": "sharedassets0.assets", "ref": 3}, "m_Mesh1": {"file": "sharedassets0.assets", "ref": 4},
        "m_Mesh2": {"file": "sharedassets0.assets", "ref": 3}, "m_Mesh3": {"file": "sharedassets0.assets", "ref": 4},
        "m_Materials": [{"file": "sharedassets0.assets", "ref": 2}]})";
    // Three game objects: 10 holds the system and renderer under test, 20 the mesh renderer used
    // as a shape source, and 30 the sub-emitter. Transform 31 names 11 as its father, and the
    // parent's description lists no children. The meshes, texture and material are in the shared
    // assets, so references to them carry the file name.
    const std::string scene = std::string(R"({"scenes": [{"path": "Assets/Scenes/Sparks.vorun", "objects": [
        {"class": "GameObject", "id": 10, "fields": {"m_Name": "Sparks", "m_Component": [{"component": {"ref": 11}},
            {"component": {"ref": 12}}, {"component": {"ref": 13}}]}},
        {"class": "Transform", "id": 11, "fields": {"m_GameObject": {"ref": 10}}},
        {"class": "ParticleSystem", "id": 12, "fields": )") +
                              kSystem + R"(},
        {"class": "ParticleSystemRenderer", "id": 13, "fields": )" +
                              kRenderer + R"(},
        {"class": "GameObject", "id": 20, "fields": {"m_Name": "Source", "m_Component": [{"component": {"ref": 21}},
            {"component": {"ref": 22}}, {"component": {"ref": 23}}]}},
        {"class": "Transform", "id": 21, "fields": {"m_GameObject": {"ref": 20}}},
        {"class": "MeshFilter", "id": 22, "fields": {"m_GameObject": {"ref": 20},
            "m_Mesh": {"file": "sharedassets0.assets", "ref": 3}}},
        {"class": "MeshRenderer", "id": 23, "fields": {"m_GameObject": {"ref": 20},
            "m_Materials": [{"file": "sharedassets0.assets", "ref": 2}]}},
        {"class": "GameObject", "id": 30, "fields": {"m_Name": "Burst", "m_Component": [{"component": {"ref": 31}},
            {"component": {"ref": 32}}]}},
        {"class": "Transform", "id": 31, "fields": {"m_GameObject": {"ref": 30}, "m_Father": {"ref": 11}}},
        {"class": "ParticleSystem", "id": 32, "fields": {"m_GameObject": {"ref": 30}, "playOnAwake": false}}],
     "assets": [{"class": "Material", "id": 2, "fields": {"m_Name": "Sparks"},
                 "material": {"colors": {"_TintColor": [1, 0.5, 0.25, 1]}}},
                {"class": "Mesh", "id": 3, "mesh": {"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]],
                                                    "subMeshes": [{"indices": [0, 1, 2]}]}},
                {"class": "Mesh", "id": 4, "mesh": {"vertices": [[0, 0, 0], [0, 0, 1], [0, 1, 0]],
                                                    "subMeshes": [{"indices": [0, 1, 2]}]}},
                {"class": "Texture2D", "id": 5, "fields": {"m_Name": "Mask"}}]}]})";
    ScopedTemporaryDirectory folder;
    std::vector<DataFolderFile> files;
    ASSERT_EQ(Build(scene, files), "");
    const DataFolderFile* level = FindFile(files, "level0");
    ASSERT_NE(level, nullptr);
    const rapidjson::Document dump = DumpBytes(folder / "level0", level->bytes);
    // Pairs an object's id with the JSON its fields were written from.
    struct Case
    {
        int64_t id;
        const char* fields;
    };
    for (const Case& c : {Case{12, kSystem}, Case{13, kRenderer}})
    {
        // Adds the id to failure messages, which would otherwise look the same for the system and
        // the renderer.
        SCOPED_TRACE(c.id);
        const rapidjson::Value* object = DumpedObject(dump, c.id);
        ASSERT_NE(object, nullptr);
        rapidjson::Document described;
        described.Parse(c.fields);
        // Stops at a typing error in the JSON constant itself, before it could be mistaken for a
        // difference in the dump.
        ASSERT_FALSE(described.HasParseError());
        // The dump also lists fields the description left out, with their defaults, so the two are
        // not compared for equality. Argument order matters: the dumped fields come first, the
        // described ones second.
        EXPECT_TRUE(Covers((*object)["fields"], described)) << DumpText((*object)["fields"]);
    }
}

// Stream ids are stored as single bytes, so a value above 255 has to be refused rather than cut
// down; 300 would otherwise wrap to 44.
TEST(ParticleRendererDescription, AStreamIdOutsideAByteIsAnError)
{
    std::vector<DataFolderFile> files;
    // The 0 is a valid id, so 300 is the entry that causes the error.
    const std::string error = Build(ParticleScene(R"(, "m_VertexStreams": [0, 300])"), files);
    // Only the field's name is required, which leaves the wording free to change. A build that
    // wrongly succeeds returns an empty string and fails here as well.
    EXPECT_NE(error.find("m_VertexStreams"), std::string::npos) << error;
}
} // namespace

} // namespace ParticleRendererDescriptionTests
