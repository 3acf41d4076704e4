// Project descriptions into data folders: the files of the layout, the managers at their slots,
// the preload lists, references across files, boot.config, and the errors for bad descriptions.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Tools/DataWriter/DataWriterTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
using namespace DataWriterTest;

// Several tests build this description and rely on its numbers. The level gets three objects with
// ids 1 to 3, and object 3 refers to id 5 in the scene's assets file, because id 1 there is taken
// by that file's own PreloadData. The second scene has only a path, and no global assets are
// described, so both cases must still yield files with empty lists. Changing an id or adding an
// object here changes the expectations of the tests below.
constexpr const char* kTwoScenes = R"({
    "scenes": [
        {"path": "Assets/Scenes/Start.vorun",
         "objects": [
            {"class": "GameObject", "id": 1, "fields": {"m_Name": "Player", "m_Component": [{"component": {"ref": 2}}]}},
            {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"ref": 1},
                                                        "m_LocalPosition": {"x": 1, "y": 2, "z": 3}}},
            {"class": "PreloadData", "id": 3, "fields": {"m_Assets": [{"file": "sharedassets0.assets", "ref": 5}]}}],
         "assets": [{"class": "PreloadData", "id": 5, "fields": {"m_Name": "asset"}}]},
        {"path": "Assets/Scenes/Extra.vorun"}
    ],
    "managers": [{"class": "TagManager", "fields": {"tags": ["Enemy"]}}],
    "bootConfig": {"gfx-enable-gfx-jobs": true, "player-connection-ip": ["1.2.3.4", "5.6.7.8"]}
})";

// gtest constructs a new fixture for each test, so every test has its own folder and nothing
// dumped by one test is there for the next.
class DataFolderBuilderTest : public testing::Test
{
  protected:
    // Finds the built file by name and hands its bytes to DumpBytes with a path in the temporary
    // folder, so the tests check what is read back from the bytes and not the builder's own
    // objects. A missing name is recorded as a failure and gives an empty document. EXPECT is used
    // because gtest's ASSERT macros return without a value and do not compile in a function that
    // returns one.
    rapidjson::Document Dump(const std::vector<DataFolderFile>& files, const std::string& name)
    {
        const DataFolderFile* file = FindFile(files, name);
        EXPECT_NE(file, nullptr) << name;
        return file != nullptr ? DumpBytes(m_Folder / name, file->bytes) : rapidjson::Document();
    }

    ScopedTemporaryDirectory m_Folder;
};

TEST_F(DataFolderBuilderTest, WritesTheFilesOfTheLayout)
{
    std::vector<DataFolderFile> files;
    // Build gives the error text, which is empty on success, so a failed build stops the test here
    // and prints its reason.
    ASSERT_EQ(Build(kTwoScenes, files), "");
    std::vector<std::string> names;
    for (const DataFolderFile& file : files)
        names.push_back(file.name);
    // Comparing vectors checks the order as well as the names: the global files first, then a
    // level and its assets file for each scene, then the resources and boot.config. level1 and
    // sharedassets1.assets are expected although their scene describes no objects or assets.
    EXPECT_EQ(names, (std::vector<std::string>{"globalgamemanagers", "globalgamemanagers.assets", "level0",
                                               "sharedassets0.assets", "level1", "sharedassets1.assets",
                                               "vorun default resources", "boot.config"}));
    // The GameObject, the Transform and the PreloadData of the first scene; the builder adds no
    // object of its own to a level file.
    EXPECT_EQ(FindFile(files, "level0")->objectCount, 3);
    const DataFolderFile& boot = *FindFile(files, "boot.config");
    // A bool true is written as 1, and a list becomes one line per item with the key repeated, so
    // two addresses give two lines. Keys keep the order of the description, and the last line ends
    // with a line break too.
    EXPECT_EQ(std::string(boot.bytes.begin(), boot.bytes.end()),
              "gfx-enable-gfx-jobs=1\nplayer-connection-ip=1.2.3.4\nplayer-connection-ip=5.6.7.8\n");
}

