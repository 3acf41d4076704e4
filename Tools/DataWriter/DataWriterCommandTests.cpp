// The vorun-datawriter command end to end: bundles written from description files, --dump, the
// archive, the exit status and messages of bad input, and that a failed run leaves nothing.
#include "Runtime/Files/ArchiveTestSupport.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Tools/DataWriter/DataWriterCommand.h"
#include "Tools/DataWriter/DataWriterTestHelpers.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>

namespace
{
using namespace DataWriterTest;

struct CommandResult
{
    // Neither 0 nor 1, so a result that was never filled in matches no expected status.
    int status = -1;
    std::string out;
    std::string err;
};

// A stream into memory; Take closes it and gives what was written.
class CapturedStream
{
  public:
    // open_memstream keeps the addresses of m_Buffer and m_Size and updates them when the stream
    // is flushed or closed.
    CapturedStream() : m_File(open_memstream(&m_Buffer, &m_Size)) {}
    FILE* File() const { return m_File; }
    // Must be called exactly once, after the last write, because it both closes the stream and
    // frees the buffer.
    std::string Take()
    {
        // Closing comes first because the buffer and its size are only valid after a flush or a
        // close. The text is built from the size, so it may hold zero bytes.
        std::fclose(m_File);
        std::string text(m_Buffer, m_Size);
        std::free(m_Buffer);
        return text;
    }

  private:
    // Declared before m_File, since members are initialised in this order: the other way round
    // these initialisers would run after open_memstream had received the addresses.
    char* m_Buffer = nullptr;
    size_t m_Size = 0;
    FILE* m_File;
};

// Takes the arguments by value so that it can put the program name in front, which the command
// skips by starting at index 1.
CommandResult RunCommand(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "vorun-datawriter");
    // Holds pointers into arguments, so it is filled only after the insertion, which may move the
    // strings.
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    CapturedStream out;
    CapturedStream err;
    CommandResult result;
    result.status = RunDataWriterCommand(static_cast<int>(argv.size()), argv.data(), out.File(), err.File());
    result.out = out.Take();
    result.err = err.Take();
    return result;
}

bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Lists hidden entries too, so a temporary file whose name starts with a dot would show up. A
// folder that cannot be opened gives an empty list, just like an empty folder.
std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str()))
    {
        // Only "." and ".." are dropped: ".tmp" also starts with a dot but equals neither, so it
        // stays.
        while (const dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.' ||
                (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0))
                names.push_back(entry->d_name);
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// ASSERT_TRUE leaves only this helper on failure; the calling test is marked as failed but goes
// on.
void WriteText(const std::string& path, const std::string& text)
{
    ASSERT_TRUE(WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end())));
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
// read the caller still gets a vector, whatever it holds.
std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::string bytes;
    std::string error;
    EXPECT_TRUE(ReadWholeFile(path, bytes, error)) << error;
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Reads the printed JSON with the description parser, so each use also checks that a dump has the
// form of a description document.
DescriptionDocument DumpCommand(const std::string& path)
{
    const CommandResult dump = RunCommand({"--dump", path});
    EXPECT_EQ(dump.status, 0) << dump.err;
    DescriptionDocument document;
    std::string error;
    EXPECT_TRUE(document.Parse(dump.out, path, error)) << error;
    return document;
}

