/*
 * Round-trip tests for the readable animation blocks: a JSON description is built into a bundle,
 * its sharedassets0.assets is dumped, and the block printed there is compared with the one
 * described. The main check feeds both blocks to the same builder and expects equal bytes, which
 * shows that a printed block can be written again without loss. Other checks look at the printed
 * JSON itself, where a key's absence matters and equal bytes would not reveal it. The tests share
 * no state, since each builds its own bundle in its own temporary folder.
 */
#include "Runtime/Files/FilesTestHelpers.h"
#include "Tools/DataWriter/AnimationAssetsTestBundle.h"
#include "Tools/DataWriter/AnimationClipDescription.h"
#include "Tools/DataWriter/AnimatorControllerDescription.h"
#include "Tools/DataWriter/AvatarDescription.h"
#include "Tools/DataWriter/DataWriterTestHelpers.h"
#include "Tools/DataWriter/HumanoidAvatarTestDescription.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace DataWriterTest;

// The dumped blocks read as the writer's descriptions: each builds the same object bytes as the
// block it was written from.
TEST(AnimationAssetDump, ClipsAvatarsAndControllersPrintTheBlocksTheyWereWrittenFrom)
{
    ScopedTemporaryDirectory folder;
    std::vector<DataFolderFile> files;
    // Build returns its error text, so comparing with an empty string shows the reason when the
    // build fails.
    ASSERT_EQ(Build(kAnimationAssetsBundle, files), "");
    const DataFolderFile* file = FindFile(files, "sharedassets0.assets");
    ASSERT_NE(file, nullptr);
    const rapidjson::Document dump = DumpBytes(folder / "sharedassets0.assets", file->bytes);
    rapidjson::Document described;
    described.Parse(kAnimationAssetsBundle);
    // This reference points into the parsed document, which must outlive it. It is bound here
    // because the loop below reuses the name described for a pointer.
    const rapidjson::Value& assets = described["scenes"][0]["assets"];
    const struct
    {
        // The local id finds the object both in the dump and in the description, and the key names
        // its block in both.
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
        // A failed ASSERT returns from the whole test, so a broken clip also hides the results for
        // the avatar and the controller.
        ASSERT_NE(object, nullptr);
        ASSERT_TRUE(object->HasMember(c.key)) << FormatJson(*object);
        const rapidjson::Value& printed = (*object)[c.key];
        const rapidjson::Value* described = nullptr;
        // Ids are not positions in the array: the game objects and transforms come first, so the
        // clip with id 2 is at index 8.
        for (const rapidjson::Value& asset : assets.GetArray())
            if (asset["id"].GetInt64() == c.id)
                described = &asset;
        ASSERT_NE(described, nullptr);
        const rapidjson::Value& source = (*described)[c.key];
        std::vector<uint8_t> fromSource, fromPrinted;
        std::string error;
        ASSERT_TRUE(c.build(source, fromSource, error)) << error;
        ASSERT_TRUE(c.build(printed, fromPrinted, error)) << error << "\n" << FormatJson(printed);
        // Bytes are compared rather than JSON, so the printed block may spell out a value the
        // source omits, such as the rotation of the avatar's Hips bone.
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
    // 0.5 has an exact float form, so plain equality is enough after the trip through the file.
    EXPECT_EQ(block["layers"][0]["weight"].GetFloat(), 0.5f);
    // The description names no default state; the layer's only state is printed as the default.
    EXPECT_STREQ(block["layers"][0]["defaultState"].GetString(), "Empty");
    EXPECT_FALSE(block["layers"][0]["states"][0].HasMember("clip"));
}

TEST(AnimationAssetDump, AControllerStatePrintsItsBehavioursAndSpeedParameter)
{
    ScopedTemporaryDirectory folder;
    std::vector<DataFolderFile> files;
    // Kept as separate text because it is used twice, inside the bundle and parsed alone as the
    // expected block. Behaviours are listed as 1, 0, out of ascending order, and both layers have
    // a state A, so the input exercises list order and same-named states in different layers.
    const char* const kController = R"({"parameters": [{"name": "Rate", "type": "float"}],
        "layers": [{"name": "L", "states": [{"name": "A", "behaviours": [1, 0], "speedParameter": "Rate"},
        {"name": "B"}]}, {"name": "M", "states": [{"name": "A", "behaviours": [2]}]}]})";
    // The appended tail closes, in turn, the asset, the assets array, the scene, the scenes array
    // and the root object.
    ASSERT_EQ(Build(std::string(R"({"scenes": [{"path": "Assets/Scenes/A.vorun", "objects": [], "assets": [
        {"class": "AnimatorController", "id": 2, "controller": )")
                        .append(kController)
                        .append("}]}]}"),
                    files),
              "");
    const rapidjson::Document dump =
        DumpBytes(folder / "sharedassets0.assets", FindFile(files, "sharedassets0.assets")->bytes);
    const rapidjson::Value& printed = (*DumpedObject(dump, 2))["controller"];
    // State B sets neither option, so both keys must be missing rather than printed empty.
    EXPECT_FALSE(printed["layers"][0]["states"][1].HasMember("behaviours")) << FormatJson(printed);
    EXPECT_STREQ(printed["layers"][0]["states"][0]["speedParameter"].GetString(), "Rate") << FormatJson(printed);
    EXPECT_FALSE(printed["layers"][0]["states"][1].HasMember("speedParameter")) << FormatJson(printed);
    rapidjson::Document source;
    source.Parse(kController);
    std::vector<uint8_t> fromSource, fromPrinted;
    std::string error;
    ASSERT_TRUE(BuildDescribedAnimatorController(source, fromSource, error)) << error;
    ASSERT_TRUE(BuildDescribedAnimatorController(printed, fromPrinted, error)) << error << "\n" << FormatJson(printed);
    EXPECT_EQ(fromPrinted, fromSource) << FormatJson(printed);
}
TEST(AnimationAssetDump, AHumanoidAvatarPrintsItsHumanAndRootMotionBone)
{
    ScopedTemporaryDirectory folder;
    std::vector<DataFolderFile> files;
    rapidjson::Document source;
    source.Parse(kHumanoidAvatar);
    // Added before the text is formatted, so the bundle and the direct build from source below
    // both include the root motion bone. The two literals are referenced without copying, which is
    // fine as they last for the whole program.
    source.AddMember("rootMotionBone", "Root/Hips", source.GetAllocator());
    const std::string avatar = FormatJson(source);
    ASSERT_EQ(Build(R"({"scenes": [{"path": "Assets/Scenes/A.vorun", "objects": [], "assets": [
        {"class": "Avatar", "id": 2, "avatar": )" +
                        avatar + "}]}]}",
                    files),
              "");
    const rapidjson::Document dump =
        DumpBytes(folder / "sharedassets0.assets", FindFile(files, "sharedassets0.assets")->bytes);
    const rapidjson::Value& printed = (*DumpedObject(dump, 2))["avatar"];
    ASSERT_TRUE(printed.HasMember("human")) << FormatJson(printed);
    EXPECT_STREQ(printed["rootMotionBone"].GetString(), "Root/Hips");
    // The human bone is given by its full path, including the Twist transform between forearm and
    // hand.
    EXPECT_STREQ(printed["human"]["bones"]["LeftHand"].GetString(),
                 "Root/Hips/Spine/Chest/LeftArm/LeftForeArm/Twist/LeftHand");
    // Counted separately because listing default ranges as well need not change the bytes built
    // below.
    EXPECT_EQ(printed["human"]["muscles"].MemberCount(), 1u) << "the ranges other than 40 degrees each way";
    std::vector<uint8_t> fromSource, fromPrinted;
    std::string error;
    ASSERT_TRUE(BuildDescribedAvatar(source, fromSource, error)) << error;
    ASSERT_TRUE(BuildDescribedAvatar(printed, fromPrinted, error)) << error << "\n" << FormatJson(printed);
    EXPECT_EQ(fromPrinted, fromSource);
}
} // namespace