TEST_F(DataFolderBuilderTest, ManagersSitAtTheirSlotsAndBuildSettingsListTheScenes)
{
    std::vector<DataFolderFile> files;
    ASSERT_EQ(Build(kTwoScenes, files), "");
    const rapidjson::Document managers = Dump(files, "globalgamemanagers");
    // Walks all slots, not just the described managers, since a manager that the description
    // leaves out is written as well.
    for (int slot = 0; slot < kGlobalManagerCount; ++slot)
    {
        const rapidjson::Value* object = DumpedObject(managers, slot + 1);
        // A slot whose class is not registered leaves a hole, and the managers after it do not
        // move up. If slot 4 had no registered class, id 5 would be missing and slot 5 would still
        // sit at id 6.
        if (RuntimeType::FindTypeByName(GetManagerContextClassName(slot)) == nullptr)
            EXPECT_EQ(object, nullptr) << slot;
        else
        {
            ASSERT_NE(object, nullptr) << GetManagerContextClassName(slot);
            EXPECT_STREQ((*object)["class"].GetString(), GetManagerContextClassName(slot));
        }
    }
    // The manager constants are slots, so the local id is one more. The description has no
    // BuildSettings entry; the scene paths come from its "scenes" list, in the same order.
    const rapidjson::Value& settings = (*DumpedObject(managers, kBuildSettings + 1))["fields"];
    ASSERT_EQ(settings["scenes"].Size(), 2u);
    EXPECT_STREQ(settings["scenes"][1].GetString(), "Assets/Scenes/Extra.vorun");
    // The version comes from the serialized file code, not from the description.
    EXPECT_STREQ(settings["m_Version"].GetString(), SerializedFile::kEngineVersion);
    // An entry under "managers" has no id: its class alone decides the slot, and its fields are
    // laid over that manager.
    const rapidjson::Value& tags = (*DumpedObject(managers, kTagManager + 1))["fields"]["tags"];
    ASSERT_EQ(tags.Size(), 1u);
    EXPECT_STREQ(tags[0].GetString(), "Enemy");
}

TEST_F(DataFolderBuilderTest, AssetsFilesListTheirAssetsInPreloadData)
{
    std::vector<DataFolderFile> files;
    ASSERT_EQ(Build(kTwoScenes, files), "");
    for (const char* name : {"globalgamemanagers.assets", "sharedassets0.assets", "sharedassets1.assets"})
    {
        const rapidjson::Document dump = Dump(files, name);
        // This is the PreloadData the builder adds, not the described one at id 5, which is an
        // ordinary asset of the same class.
        const rapidjson::Value* preload = DumpedObject(dump, 1);
        ASSERT_NE(preload, nullptr) << name;
        EXPECT_STREQ((*preload)["class"].GetString(), "PreloadData");
        const rapidjson::Value& assets = (*preload)["fields"]["m_Assets"];
        // The name is a C string, so it is wrapped in std::string to compare the characters and
        // not the pointers.
        if (std::string(name) == "sharedassets0.assets")
        {
            // One entry for one described asset: the list at id 1 does not include itself. The
            // other two files have no described assets, so their lists are present but empty.
            ASSERT_EQ(assets.Size(), 1u);
            EXPECT_EQ(assets[0]["ref"].GetInt64(), 5);
        }
        else
            EXPECT_EQ(assets.Size(), 0u) << name;
    }
}

TEST_F(DataFolderBuilderTest, ReferencesAcrossFilesBecomeExternals)
{
    std::vector<DataFolderFile> files;
    ASSERT_EQ(Build(kTwoScenes, files), "");
    const rapidjson::Document level = Dump(files, "level0");
    const rapidjson::Value& gameObject = (*DumpedObject(level, 1))["fields"];
    EXPECT_EQ(gameObject["m_Component"][0]["component"]["ref"].GetInt64(), 2);
    // A reference within the same file is dumped without a "file" key, in the same form the
    // description uses.
    EXPECT_FALSE(gameObject["m_Component"][0]["component"].HasMember("file"));
    // level0 comes before sharedassets0.assets in the output, so this reference points forward to
    // a file later in the list. The dump names the target file again, which shows that the link
    // went through the level's list of externals.
    const rapidjson::Value& link = (*DumpedObject(level, 3))["fields"]["m_Assets"][0];
    EXPECT_STREQ(link["file"].GetString(), "sharedassets0.assets");
    EXPECT_EQ(link["ref"].GetInt64(), 5);
    const rapidjson::Value& position = (*DumpedObject(level, 2))["fields"]["m_LocalPosition"];
    EXPECT_EQ(position["z"].GetDouble(), 3.0);
}