// A scene of game objects, each with a transform parented to the previous one; the level's
// holder refers into the shared assets, whose asset refers on into the global assets.
std::string LargeScene(int gameObjects)
{
    std::string objects;
    for (int i = 0; i < gameObjects; ++i)
    {
        // Game objects get odd ids and transforms even ones: i = 0 gives 1 and 2, i = 3 gives 7
        // and 8. A scene of n game objects thus uses the ids 1 to 2n.
        const int gameObject = 2 * i + 1;
        const int transform = 2 * i + 2;
        objects += "{\"class\": \"GameObject\", \"id\": " + std::to_string(gameObject) +
                   ", \"fields\": {\"m_Name\": \"Object" + std::to_string(i) +
                   "\", \"m_Layer\": " + std::to_string(i % 32) +
                   ", \"m_Component\": [{\"component\": {\"ref\": " + std::to_string(transform) + "}}]}},\n";
        // The father is the transform two ids back: for i = 3 that is 8 - 2 = 6, the transform of
        // i = 2. The first has no father. The quarter in x is exact in binary, so the value
        // survives the round trip unrounded.
        objects += "{\"class\": \"Transform\", \"id\": " + std::to_string(transform) +
                   ", \"fields\": {\"m_GameObject\": {\"ref\": " + std::to_string(gameObject) +
                   "}, \"m_LocalPosition\": {\"x\": " + std::to_string(i) + ".25, \"y\": -1, \"z\": 0.5}" +
                   (i > 0 ? ", \"m_Father\": {\"ref\": " + std::to_string(transform - 2) + "}" : std::string()) +
                   "}},\n";
    }
    // Adds the last object, without the comma that ends each earlier entry, so a scene has 2n + 1
    // objects. Its id must stay above the transforms' greatest id, 2n, which holds up to 49999
    // game objects.
    objects +=
        R"({"class": "PreloadData", "id": 100000, "fields": {"m_Assets": [{"file": "sharedassets0.assets", "ref": 2}]}})";
    // The chain runs from object 100000 in level0 to object 2 in sharedassets0.assets and on to
    // object 3 in globalgamemanagers.assets.
    return R"({"scenes": [{"path": "Assets/Scenes/Large.vorun", "objects": [)" + objects + R"(],
        "assets": [{"class": "PreloadData", "id": 2, "fields": {"m_Name": "link",
                    "m_Assets": [{"file": "globalgamemanagers.assets", "ref": 3}]}}]}],
        "globalAssets": [{"class": "PreloadData", "id": 3, "fields": {"m_Name": "end", "m_Dependencies": ["x"]}}]})";
}

class DataWriterCommandTest : public testing::Test
{
  protected:
    // Each call overwrites the same project.json, and some tests rely on the file staying there
    // after the call.
    std::string Description(const std::string& json)
    {
        const std::string path = m_Folder / "project.json";
        WriteText(path, json);
        return path;
    }

    // A fresh folder for each test, as googletest makes a new fixture object per test; listings of
    // it can therefore be compared exactly.
    ScopedTemporaryDirectory m_Folder;
};

TEST_F(DataWriterCommandTest, HelpNamesTheModes)
{
    const CommandResult help = RunCommand({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("vorun-datawriter DESCRIPTION.json OUT_DIR [--archive]"), std::string::npos);
    EXPECT_NE(help.out.find("--dump FILE"), std::string::npos);
}

// Checks the report against the files on disk. The second run writes over a finished bundle, which
// is allowed, whereas an existing folder that is no data bundle is refused.
TEST_F(DataWriterCommandTest, WritesTheBundleAndPrintsEachFile)
{
    const std::string bundle = m_Folder / "Bundle";
    const CommandResult result = RunCommand({Description(LargeScene(2)), bundle});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Entries(bundle + "/Data"),
              (std::vector<std::string>{"boot.config", "globalgamemanagers", "globalgamemanagers.assets", "level0",
                                        "sharedassets0.assets", "vorun default resources"}));
    // The line below expects 5 objects because LargeScene(2) makes two game objects, two
    // transforms and the PreloadData.
    const size_t levelSize = ReadFileBytes(bundle + "/Data/level0").size();
    EXPECT_NE(result.out.find(bundle + "/Data/level0: 5 objects, " + std::to_string(levelSize) + " bytes\n"),
              std::string::npos)
        << result.out;
    // Empty because the description sets no bootConfig; the line has no object count, which is the
    // other form of the report.
    EXPECT_NE(result.out.find(bundle + "/Data/boot.config: 0 bytes\n"), std::string::npos) << result.out;
    EXPECT_EQ(Entries(m_Folder.Path()), (std::vector<std::string>{"Bundle", "project.json"})) << "no temporary left";

    // Again over the bundle: replaced, byte for byte the same.
    const std::vector<uint8_t> first = ReadFileBytes(bundle + "/Data/level0");
    ASSERT_EQ(RunCommand({Description(LargeScene(2)), bundle}).status, 0);
    EXPECT_EQ(ReadFileBytes(bundle + "/Data/level0"), first);
}

