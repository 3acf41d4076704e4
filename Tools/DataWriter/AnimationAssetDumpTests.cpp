#include "Runtime/Files/FilesTestHelpers.h"
#include "Tools/DataWriter/AnimationClipDescription.h"
#include "Tools/DataWriter/AnimatorControllerDescription.h"
#include "Tools/DataWriter/AvatarDescription.h"
#include "Tools/DataWriter/DataWriterTestHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace DataWriterTest;

const char* const kBundle = R"({"scenes": [{"path": "Assets/Scenes/A.vorun", "objects": [],
  "assets": [
    {"class": "AnimationClip", "id": 2, "fields": {"m_Name": "Walk"}, "clip": {"sampleRate": 30, "loop": true,
      "curves": [
        {"path": "Hips", "property": "position", "keys": [
          {"time": 0, "value": [0, 1, 0], "inTangent": [0, 0, 0], "outTangent": [2, 0, 0]},
          {"time": 1, "value": [1.5, 1, 0], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]}]},
        {"path": "Hips/Spine", "property": "rotation", "keys": [
          {"time": 0, "value": [0, 0, 0, 1], "inTangent": [0, 0, 0, 0], "outTangent": [0, 0.5, 0, 0]}]},
        {"path": "Hips", "property": "float", "attribute": "Weight", "class": 95, "keys": [
          {"time": 0.5, "value": 2, "inTangent": 0, "outTangent": 0}]}],
      "events": [{"time": 0.5, "function": "OnStep", "data": "left", "float": 1.5, "int": 3}]}},
    {"class": "Avatar", "id": 3, "fields": {"m_Name": "Rig"}, "avatar": {"bones": [
      {"path": "Hips", "position": [0, 1, 0]}, {"path": "Hips/Spine", "rotation": [0.5, 0.5, 0.5, 0.5], "scale": [2, 2, 2]}]}},
    {"class": "AnimatorController", "id": 4, "fields": {"m_Name": "Ctl", "m_AnimationClips": [{"ref": 2}]},
     "controller": {"parameters": [{"name": "Speed", "type": "float", "default": 0.5}],
      "layers": [{"name": "Base Layer", "states": [
        {"name": "Idle", "clip": 0, "loop": true, "transitions": [{"to": "Walk", "duration": 0.25,
          "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 0.25}]}]},
        {"name": "Walk", "clip": 0, "speed": 2}]}]}}]}]})";

// The dumped blocks read as the writer's descriptions: each builds the same object bytes as the
// block it was written from.
TEST(AnimationAssetDump, ClipsAvatarsAndControllersPrintTheBlocksTheyWereWrittenFrom)
{
    ScopedTemporaryDirectory folder;
    std::vector<DataFolderFile> files;
    ASSERT_EQ(Build(kBundle, files), "");
    const DataFolderFile* file = FindFile(files, "sharedassets0.assets");
    ASSERT_NE(file, nullptr);
    const rapidjson::Document dump = DumpBytes(folder / "sharedassets0.assets", file->bytes);
    rapidjson::Document described;
    described.Parse(kBundle);
    const rapidjson::Value& assets = described["scenes"][0]["assets"];
    const struct
    {
        int64_t id;
        const char* key;
        DescribedObjectBuilder build;
    } cases[] = {{2, "clip", &BuildDescribedAnimationClip},
                 {3, "avatar", &BuildDescribedAvatar},
                 {4, "controller", &BuildDescribedAnimatorController}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        const rapidjson::Value* object = DumpedObject(dump, c.id);
        ASSERT_NE(object, nullptr);
        ASSERT_TRUE(object->HasMember(c.key)) << FormatJson(*object);
        const rapidjson::Value& printed = (*object)[c.key];
        const rapidjson::Value& source = assets[rapidjson::SizeType(c.id - 2)][c.key];
        EXPECT_TRUE(Covers(printed, source)) << FormatJson(printed);
        std::vector<uint8_t> fromSource, fromPrinted;
        std::string error;
        ASSERT_TRUE(c.build(source, fromSource, error)) << error;
        ASSERT_TRUE(c.build(printed, fromPrinted, error)) << error << "\n" << FormatJson(printed);
        EXPECT_EQ(fromPrinted, fromSource);
    }
}

TEST(AnimationAssetDump, AControllerStateThatPlaysNoClipPrintsWithoutOne)
{
    ScopedTemporaryDirectory folder;
    std::vector<DataFolderFile> files;
    ASSERT_EQ(Build(R"({"scenes": [{"path": "Assets/Scenes/A.vorun", "objects": [], "assets": [
        {"class": "AnimatorController", "id": 2, "controller": {"layers": [{"name": "L", "weight": 0.5,
         "states": [{"name": "Empty"}]}]}}]}]})",
                    files),
              "");
    const rapidjson::Document dump =
        DumpBytes(folder / "sharedassets0.assets", FindFile(files, "sharedassets0.assets")->bytes);
    const rapidjson::Value& block = (*DumpedObject(dump, 2))["controller"];
    EXPECT_EQ(block["layers"][0]["weight"].GetFloat(), 0.5f);
    EXPECT_STREQ(block["layers"][0]["defaultState"].GetString(), "Empty");
    EXPECT_FALSE(block["layers"][0]["states"][0].HasMember("clip"));
}
} // namespace