TEST_F(DataFolderBuilderTest, TheSameDescriptionGivesTheSameBytes)
{
    std::vector<DataFolderFile> first;
    std::vector<DataFolderFile> second;
    ASSERT_EQ(Build(kTwoScenes, first), "");
    // Both builds run in the same process, so state left behind by the first one would show here
    // if it reached the bytes.
    ASSERT_EQ(Build(kTwoScenes, second), "");
    // Checked before the loop, which uses the same index in both lists.
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i].bytes, second[i].bytes) << first[i].name;
}

TEST_F(DataFolderBuilderTest, BadDescriptionsAreReportedWithTheirPath)
{
    // Each case is a description and the complete error expected for it. A syntax error gives
    // file, line and column, both counted from 1: in the first case 3:18 is the closing brace
    // after the trailing comma. Other errors start with the JSON path, whose indices count places
    // in the list and not ids, so the misspelt field of the object with id 4 is reported at
    // objects[3].
    const struct
    {
        const char* json;
        // The whole text is compared, so rewording a message means changing it here. A duplicate
        // id or manager is reported at its second use. A reference without "file" is looked up in
        // the file that holds it, hence "in level0". With an unknown converter, that error is the
        // one reported, although x.bin could not be loaded either.
        const char* error;
    } cases[] = {
        {"{\n  \"scenes\": [\n    {\"path\": \"a\",}\n  ]\n}", "test.json:3:18: Missing a name for object member."},
        {"[1]", "the description: expected an object"},
        {R"({"scene": []})", "scene: no such key in a project description"},
        {R"({"scenes": {}})", "scenes: expected an array"},
        {R"({"scenes": [{"objects": []}]})", "scenes[0].path: expected the scene's path"},
        {R"({"scenes": [{"path": "a", "object": []}]})", "scenes[0].object: no such key in a scene description"},
        {R"({"scenes": [{"path": "a", "objects": [{"class": "GameObject", "id": 1}, {"class": "Transform", "id": 2},
             {"class": "Transform", "id": 3}, {"class": "GameObject", "id": 4, "fields": {"m_Nmae": "x"}}]}]})",
         "scenes[0].objects[3].fields.m_Nmae: no such field in GameObject"},
        {R"({"scenes": [{"path": "a", "objects": [{"class": "Nothing", "id": 1}]}]})",
         "scenes[0].objects[0].class: no such class \"Nothing\""},
        {R"({"scenes": [{"path": "a", "objects": [{"class": "GameObject"}]}]})",
         "scenes[0].objects[0].id: expected a local id (SInt64)"},
        {R"({"scenes": [{"path": "a", "objects": [{"class": "GameObject", "id": 1, "field": {}}]}]})",
         "scenes[0].objects[0].field: no such key in an object description"},
        {R"({"scenes": [{"path": "a", "objects": [{"class": "GameObject", "id": 1}, {"class": "Transform", "id": 1}]}]})",
         "scenes[0].objects[1].id: 1 is already used in level0"},
        {R"({"scenes": [{"path": "a", "assets": [{"class": "PreloadData", "id": 1}]}]})",
         "scenes[0].assets[0].id: 1 is the file's PreloadData"},
        {R"({"scenes": [{"path": "a", "objects": [{"class": "Transform", "id": 2, "fields": {"m_GameObject": {"ref": 9}}}]}]})",
         "scenes[0].objects[0].fields.m_GameObject: no object with id 9 in level0"},
        {R"({"scenes": [{"path": "a", "objects": [{"class": "Transform", "id": 2,
             "fields": {"m_Father": {"file": "sharedassets0.assets", "ref": 4}}}]}]})",
         "scenes[0].objects[0].fields.m_Father: no object with id 4 in sharedassets0.assets"},
        {R"({"scenes": [{"path": "a", "objects": [{"class": "Transform", "id": 2,
             "fields": {"m_Father": {"file": "level7", "ref": 4}}}]}]})",
         "scenes[0].objects[0].fields.m_Father: no file \"level7\" in the description"},
        {R"({"managers": [{"class": "GameObject"}]})", "managers[0].class: GameObject is not a global manager"},
        {R"({"managers": [{"class": "TagManager"}, {"class": "TagManager"}]})",
         "managers[1].class: TagManager is described twice"},
        {R"({"managers": [{"class": "BuildSettings", "fields": {"scenes": 3}}]})",
         "managers[0].fields.scenes: expected an array"},
        {R"({"bootConfig": {"a=b": "c"}})", "bootConfig.a=b: a key is not empty and holds no '=' or line break"},
        {R"({"bootConfig": {"a": {"b": 1}}})", "bootConfig.a: expected a string, a bool, an integer or a list of them"},
        {R"({"globalAssets": [{"class": "PreloadData", "id": 2, "fields": {"m_Name": {"file": "x.bin", "as": "raw"}}}]})",
         "globalAssets[0].fields.m_Name: x.bin: no payload files in this test"},
        {R"({"globalAssets": [{"class": "PreloadData", "id": 2, "fields": {"m_Name": {"file": "x.bin", "as": "png"}}}]})",
         "globalAssets[0].fields.m_Name: no converter named \"png\""},
        {R"({"globalAssets": [{"class": "PreloadData", "id": 2, "fields": {"m_Name": {"base64": "***"}}}]})",
         "globalAssets[0].fields.m_Name: expected base64 text"},
    };
    for (const auto& c : cases)
    {
        std::vector<DataFolderFile> files;
        EXPECT_EQ(Build(c.json, files), c.error) << c.json;
        // A failed build must hand out nothing, even when the fault lies in a late part of the
        // description, such as bootConfig.
        EXPECT_TRUE(files.empty()) << c.json;
    }
}
TEST_F(DataFolderBuilderTest, SpritesAreWrittenWithTheirRenderData)
{
    // The asset starts at id 4 since id 1 is reserved in an assets file. Only some fields of the
    // sprite and of its nested m_RD are listed, so the test can tell described values from kept
    // ones at both levels.
    constexpr const char* kSpriteScene = R"({"scenes": [{"path": "Assets/Scenes/Flat.vorun", "assets": [
        {"class": "Sprite", "id": 4, "fields": {"m_Name": "Logo", "m_PixelsToUnits": 50,
                                                "m_Rect": {"x": 0, "y": 0, "width": 256, "height": 128},
                                                "m_AtlasTags": ["ui"],
                                                "m_RD": {"textureRect": {"x": 0, "y": 0, "width": 256, "height": 128},
                                                         "settingsRaw": 3}}}]}]})";
    std::vector<DataFolderFile> files;
    ASSERT_EQ(Build(kSpriteScene, files), "");
    const rapidjson::Document assets = Dump(files, "sharedassets0.assets");
    const rapidjson::Value* sprite = DumpedObject(assets, 4);
    ASSERT_NE(sprite, nullptr);
    EXPECT_STREQ((*sprite)["class"].GetString(), "Sprite");
    const rapidjson::Value& fields = (*sprite)["fields"];
    // The description gives the integer 50 for a field that is dumped as a floating-point number;
    // integers are accepted there.
    EXPECT_EQ(fields["m_PixelsToUnits"].GetDouble(), 50.0);
    EXPECT_EQ(fields["m_Rect"]["width"].GetDouble(), 256.0);
    EXPECT_STREQ(fields["m_AtlasTags"][0].GetString(), "ui");
    // m_RD is described with two fields only. They are laid over the existing render data one by
    // one, so listing a nested object does not reset the rest of it.
    const rapidjson::Value& renderData = fields["m_RD"];
    EXPECT_EQ(renderData["textureRect"]["height"].GetDouble(), 128.0);
    EXPECT_EQ(renderData["settingsRaw"].GetUint(), 3u);
    // Unlisted fields keep the new sprite's values.
    EXPECT_EQ(renderData["atlasRectOffset"]["x"].GetDouble(), -1.0);
    // The expected defaults are not zero, so an object that was merely zero-filled before its
    // fields were applied would fail here.
    EXPECT_EQ(renderData["uvTransform"]["x"].GetDouble(), 1.0);
    EXPECT_EQ(renderData["downscaleMultiplier"].GetDouble(), 1.0);
}