// Checks three things in turn: the level's dump covers the description, references across files
// keep their target, and a description put together from the dumps gives the same bytes.
TEST_F(DataWriterCommandTest, LargeSceneWithAReferenceChainRoundTripsThroughDump)
{
    const std::string json = LargeScene(1000);
    const std::string bundle = m_Folder / "Large";
    const CommandResult result = RunCommand({Description(json), bundle});
    ASSERT_EQ(result.status, 0) << result.err;
    DescriptionDocument description;
    std::string error;
    ASSERT_TRUE(description.Parse(json, "large.json", error)) << error;
    const rapidjson::Value& described = description.Root();

    const DescriptionDocument levelDump = DumpCommand(bundle + "/Data/level0");
    const rapidjson::Value& level = levelDump.Root();
    const rapidjson::Value& objects = described["scenes"][0]["objects"];
    ASSERT_EQ(level["objects"].Size(), objects.Size());
    // The counts are equal and the described ids are distinct, so finding each one shows that the
    // level holds nothing else.
    for (const rapidjson::Value& object : objects.GetArray())
    {
        const rapidjson::Value* dumped = DumpedObject(level, object["id"].GetInt64());
        ASSERT_NE(dumped, nullptr);
        EXPECT_STREQ((*dumped)["class"].GetString(), object["class"].GetString());
        ASSERT_TRUE(Covers((*dumped)["fields"], object["fields"])) << FormatJson(*dumped);
    }
    const DescriptionDocument sharedDump = DumpCommand(bundle + "/Data/sharedassets0.assets");
    const rapidjson::Value& shared = sharedDump.Root();
    const rapidjson::Value& link = (*DumpedObject(shared, 2))["fields"]["m_Assets"][0];
    EXPECT_STREQ(link["file"].GetString(), "globalgamemanagers.assets");
    EXPECT_EQ(link["ref"].GetInt64(), 3);
    const DescriptionDocument globalDump = DumpCommand(bundle + "/Data/globalgamemanagers.assets");
    const rapidjson::Value& global = globalDump.Root();
    EXPECT_STREQ((*DumpedObject(global, 3))["fields"]["m_Name"].GetString(), "end");

    // The dumps, as a description again, give the same files.
    rapidjson::Document again;
    // Everything added to again has to live in its allocator, so values from the dumps are copied
    // with it instead of being moved out of the documents that own them.
    auto& allocator = again.GetAllocator();
    again.SetObject();
    auto assetsOf = [&](const rapidjson::Value& dump)
    {
        rapidjson::Value assets(rapidjson::kArrayType);
        // Object 1 is left out: the described assets have only the ids 2 and 3, and the new
        // description should list the same ones.
        for (const rapidjson::Value& object : dump["objects"].GetArray())
            if (object["id"].GetInt64() != 1)
                assets.PushBack(rapidjson::Value(object, allocator), allocator);
        return assets;
    };
    rapidjson::Value scene(rapidjson::kObjectType);
    scene.AddMember("path", "Assets/Scenes/Large.vorun", allocator);
    scene.AddMember("objects", rapidjson::Value(level["objects"], allocator), allocator);
    scene.AddMember("assets", assetsOf(shared), allocator);
    rapidjson::Value scenes(rapidjson::kArrayType);
    // rapidjson moves the added value and leaves scene null, so scene must be complete by now.
    scenes.PushBack(scene, allocator);
    again.AddMember("scenes", scenes, allocator);
    again.AddMember("globalAssets", assetsOf(global), allocator);
    const std::string rewritten = m_Folder / "Rewritten";
    WriteText(m_Folder / "again.json", FormatJson(again));
    ASSERT_EQ(RunCommand({m_Folder / "again.json", rewritten}).status, 0);
    for (const char* name : {"level0", "sharedassets0.assets", "globalgamemanagers.assets", "globalgamemanagers"})
        EXPECT_EQ(ReadFileBytes(rewritten + "/Data/" + name), ReadFileBytes(bundle + "/Data/" + name)) << name;
}

