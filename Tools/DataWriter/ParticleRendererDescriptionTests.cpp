// Particle systems and their renderers written from their fields, read back from the level's dump:
// the renderer's settings, its stream list and its material, and the error for a stream list the
// renderer cannot hold.
#include "Runtime/TestSupport/ScopedTemporaryDirectory.h"
#include "Tools/DataWriter/DataWriterTestHelpers.h"

#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>
#include <vector>

namespace
{
using namespace DataWriterTest;

std::string DumpText(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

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

TEST(ParticleRendererDescription, TheRendererKeepsItsSettingsStreamsAndMaterial)
{
    ScopedTemporaryDirectory folder;
    std::vector<DataFolderFile> files;
    ASSERT_EQ(Build(ParticleScene(R"(, "m_RenderMode": 1, "m_SortMode": 1, "m_LengthScale": 3,
        "m_MaxParticleSize": 0.25, "m_UseCustomVertexStreams": true, "m_VertexStreams": [0, 1, 3, 4, 8],
        "m_MaskInteraction": 2)"),
                    files),
              "");
    const DataFolderFile* level = FindFile(files, "level0");
    ASSERT_NE(level, nullptr);
    const rapidjson::Document dump = DumpBytes(folder / "level0", level->bytes);
    const rapidjson::Value* renderer = DumpedObject(dump, 13);
    ASSERT_NE(renderer, nullptr);
    const rapidjson::Value& fields = (*renderer)["fields"];
    EXPECT_EQ(fields["m_RenderMode"].GetInt(), 1);
    EXPECT_EQ(fields["m_SortMode"].GetInt(), 1);
    EXPECT_EQ(fields["m_LengthScale"].GetDouble(), 3.0);
    EXPECT_EQ(fields["m_MaxParticleSize"].GetDouble(), 0.25);
    EXPECT_TRUE(fields["m_UseCustomVertexStreams"].GetBool());
    EXPECT_EQ(fields["m_MaskInteraction"].GetInt(), 2);
    // Byte arrays dump as base64: 0, 1, 3, 4, 8.
    EXPECT_EQ(DumpText(fields["m_VertexStreams"]), R"({"base64":"AAEDBAg="})");
    EXPECT_EQ(DumpText(fields["m_Materials"]), R"([{"file":"sharedassets0.assets","ref":2}])");
    // Left out: the defaults.
    EXPECT_EQ(fields["m_NormalDirection"].GetDouble(), 1.0);
    EXPECT_TRUE(fields["m_EnableGPUInstancing"].GetBool());
}

TEST(ParticleRendererDescription, AStreamIdOutsideAByteIsAnError)
{
    std::vector<DataFolderFile> files;
    const std::string error = Build(ParticleScene(R"(, "m_VertexStreams": [0, 300])"), files);
    EXPECT_NE(error.find("m_VertexStreams"), std::string::npos) << error;
}
} // namespace