TEST_F(DataFolderBuilderTest, LightsAreWrittenWithTheirFieldsAndDefaults)
{
    // The description states the link between a GameObject and its components on both sides:
    // m_Component lists ids 2 and 3, and each component points back with m_GameObject.
    constexpr const char* kLightScene = R"({"scenes": [{"path": "Assets/Scenes/Lit.vorun", "objects": [
        {"class": "GameObject", "id": 1, "fields": {"m_Name": "Sun", "m_Component": [{"component": {"ref": 2}},
                                                                                     {"component": {"ref": 3}}]}},
        {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"ref": 1}}},
        {"class": "Light", "id": 3, "fields": {"m_GameObject": {"ref": 1}, "m_Type": 1, "m_Intensity": 1.5,
                                               "m_Color": {"r": 1, "g": 0.9, "b": 0.8, "a": 1},
                                               "m_Shadows": {"m_Type": 2, "m_Strength": 0.75}}}]}]})";
    std::vector<DataFolderFile> files;
    ASSERT_EQ(Build(kLightScene, files), "");
    const rapidjson::Document level = Dump(files, "level0");
    const rapidjson::Value* light = DumpedObject(level, 3);
    ASSERT_NE(light, nullptr);
    EXPECT_STREQ((*light)["class"].GetString(), "Light");
    const rapidjson::Value& fields = (*light)["fields"];
    EXPECT_EQ(fields["m_Type"].GetInt(), 1);
    // 1.5 and 0.75 are exact in binary, so they can be compared as doubles.
    EXPECT_EQ(fields["m_Intensity"].GetDouble(), 1.5);
    // 0.9 has no exact binary form, and its value rounded to float differs from the double 0.9.
    // Going back to float before comparing avoids a false failure.
    EXPECT_FLOAT_EQ(float(fields["m_Color"]["g"].GetDouble()), 0.9f);
    // The light and its shadows both have an m_Type. The values 1 and 2 differ, so a mix-up of the
    // two levels would be noticed.
    EXPECT_EQ(fields["m_Shadows"]["m_Type"].GetInt(), 2);
    EXPECT_EQ(fields["m_Shadows"]["m_Strength"].GetDouble(), 0.75);
    // Unlisted fields keep the reset light's values.
    EXPECT_EQ(fields["m_Range"].GetDouble(), 10.0);
    EXPECT_EQ(fields["m_SpotAngle"].GetDouble(), 30.0);
    // m_Shadows is listed with m_Type and m_Strength only, so this also checks that its remaining
    // fields survive.
    EXPECT_FLOAT_EQ(float(fields["m_Shadows"]["m_Bias"].GetDouble()), 0.05f);
    // All 32 bits are set, which does not fit a signed int; rapidjson's GetInt would assert on
    // 4294967295, so the value is read as unsigned.
    EXPECT_EQ(fields["m_CullingMask"]["m_Bits"].GetUint(), 0xffffffffu);
    EXPECT_EQ(fields["m_Lightmapping"].GetInt(), 4);
    EXPECT_EQ(fields["m_BakingOutput"]["lightmapBakeMode"]["mixedLightingMode"].GetInt(), 2);
    // The temperature is stored even though the flag that goes with it, checked next, is off.
    EXPECT_EQ(fields["m_ColorTemperature"].GetDouble(), 6570.0);
    EXPECT_FALSE(fields["m_UseColorTemperature"].GetBool());
}
} // namespace