TEST_F(DataWriterCommandTest, ArchivePacksTheSerializedFiles)
{
    const std::string bundle = m_Folder / "Packed";
    const CommandResult result =
        RunCommand({Description(R"({"scenes": [{"path": "a"}], "bootConfig": {"k": "v"}})"), bundle, "--archive"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Entries(bundle + "/Data"), (std::vector<std::string>{"boot.config", "data.vorun3d"}));
    const std::vector<uint8_t> archive = ReadFileBytes(bundle + "/Data/data.vorun3d");
    ASSERT_GT(archive.size(), 8u);
    EXPECT_EQ(std::string(archive.begin(), archive.begin() + 7), "VorunFS");
    EXPECT_NE(result.out.find("/Data/data.vorun3d: "), std::string::npos) << result.out;

    // The engine's archive reader finds every serialized file of the unpacked bundle in it.
    const std::string unpacked = m_Folder / "Unpacked";
    // project.json is still there from the Description call above, so this run differs only in the
    // missing --archive and the output folder.
    ASSERT_EQ(RunCommand({m_Folder / "project.json", unpacked}).status, 0);
    int opened = -1;
    ReaderPtr reader = OpenReader(bundle + "/Data/data.vorun3d", opened);
    ASSERT_EQ(opened, kArchiveParseSuccess);
    std::vector<std::string> names;
    // Node paths carry no Data/ prefix, so it is added to find the unpacked counterpart; offset
    // and size select the node's bytes in the archive.
    for (const ArchiveNode& node : reader->GetNodes())
    {
        names.push_back(node.path.c_str());
        const std::vector<uint8_t> file = ReadFileBytes(unpacked + "/Data/" + node.path.c_str());
        EXPECT_EQ(ReadRange(*reader, node.offset, node.size), std::string(file.begin(), file.end()))
            << node.path.c_str();
    }
    // The list is not sorted first, so it pins the order of the nodes as well as their names.
    EXPECT_EQ(names, (std::vector<std::string>{"globalgamemanagers", "globalgamemanagers.assets", "level0",
                                               "sharedassets0.assets", "vorun default resources"}));
}

// The wrong inputs come from several stages: arguments, JSON syntax, field names, sample names and
// output paths. Where two modes are mixed, the message comes from the one the command tests first,
// so --demo-session answers before --sample-ui and that before --sample-scene.
TEST_F(DataWriterCommandTest, BadInputExitsWithOneAndWritesNothing)
{
    const std::string bundle = m_Folder / "Out";
    // Serves as a non-folder in the path of an output folder and, being one byte long, as a
    // serialized file too short for its header.
    WriteText(m_Folder / "file", "x");
    const std::string description = m_Folder / "project.json";
    // "DESCRIPTION" stands for the case's description file.
    const struct
    {
        std::string json;
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {"{}", {"DESCRIPTION"}, "expected DESCRIPTION.json and OUT_DIR"},
        {"{\n  \"scenes\": [}", {"DESCRIPTION", bundle}, description + ":2:14: Invalid value."},
        {R"({"scenes": [{"path": "a", "objects": [{"class": "GameObject", "id": 1, "fields": {"m_Nmae": 1}}]}]})",
         {"DESCRIPTION", bundle},
         description + ": scenes[0].objects[0].fields.m_Nmae: no such field in GameObject"},
        {"{}", {m_Folder / "missing.json", bundle}, m_Folder / "missing.json" + ": No such file or directory"},
        {"{}", {"DESCRIPTION", m_Folder / "file/Out"}, m_Folder / "file" + ": Not a directory"},
        {"{}", {"DESCRIPTION", m_Folder / "file/a/Out"}, m_Folder / "file" + ": Not a directory"},
        {"{}", {"DESCRIPTION", m_Folder.Path()}, m_Folder.Path() + ": exists and is not a data bundle; not replaced"},
        {"{}",
         {"--dump", m_Folder / "file"},
         "The serialized file '" + m_Folder / "file" + "' is 1 bytes long, too short for its 20-byte header."},
        {"{}", {"--frobnicate"}, "unknown option --frobnicate"},
        {"{}", {"--sample-scene"}, "--sample-scene takes one DIR"},
        {"{}", {"--sample-scene", m_Folder / "file"}, m_Folder / "file" + ": Not a directory"},
        {"{}", {"--splash"}, "--splash goes with --sample-scene"},
        {"{}", {"--sample-ui"}, "--sample-ui takes one DIR"},
        {"{}", {"--sample-ui", m_Folder / "file"}, m_Folder / "file" + ": Not a directory"},
        {"{}", {"--sample-ui", m_Folder / "s", "--splash"}, "--sample-ui takes no other arguments"},
        {"{}",
         {"--sample-ui", m_Folder / "s", "--sample-scene", m_Folder / "t"},
         "--sample-ui takes no other arguments"},
        {"{}", {"--demo-session"}, "--demo-session takes one DIR"},
        {"{}", {"--demo-session", m_Folder / "file"}, m_Folder / "file" + ": Not a directory"},
        {"{}",
         {"--demo-session", m_Folder / "s", "--sample-ui", m_Folder / "t"},
         "--demo-session takes no other arguments"},
        {R"({"scenes": [{"path": "a", "assets": [{"class": "Shader", "id": 2, "shader": "Sample/Unlit"}]}]})",
         {"DESCRIPTION", bundle},
         description + ": no sample shader named \"Sample/Unlit\""},
        {"{}", {"--halos"}, "--halos goes with --sample-scene"},
        {"{}", {"--prepass"}, "--prepass goes with --sample-scene"},
        {"{}",
         {"--sample-scene", m_Folder / "s", "--deferred", "--prepass"},
         "give one variant of the sample scene, not --deferred and --prepass"},
        {"{}",
         {"--sample-scene", m_Folder / "s", "--deferred", "--splash"},
         "give one variant of the sample scene, not --deferred and --splash"},
    };
    for (const auto& c : cases)
    {
        // Rewritten for each case, which also keeps the folder's expected listing the same
        // throughout.
        WriteText(description, c.json);
        std::vector<std::string> arguments = c.arguments;
        for (std::string& argument : arguments)
            if (argument == "DESCRIPTION")
                argument = description;
        const CommandResult result = RunCommand(arguments);
        EXPECT_EQ(result.status, 1) << c.error;
        // rfind from position 0 can match only at the start, so this tests a prefix and leaves
        // room for the usage text that follows argument errors.
        EXPECT_EQ(result.err.rfind("vorun-datawriter: " + c.error, 0), 0u) << result.err;
        EXPECT_FALSE(Exists(bundle)) << c.error;
        // Catches more than the check of bundle: the sample folders "s" and "t" and leftover
        // temporaries would also appear here.
        EXPECT_EQ(Entries(m_Folder.Path()), (std::vector<std::string>{"file", "project.json"})) << c.error;
    }
}

// The bundle of the description is written by the command's tree (DataWriter.SampleScene), which
// knows every class it names.
TEST_F(DataWriterCommandTest, TheSampleSceneIsADescriptionBesideItsTexture)
{
    const std::string sample = m_Folder / "Sample";
    const CommandResult written = RunCommand({"--sample-scene", sample});
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.out, sample + "/project.json: the sample scene\n");
    EXPECT_EQ(Entries(sample), (std::vector<std::string>{"checker.png", "project.json"}));
    DescriptionDocument description;
    std::string error;
    ASSERT_TRUE(description.Load(sample + "/project.json", error)) << error;
    EXPECT_EQ(description.Root()["scenes"].Size(), 1u);
    const std::vector<uint8_t> png = ReadFileBytes(sample + "/checker.png");
    // A PNG file begins with an eight-byte signature whose bytes 1 to 3 are the letters PNG.
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    // Written again over itself: the same bytes.
    ASSERT_EQ(RunCommand({"--sample-scene", sample}).status, 0);
    EXPECT_EQ(ReadFileBytes(sample + "/checker.png"), png);
}

TEST_F(DataWriterCommandTest, TheSplashSampleSceneAddsItsLogoImages)
{
    const std::string sample = m_Folder / "Splash";
    const CommandResult written = RunCommand({"--sample-scene", sample, "--splash"});
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.out, sample + "/project.json: the sample scene with the splash screen\n");
    EXPECT_EQ(Entries(sample), (std::vector<std::string>{"checker.png", "project.json", "splash-square-logo.png",
                                                         "splash-wide-logo.png"}));
    DescriptionDocument description;
    std::string error;
    ASSERT_TRUE(description.Load(sample + "/project.json", error)) << error;
    const rapidjson::Value& root = description.Root();
    // Takes the first manager to be the one with the splash fields, so the order of managers in
    // the sample matters here.
    const rapidjson::Value& settings = root["managers"][0]["fields"];
    EXPECT_TRUE(settings["m_ShowVorunSplashScreen"].GetBool());
    EXPECT_EQ(settings["m_SplashScreenLogos"].Size(), 2u);
    EXPECT_FALSE(root.HasMember("defaultResources")) << "the engine logo is the built-in resource file's";
}

// Each variant option writes its own scene, not the plain one.
TEST_F(DataWriterCommandTest, EverySampleSceneVariantWritesItsOwnDescription)
{
    const std::string plain = m_Folder / "Plain";
    ASSERT_EQ(RunCommand({"--sample-scene", plain}).status, 0);
    const std::vector<uint8_t> plainBytes = ReadFileBytes(plain + "/project.json");
    for (const char* option :
         {"--splash", "--halos", "--shadows", "--deferred", "--prepass", "--deferred-hdr", "--prepass-hdr"})
    {
        SCOPED_TRACE(option);
        // The option, dashes included, becomes part of the folder name, as in Variant--splash, so
        // no variant writes over another.
        const std::string sample = m_Folder / (std::string("Variant") + option);
        ASSERT_EQ(RunCommand({"--sample-scene", sample, option}).status, 0);
        EXPECT_NE(ReadFileBytes(sample + "/project.json"), plainBytes);
    }
}