namespace
{
TEST_F(DataFolderBuilderTest, CamerasAreWrittenWithTheirFields)
{
    // The keys are the serialized field names as they stand, with or without the m_ prefix and
    // even with spaces, as "field of view" below shows.
    constexpr const char* kCameraScene = R"({"scenes": [{"path": "Assets/Scenes/View.vorun", "objects": [
        {"class": "GameObject", "id": 1, "fields": {"m_Name": "Main", "m_Component": [{"component": {"ref": 2}},
                                                                              {"component": {"ref": 3}}]}},
        {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"ref": 1}}},
        {"class": "Camera", "id": 3, "fields": {"m_GameObject": {"ref": 1}, "m_Depth": 2, "orthographic": true,
                                                 "m_NormalizedViewPortRect": {"x": 0.5, "y": 0, "width": 0.5, "height": 1},
                                                 "m_CullingMask": {"m_Bits": 5}}}]}]})";
    std::vector<DataFolderFile> files;
    ASSERT_EQ(Build(kCameraScene, files), "");
    const rapidjson::Document level = Dump(files, "level0");
    const rapidjson::Value* camera = DumpedObject(level, 3);
    ASSERT_NE(camera, nullptr);
    EXPECT_STREQ((*camera)["class"].GetString(), "Camera");
    const rapidjson::Value& fields = (*camera)["fields"];
    EXPECT_EQ(fields["m_Depth"].GetDouble(), 2.0);
    EXPECT_TRUE(fields["orthographic"].GetBool());
    EXPECT_EQ(fields["m_NormalizedViewPortRect"]["x"].GetDouble(), 0.5);
    // 5 sets bits 0 and 2 alone, so it cannot be confused with an empty or a full mask.
    EXPECT_EQ(fields["m_CullingMask"]["m_Bits"].GetUint(), 5u);
    // Fields the description leaves out keep the camera's defaults.
    EXPECT_EQ(fields["field of view"].GetDouble(), 60.0);
    EXPECT_EQ(fields["m_TargetEye"].GetInt(), 3);
}
} // namespace