// The sun, the point and the spot light cast hard shadows onto every renderer, and every tier
// draws the sun's shadows in cascades collected into the screen-space mask.
TEST_F(DataWriterCommandTest, TheShadowedSampleSceneCastsShadowsInCascades)
{
    const std::string sample = m_Folder / "Shadowed";
    ASSERT_EQ(RunCommand({"--sample-scene", sample, "--shadows"}).status, 0);
    DescriptionDocument description;
    std::string error;
    ASSERT_TRUE(description.Load(sample + "/project.json", error)) << error;
    const rapidjson::Value& root = description.Root();
    int shadowedLights = 0;
    int renderers = 0;
    for (const rapidjson::Value& object : root["scenes"][0]["objects"].GetArray())
    {
        const std::string type = object["class"].GetString();
        const rapidjson::Value& fields = object["fields"];
        // rapidjson's operator[] needs the member to exist, so HasMember is tested first; lights
        // without m_Shadows are simply not counted.
        if (type == "Light" && fields.HasMember("m_Shadows") && fields["m_Shadows"]["m_Type"].GetInt() == 1)
            ++shadowedLights;
        if (type == "MeshRenderer")
        {
            ++renderers;
            EXPECT_EQ(fields["m_CastShadows"].GetInt(), 1);
            EXPECT_EQ(fields["m_ReceiveShadows"].GetInt(), 1);
        }
    }
    EXPECT_EQ(shadowedLights, 3);
    EXPECT_GT(renderers, 0);
    const rapidjson::Value* graphics = nullptr;
    for (const rapidjson::Value& manager : root["managers"].GetArray())
        if (std::string(manager["class"].GetString()) == "GraphicsSettings")
            graphics = &manager["fields"];
    ASSERT_NE(graphics, nullptr);
    for (const char* tier : {"m_TierSettings_Tier1", "m_TierSettings_Tier2", "m_TierSettings_Tier3"})
        EXPECT_TRUE((*graphics)[tier]["useCascadedShadowMaps"].GetBool()) << tier;
    EXPECT_EQ((*graphics)["m_ScreenSpaceShadows"]["m_Mode"].GetInt(), 1);
}

// The deferred variants light the shadowed scene: its shadowed lights and spot, and one graphics
// settings manager naming both the shadow collector and the path's light shader; the HDR ones also
// let every tier render in high dynamic range and turn it on for the camera.
TEST_F(DataWriterCommandTest, TheDeferredSampleScenesCarryTheShadowedLights)
{
    const struct
    {
        const char* option;
        // The GraphicsSettings field that has to exist for the option: m_Deferred for the deferred
        // path, m_LegacyDeferred for the light pre-pass.
        const char* lightShaderField;
        bool hdr;
    } cases[] = {{"--deferred", "m_Deferred", false},
                 {"--prepass", "m_LegacyDeferred", false},
                 {"--deferred-hdr", "m_Deferred", true},
                 {"--prepass-hdr", "m_LegacyDeferred", true}};
    for (const auto& c : cases)
    {
        const std::string sample = m_Folder / (std::string("Sample") + c.option);
        const CommandResult written = RunCommand({"--sample-scene", sample, c.option});
        ASSERT_EQ(written.status, 0) << c.option << written.err;
        DescriptionDocument description;
        std::string error;
        ASSERT_TRUE(description.Load(sample + "/project.json", error)) << error;
        const rapidjson::Value& root = description.Root();
        int graphicsSettings = 0;
        for (const rapidjson::Value& manager : root["managers"].GetArray())
        {
            if (std::string(manager["class"].GetString()) != "GraphicsSettings")
                continue;
            // Counted so that a second settings manager fails the test even if both are complete
            // on their own.
            ++graphicsSettings;
            EXPECT_TRUE(manager["fields"].HasMember("m_ScreenSpaceShadows")) << c.option;
            EXPECT_TRUE(manager["fields"].HasMember(c.lightShaderField)) << c.option;
            for (const char* tier : {"m_TierSettings_Tier1", "m_TierSettings_Tier2", "m_TierSettings_Tier3"})
            {
                const rapidjson::Value& fields = manager["fields"];
                // A missing tier or a missing useHDR counts as false. The variants without HDR may
                // therefore leave them out, while the HDR ones must set useHDR to true in all
                // three tiers.
                EXPECT_EQ(fields.HasMember(tier) && fields[tier].HasMember("useHDR") &&
                              fields[tier]["useHDR"].GetBool(),
                          c.hdr)
                    << c.option << " " << tier;
            }
        }
        EXPECT_EQ(graphicsSettings, 1) << c.option;
        int shadowedLights = 0;
        for (const rapidjson::Value& object : root["scenes"][0]["objects"].GetArray())
        {
            const std::string type = object["class"].GetString();
            if (type == "Camera")
            {
                EXPECT_EQ(object["fields"]["m_HDR"].GetBool(), c.hdr) << c.option;
            }
            // Accepts any shadow type but 0, unlike the test of --shadows, which counts type 1
            // only.
            if (type == "Light" && object["fields"].HasMember("m_Shadows") &&
                object["fields"]["m_Shadows"]["m_Type"].GetInt() != 0)
                ++shadowedLights;
        }
        EXPECT_EQ(shadowedLights, 3) << c.option << ": the sun, the point light and the spot";
    }
}

// Every file of a bundle dumps as valid JSON, the built-in resource file with its embedded font
// included, whose bytes are no UTF-8 text.
TEST_F(DataWriterCommandTest, EveryWrittenFileDumpsAsValidJson)
{
    const std::string bundle = m_Folder / "Bundle";
    ASSERT_EQ(RunCommand({Description(LargeScene(1)), bundle}).status, 0);
    for (const std::string& name : Entries(bundle + "/Data"))
    {
        // The one file of the folder that is not a serialized file, so it is not given to --dump.
        if (name == "boot.config")
            continue;
        const CommandResult dump = RunCommand({"--dump", bundle + "/Data/" + name});
        EXPECT_EQ(dump.status, 0) << name << ": " << dump.err;
        rapidjson::Document parsed;
        // By default rapidjson copies string bytes without checking them, so raw font bytes could
        // pass; this flag makes invalid UTF-8 a parse error.
        parsed.Parse<rapidjson::kParseValidateEncodingFlag>(dump.out.c_str(), dump.out.size());
        EXPECT_FALSE(parsed.HasParseError())
            << name << ": error " << parsed.GetParseError() << " at " << parsed.GetErrorOffset();
        if (name == "vorun default resources")
        {
            EXPECT_NE(dump.out.find("\"base64\""), std::string::npos) << "the font's bytes";
        }
    }
}