namespace
{
TEST_F(DataFolderBuilderTest, AudioSourcesAndListenersAreWrittenWithTheirFields)
{
    // Two GameObjects share one level, with ids 1 to 3 for the first and 4 to 6 for the second.
    // Ids are unique per file, not per GameObject, so the second group continues the numbering.
    constexpr const char* kAudioScene = R"({"scenes": [{"path": "Assets/Scenes/Heard.vorun", "objects": [
        {"class": "GameObject", "id": 1, "fields": {"m_Name": "Ear", "m_Component": [{"component": {"ref": 2}},
                                                                             {"component": {"ref": 3}}]}},
        {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"ref": 1}}},
        {"class": "AudioListener", "id": 3, "fields": {"m_GameObject": {"ref": 1}}},
        {"class": "GameObject", "id": 4, "fields": {"m_Name": "Voice", "m_Component": [{"component": {"ref": 5}},
                                                                               {"component": {"ref": 6}}]}},
        {"class": "Transform", "id": 5, "fields": {"m_GameObject": {"ref": 4}}},
        {"class": "AudioSource", "id": 6, "fields": {"m_GameObject": {"ref": 4}, "m_Volume": 0.8, "Pan2D": -0.5,
            "MinDistance": 2, "rolloffMode": 1, "DopplerLevel": 0,
            "panLevelCustomCurve": {"m_Curve": [{"time": 0, "value": 1, "inSlope": 0, "outSlope": 0,
                                                 "weightedMode": 0, "inWeight": 0.33333334, "outWeight": 0.33333334}]}}}
    ]}]})";
    std::vector<DataFolderFile> files;
    ASSERT_EQ(Build(kAudioScene, files), "");
    const rapidjson::Document level = Dump(files, "level0");
    const rapidjson::Value* listener = DumpedObject(level, 3);
    ASSERT_NE(listener, nullptr);
    EXPECT_STREQ((*listener)["class"].GetString(), "AudioListener");
    const rapidjson::Value* source = DumpedObject(level, 6);
    ASSERT_NE(source, nullptr);
    EXPECT_STREQ((*source)["class"].GetString(), "AudioSource");
    const rapidjson::Value& fields = (*source)["fields"];
    EXPECT_FLOAT_EQ(float(fields["m_Volume"].GetDouble()), 0.8f);
    EXPECT_EQ(fields["Pan2D"].GetDouble(), -0.5);
    EXPECT_EQ(fields["MinDistance"].GetDouble(), 2.0);
    EXPECT_EQ(fields["rolloffMode"].GetInt(), 1);
    // A described zero is a value like any other and must come back as zero, unlike a field that
    // is left out.
    EXPECT_EQ(fields["DopplerLevel"].GetDouble(), 0.0);
    // The curve holds exactly the one described key, so a listed array replaces the elements the
    // new object had and does not add to them. Compare rolloffCustomCurve below, which is not
    // described and keeps its two keys.
    ASSERT_EQ(fields["panLevelCustomCurve"]["m_Curve"].Size(), 1u);
    EXPECT_EQ(fields["panLevelCustomCurve"]["m_Curve"][0]["value"].GetDouble(), 1.0);
    // Fields the description leaves out keep the reset source's values.
    EXPECT_TRUE(fields["m_PlayOnAwake"].GetBool());
    EXPECT_EQ(fields["MaxDistance"].GetDouble(), 500.0);
    EXPECT_EQ(fields["Priority"].GetInt(), 128);
    EXPECT_EQ(fields["rolloffCustomCurve"]["m_Curve"].Size(), 2u);
}
} // namespace

namespace
{
TEST_F(DataFolderBuilderTest, CanvasComponentsAndRectTransformsAreWrittenWithTheirFields)
{
    constexpr const char* kCanvasScene = R"({"scenes": [{"path": "Assets/Scenes/Menu.vorun", "objects": [
        {"class": "GameObject", "id": 1, "fields": {"m_Name": "Canvas", "m_Component": [{"component": {"ref": 2}},
            {"component": {"ref": 3}}, {"component": {"ref": 4}}, {"component": {"ref": 5}}]}},
        {"class": "RectTransform", "id": 2, "fields": {"m_GameObject": {"ref": 1}, "m_SizeDelta": {"x": 30, "y": 40},
                                                      "m_Pivot": {"x": 0, "y": 1}}},
        {"class": "Canvas", "id": 3, "fields": {"m_GameObject": {"ref": 1}, "m_RenderMode": 0, "m_SortingOrder": 7,
                                                "m_TargetDisplay": 2, "m_AdditionalShaderChannelsFlag": 9}},
        {"class": "CanvasGroup", "id": 4, "fields": {"m_GameObject": {"ref": 1}, "m_Alpha": 0.5,
                                                     "m_Interactable": false}},
        {"class": "CanvasRenderer", "id": 5, "fields": {"m_GameObject": {"ref": 1}}}]}]})";
    std::vector<DataFolderFile> files;
    ASSERT_EQ(Build(kCanvasScene, files), "");
    const rapidjson::Document level = Dump(files, "level0");
    // The return type is spelled out because a plain auto would drop the reference and try to copy
    // a rapidjson value, which has no copy constructor. The reference points into level, so it
    // must not be used after that document is gone.
    const auto fieldsOf = [&](int64_t id, const char* className) -> const rapidjson::Value&
    {
        const rapidjson::Value* object = DumpedObject(level, id);
        EXPECT_NE(object, nullptr);
        EXPECT_STREQ((*object)["class"].GetString(), className);
        return (*object)["fields"];
    };
    const rapidjson::Value& rect = fieldsOf(2, "RectTransform");
    EXPECT_EQ(rect["m_SizeDelta"]["y"].GetDouble(), 40.0);
    EXPECT_EQ(rect["m_Pivot"]["x"].GetDouble(), 0.0);
    // m_SizeDelta and m_Pivot are described while the anchors are not, so the anchor must still
    // hold the value from the reset and not zero.
    EXPECT_EQ(rect["m_AnchorMin"]["x"].GetDouble(), 0.5) << "unlisted fields keep the reset values";
    const rapidjson::Value& canvas = fieldsOf(3, "Canvas");
    EXPECT_EQ(canvas["m_RenderMode"].GetInt(), 0);
    EXPECT_EQ(canvas["m_SortingOrder"].GetInt(), 7);
    EXPECT_EQ(canvas["m_TargetDisplay"].GetInt(), 2);
    EXPECT_EQ(canvas["m_AdditionalShaderChannelsFlag"].GetInt(), 9);
    EXPECT_EQ(canvas["m_PlaneDistance"].GetDouble(), 100.0);
    EXPECT_TRUE(canvas["m_ReceivesEvents"].GetBool());
    const rapidjson::Value& group = fieldsOf(4, "CanvasGroup");
    EXPECT_EQ(group["m_Alpha"].GetDouble(), 0.5);
    // The described false stands beside an unlisted flag that stays true, which shows that setting
    // one bool leaves its neighbour alone.
    EXPECT_FALSE(group["m_Interactable"].GetBool());
    EXPECT_TRUE(group["m_BlocksRaycasts"].GetBool());
    const rapidjson::Value& renderer = fieldsOf(5, "CanvasRenderer");
    // Counting the members catches an extra field in the dump, which looking up fields by name
    // would miss.
    EXPECT_EQ(renderer.MemberCount(), 1u) << "only the component's reference";
}
} // namespace