// A damaged file's dump says what is wrong with it as the player does.
TEST_F(DataWriterCommandTest, ADamagedFilesDumpSaysWhatIsWrongInThePlayersWords)
{
    const std::string bundle = m_Folder / "Bundle";
    ASSERT_EQ(RunCommand({Description(LargeScene(1)), bundle}).status, 0);
    const std::string level = bundle + "/Data/level0";
    // The whole file is kept in memory because every case overwrites level0 with a shorter piece
    // of it.
    const std::vector<uint8_t> bytes = ReadFileBytes(level);
    // The last case keeps 100 bytes, which only shortens the file if it was longer.
    ASSERT_GT(bytes.size(), 100u);
    const struct
    {
        const char* name;
        // Bytes kept from the start: 0 gives an empty file, 12 ends within the 20-byte header, and
        // 100 leaves the header whole, so the size it states can be compared with the file's.
        size_t kept;
        std::string problem;
    } cases[] = {
        {"empty", 0, "is empty."},
        {"header cut", 12, "is 12 bytes long, too short for its 20-byte header."},
        {"cut short", 100,
         "is truncated: its header gives " + std::to_string(bytes.size()) + " bytes, the file holds 100."},
    };
    for (const auto& entry : cases)
    {
        ASSERT_TRUE(WriteBytes(level, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(entry.kept))));
        const CommandResult dump = RunCommand({"--dump", level});
        EXPECT_EQ(dump.status, 1) << entry.name;
        EXPECT_EQ(dump.err, "vorun-datawriter: The serialized file '" + level + "' " + entry.problem + "\n")
            << entry.name;
    }
}

// Every output folder is made with the missing folders above it.
TEST_F(DataWriterCommandTest, OutputsGoIntoFoldersThatAreMadeForThem)
{
    // Each output lies below two folders that do not exist yet, and written is a file which the
    // finished run must have left there.
    const struct
    {
        std::vector<std::string> arguments;
        std::string written;
    } cases[] = {
        {{Description(LargeScene(1)), m_Folder / "a/b/Bundle"}, m_Folder / "a/b/Bundle/Data/level0"},
        {{"--sample-scene", m_Folder / "c/d/Sample"}, m_Folder / "c/d/Sample/project.json"},
        {{"--sample-ui", m_Folder / "e/f/UI"}, m_Folder / "e/f/UI/project.json"},
        {{"--demo-session", m_Folder / "g/h/Session"}, m_Folder / "g/h/Session/session.json"},
    };
    for (const auto& entry : cases)
    {
        const CommandResult result = RunCommand(entry.arguments);
        EXPECT_EQ(result.status, 0) << entry.written << "\n" << result.err;
        EXPECT_TRUE(Exists(entry.written)) << entry.written;
    }
    EXPECT_EQ(Entries(m_Folder / "a/b"), (std::vector<std::string>{"Bundle"})) << "no temporary left";
}

TEST_F(DataWriterCommandTest, UnwritableOutputGivesTheErrnoText)
{
    // Permission bits do not stop root, so the run would succeed and the expected message would
    // not come.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    const std::string locked = m_Folder / "locked";
    // Mode 0555 allows listing and entering but not creating, so the listing at the end still
    // works.
    ASSERT_EQ(mkdir(locked.c_str(), 0555), 0);
    const CommandResult result = RunCommand({Description("{}"), locked + "/Out"});
    EXPECT_EQ(result.status, 1);
    // The message names the locked folder, in which Out could not be made, and not Out itself.
    EXPECT_EQ(result.err, "vorun-datawriter: " + locked + ": Permission denied\n");
    EXPECT_TRUE(Entries(locked).empty());
}
} // namespace