TEST_F(DataFolderBuilderTest, StreamingAssetsAreCopiedIntoTheRawFolderAndPathsOutsideTheFolderAreRefused)
{
    // Builds with its own payload loader instead of the fixture's Build. The outcome is the error
    // text alone, empty on success, so the bool from BuildDataFolder is not needed. The converters
    // stay null, as these descriptions hold no objects or managers with fields to convert.
    const auto build = [](const std::string& list, std::vector<DataFolderFile>& files)
    {
        DescriptionDocument description;
        std::string error;
        if (!description.Parse(R"({"streamingAssets": )" + list + "}", "test.json", error))
            return error;
        DataFolderOptions options;
        // Stands in for the disk: the bytes of a file are the characters of the path that was
        // asked for. The content of an output file therefore tells which path the builder passed
        // on.
        options.loadFile = [](const std::string& path, std::vector<uint8_t>& bytes, std::string& message)
        {
            if (path == "missing.html")
            {
                // The loader names the path itself; the builder only puts the JSON path in front,
                // giving "streamingAssets[0]: missing.html: no such file".
                message = path + ": no such file";
                return false;
            }
            bytes.assign(path.begin(), path.end());
            return true;
        };
        BuildDataFolder(description.Root(), options, files, error);
        return error;
    };
    std::vector<DataFolderFile> files;
    ASSERT_EQ(build(R"(["page.html", "web/style.css"])", files), "");
    for (const char* path : {"page.html", "web/style.css"})
    {
        // Subfolders are kept under Raw. The content check below also shows that the loader is
        // asked for "web/style.css" as written, without the output folder's name in front.
        const DataFolderFile* file = FindFile(files, std::string("Raw/") + path);
        ASSERT_NE(file, nullptr) << path;
        EXPECT_EQ(std::string(file->bytes.begin(), file->bytes.end()), path);
        EXPECT_EQ(file->objectCount, -1) << "kept out of the archive";
    }

    // The fake loader accepts every path except missing.html, so the other path errors must come
    // from the builder's own check. That check follows the steps of a path and not just its start:
    // "web/../../b" enters web, returns to the folder and then leaves it. In that case the first
    // entry is fine, so the error carries index 1.
    const struct
    {
        const char* list;
        const char* error;
    } refused[] = {
        {R"(["../page.html"])", "streamingAssets[0]: ../page.html: not a path inside the description's folder"},
        {R"(["a.html", "web/../../b"])", "streamingAssets[1]: web/../../b: not a path inside the description's folder"},
        {R"(["/etc/hosts"])", "streamingAssets[0]: /etc/hosts: not a path inside the description's folder"},
        {R"([""])", "streamingAssets[0]: : not a path inside the description's folder"},
        {R"([3])", "streamingAssets[0]: expected a file name"},
        {R"(["missing.html"])", "streamingAssets[0]: missing.html: no such file"},
        {R"("page.html")", "streamingAssets: expected an array"},
    };
    // The same vector is used throughout and still holds the two files of the successful build
    // when the first case starts. It is empty afterwards only if a failing build clears what it
    // was given.
    for (const auto& c : refused)
    {
        EXPECT_EQ(build(c.list, files), c.error) << c.list;
        EXPECT_TRUE(files.empty()) << c.list;
    }
}
