// Objects written from descriptions and read back by the engine: the defaults of every class,
// descriptions that set every field, and the errors for bad descriptions.
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Camera/RenderSettings/RenderSettings.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/Graphics/LightmapSettings/LightmapSettings.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Tools/DataWriter/ClassPrototypes.h"
#include "Tools/DataWriter/DataWriterTestHelpers.h"
#include "Tools/DataWriter/DescribedFileWriter.h"
#include "Tools/DataWriter/FieldTypes.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace DataWriterTest;

// Builds stop at data the player cannot run; the tests read such data on purpose.
void IgnoreFatalError(const char*, int32_t) {}

// Drives the two tests that go over all classes: it asks the registry itself, so a newly
// registered class joins both without a list to edit.
std::vector<const RuntimeType*> ConcreteClasses()
{
    std::vector<const RuntimeType*> types;
    TypeRegistry& registry = GetTypeRegistry();
    for (uint32_t i = 0; i < registry.GetTypeCount(); ++i)
    {
        // The null test in the condition below has to come first, since the other tests read
        // through the pointer.
        const RuntimeType* type = registry.GetTypeByIndex(i);
        // Classes without a persistent type id are made only from code, never stored.
        if (type != nullptr && !type->isAbstract && type->factory != nullptr && type->persistentTypeID >= 0)
            types.push_back(type);
    }
    return types;
}

// A value for every leaf of the tree, none of them the zero default: numbers from a counter,
// strings, two elements per array, null references.
class FullDescription
{
  public:
    // The allocator is held by reference and the values it backs are returned to the caller, so
    // the document that owns it must outlive both this object and the description made from it.
    explicit FullDescription(rapidjson::Document::AllocatorType& allocator) : m_Allocator(allocator) {}

    // Recursive walk that mirrors the forms a description may take. The order of the tests
    // matters: a reference is itself a record of m_FileID and m_PathID, so it has to be caught
    // before the record walk at the end, which would describe it by those two members instead of
    // by null.
    rapidjson::Value Of(const TypeTreeIterator& node)
    {
        // A new rapidjson value is null, which is how a null reference is described, so a
        // reference node returns it as it is.
        rapidjson::Value value;
        if (IsReferenceNode(node))
            return value;
        if (node.GetNode().IsArray())
            return Elements(node);
        const BasicFieldType type = ClassifyBasicField(node);
        // A childless node of unknown kind is not taken as a leaf; it falls through and becomes an
        // empty object.
        if (node.Children().IsNull() && type.kind != BasicFieldType::kUnknown)
        {
            // The remainder is taken before 1 is added, so the numbers stay within 1 to 100: a
            // counter of 1 gives 2, 99 gives 100 and 100 gives 1. They are never zero and fit even
            // a signed 8-bit field. The 0.5 added for floats is exact in binary, so no rounding
            // disturbs the comparison.
            const int64_t next = ++m_Counter % 100 + 1;
            if (type.kind == BasicFieldType::kBool)
                value.SetBool(true);
            else if (type.kind == BasicFieldType::kFloat)
                value.SetDouble(static_cast<double>(next) + 0.5);
            else
                value.SetInt64(next);
            return value;
        }
        // A vector, string or map is a record around one array. The description gives the array's
        // value directly, and the wrapper's child name does not appear in the JSON.
        const TypeTreeIterator array = SoleArrayChild(node);
        if (!array.IsNull())
            return Elements(array);
        value.SetObject();
        // Members follow the tree's child order. The name is copied into the allocator, so the
        // description does not lean on the tree's own strings.
        for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
            value.AddMember(rapidjson::Value(child.GetName(), m_Allocator), Of(child), m_Allocator);
        return value;
    }

  private:
    // Picks one of three forms by the element type: text for char, a converter object for plain
    // bytes, and a JSON array for the rest.
    rapidjson::Value Elements(const TypeTreeIterator& array)
    {
        const TypeTreeIterator element = ArrayElementNode(array);
        rapidjson::Value value;
        if (std::strcmp(element.GetType(), "char") == 0)
        {
            // The text carries the unwrapped counter, such as "text12", so no two strings of one
            // description are equal. SetString gets the allocator to copy the characters, because
            // the local string ends with this block.
            const std::string text = "text" + std::to_string(++m_Counter);
            value.SetString(text.c_str(), m_Allocator);
            return value;
        }
        if (std::strcmp(element.GetType(), "UInt8") == 0 && element.Children().IsNull())
        {
            value.SetObject();
            value.AddMember("base64", "AQID", m_Allocator);
            return value;
        }
        value.SetArray();
        // Each element is made by its own call, so the counter moves on between them and numbers
        // or strings in the second element normally differ from those in the first. An element
        // written twice or in the wrong place then shows.
        for (int i = 0; i < 2; ++i)
            value.PushBack(Of(element), m_Allocator);
        return value;
    }

    rapidjson::Document::AllocatorType& m_Allocator;
    // Runs on through the whole walk and is not reset per record, which gives neighbouring number
    // fields different values, so two swapped fields would be noticed.
    int64_t m_Counter = 0;
};

// Writes single objects to files in memory and reads them back through the engine. The test
// framework makes a new fixture for each test, so the folder, prototypes and converters are not
// shared between tests.
class DescribedFieldWriterTest : public testing::Test
{
  protected:
    void SetUp() override { SetFatalErrorHook(&IgnoreFatalError); }
    // Runs even when an ASSERT has ended the test early, so the hook does not stay set for other
    // tests in the process.
    void TearDown() override { SetFatalErrorHook(nullptr); }

    // One object of the class at local id 1, as a file's bytes.
    std::vector<uint8_t> WriteOne(const ClassPrototype& prototype, const rapidjson::Value* fields)
    {
        DescribedFileWriter file("file");
        std::string error;
        // An EXPECT, since an ASSERT returns without a value and this function has to return the
        // bytes.
        EXPECT_TRUE(file.AddObject(prototype, 1, fields, "objects[0]", m_Converters, m_NoFiles, error)) << error;
        return file.Build();
    }

    // The object of the written file read back by the binary read (through the engine's file
    // reader) and by the checked read, each written again.
    void ExpectReadsGive(const ClassPrototype& prototype, const std::vector<uint8_t>& fileBytes,
                         const std::vector<uint8_t>& expected)
    {
        // The engine's reader opens a file by its path, so the bytes have to go to disk first.
        const std::string path = m_Folder / "object";
        ASSERT_TRUE(WriteBytes(path, fileBytes));
        SerializedFile* file = VORUN_NEW(SerializedFile, kMemSerialization)(MemLabelId(kMemSerialization));
        ASSERT_EQ(file->Open(path.c_str(), ResourceImageSet(), 7168, 0, 0), SerializedFile::kOpenSucceeded);
        // WriteOne puts a single object in the file, so its entry is the first.
        const SerializedObjectEntry& entry = file->GetObjects()[0];
        // This tree belongs to the opened file, which is therefore released only after the checked
        // read below has used it.
        const TypeTree& stored = *file->GetTypes()[entry.typeIndex].typeTree;

        Object* binary =
            Object::Produce(nullptr, prototype.type, kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
        // Both reads get an object of their own in its Reset state. With a shared object, values
        // left by the first read could hide a field that the second one misses.
        binary->Reset();
        const TypeTree* readTree = nullptr;
        // Starts as true so that the check below passes only if the read has cleared it.
        bool converted = true;
        file->ReadObjectData(1, 1, false, &readTree, &converted, *binary);
        EXPECT_FALSE(converted) << prototype.type->className << ": the stored tree equals the class's";
        // Writing the object again and comparing bytes covers all stored fields at once, without
        // naming them per class.
        EXPECT_EQ(SerializedFileWriter::WriteObjectData(*binary), expected)
            << prototype.type->className << " through the binary read";
        DestroySingleObject(binary);

        Object* checked =
            Object::Produce(nullptr, prototype.type, kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
        checked->Reset();
        // The checked read gets the object's bytes alone, cut out by the entry's offset and size:
        // a start of 4096 and a size of 20 would take bytes 4096 to 4115 of the file.
        const InMemoryTransfer::Bytes objectBytes(fileBytes.begin() + entry.byteStart,
                                                  fileBytes.begin() + entry.byteStart + entry.byteSize);
        // Unlike the stream read, this one is handed the stored tree together with the bytes.
        InMemoryTransfer::ReadCheckedOf(
            stored, objectBytes, [&](auto& transfer) { TransferObjectRoot(*checked, transfer); },
            kTransferOptionFileData);
        EXPECT_EQ(SerializedFileWriter::WriteObjectData(*checked), expected)
            << prototype.type->className << " through the checked read";
        DestroySingleObject(checked);
        file->Release();
    }

    // Cuts the single object's data out of the file's bytes. The range comes from the engine's
    // reader and not from the writer, so the result is right only if both agree on where the
    // object lies.
    static std::vector<uint8_t> ObjectBytes(const std::vector<uint8_t>& fileBytes, const std::string& path)
    {
        SerializedFile* file = VORUN_NEW(SerializedFile, kMemSerialization)(MemLabelId(kMemSerialization));
        EXPECT_TRUE(WriteBytes(path, fileBytes));
        EXPECT_EQ(file->Open(path.c_str(), ResourceImageSet(), 7168, 0, 0), SerializedFile::kOpenSucceeded);
        const SerializedObjectEntry& entry = file->GetObjects()[0];
        // The entry is a reference into the opened file, so the range has to be copied out before
        // the file is released.
        std::vector<uint8_t> bytes(fileBytes.begin() + entry.byteStart,
                                   fileBytes.begin() + entry.byteStart + entry.byteSize);
        file->Release();
        return bytes;
    }

    ScopedTemporaryDirectory m_Folder;
    ClassPrototypes m_Prototypes;
    DataConverterRegistry m_Converters;
    // Stands in for the payload loader and refuses every request, so converter objects in these
    // tests have to carry their data inline.
    PayloadFileLoader m_NoFiles = [](const std::string&, std::vector<uint8_t>&, std::string& error)
    {
        error = "no files";
        return false;
    };
};

TEST_F(DescribedFieldWriterTest, DefaultObjectsOfEveryClassReadBackTheSame)
{
    const std::vector<const RuntimeType*> types = ConcreteClasses();
    // Guards against a registry that has not been filled: with an empty list the loop would pass
    // without checking anything.
    ASSERT_GT(types.size(), 5u);
    for (const RuntimeType* type : types)
    {
        std::string error;
        const ClassPrototype* prototype = m_Prototypes.Find(*type, error);
        ASSERT_NE(prototype, nullptr) << error;
        // Null fields ask for the default object, so no description takes part here.
        const std::vector<uint8_t> file = WriteOne(*prototype, nullptr);
        // Checks the written bytes before the reads, which tells a fault in writing from one in
        // reading.
        EXPECT_EQ(ObjectBytes(file, m_Folder / "default"), prototype->defaults) << type->className;
        ExpectReadsGive(*prototype, file, prototype->defaults);
    }
}

// The description is generated from each class's own tree, so a field added to a class is covered
// at once. It is written to a file, dumped back to JSON, compared with what was described, and the
// dump is then used as a description itself.
TEST_F(DescribedFieldWriterTest, EveryFieldOfEveryClassIsWrittenAsDescribed)
{
    for (const RuntimeType* type : ConcreteClasses())
    {
        std::string error;
        const ClassPrototype* prototype = m_Prototypes.Find(*type, error);
        ASSERT_NE(prototype, nullptr) << error;
        // Serves only as the owner of the allocator. It is declared before the fields so that it
        // is destroyed after them.
        rapidjson::Document description;
        rapidjson::Value fields = FullDescription(description.GetAllocator()).Of(prototype->tree.Root());
        const std::vector<uint8_t> file = WriteOne(*prototype, &fields);
        const rapidjson::Document dump = DumpBytes(m_Folder / "full", file);
        const rapidjson::Value* object = DumpedObject(dump, 1);
        ASSERT_NE(object, nullptr);
        EXPECT_STREQ((*object)["class"].GetString(), type->className);
        EXPECT_TRUE(Covers((*object)["fields"], fields)) << type->className << ":\n"
                                                         << FormatJson(fields) << "dumped\n"
                                                         << FormatJson((*object)["fields"]);
        // The dump describes the object again, byte for byte.
        EXPECT_EQ(WriteOne(*prototype, &(*object)["fields"]), file) << type->className;
    }
}

TEST_F(DescribedFieldWriterTest, DescribedBuildSettingsReadBackWithEveryField)
{
    // The keys "data[0]" to "data[3]" are plain member names of a record, not array indexes.
    // 4294967295 is the largest unsigned 32-bit value and would not fit a signed field, while -3
    // needs a signed one, so both kinds of integer are covered.
    const char* json = R"({
        "scenes": ["Assets/A.vorun", "Assets/B.vorun"], "preloadedPlugins": ["p"], "enabledVRDevices": [],
        "buildTags": ["t1", "t2", "t3"],
        "buildGUID": {"data[0]": 1, "data[1]": 2, "data[2]": 3, "data[3]": 4294967295},
        "hasRenderTexture": true, "hasPROVersion": true, "isNoWatermarkBuild": false, "isPrototypingBuild": true,
        "isEducationalBuild": false, "isEmbedded": true, "hasPublishingRights": true,
        "hasShadows": false, "hasSoftShadows": false, "hasLocalLightShadows": false, "enableDynamicBatching": false,
        "isDebugBuild": false, "usesOnMouseEvents": false, "hasClusterRendering": true,
        "m_Version": "2018.1.6f1", "m_AuthToken": "token",
        "m_GraphicsAPIs": [11, -3]
    })";
    DescriptionDocument description;
    std::string error;
    ASSERT_TRUE(description.Parse(json, "settings.json", error)) << error;
    const ClassPrototype* prototype = m_Prototypes.Find("BuildSettings", error);
    ASSERT_NE(prototype, nullptr) << error;
    const std::vector<uint8_t> file = WriteOne(*prototype, &description.Root());
    const std::vector<uint8_t> objectBytes = ObjectBytes(file, m_Folder / "settings");
    // The object's own bytes are the expected ones, so this shows only that reading and writing
    // again changes nothing. Whether the values reached the right members is left to the checks
    // below.
    ExpectReadsGive(*prototype, file, objectBytes);

    BuildSettings& read = *static_cast<BuildSettings*>(
        Object::Produce(nullptr, BuildSettings::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    InMemoryTransfer::ReadStreamOf(
        InMemoryTransfer::Bytes(objectBytes.begin(), objectBytes.end()),
        [&](auto& transfer) { TransferObjectRoot(read, transfer); }, kTransferOptionFileData);
    // An ASSERT, because the next check indexes the second scene.
    ASSERT_EQ(read.scenes.size(), 2u);
    EXPECT_EQ(read.scenes[1], "Assets/B.vorun");
    EXPECT_EQ(read.buildTags.size(), 3u);
    EXPECT_EQ(read.buildGUID.data[3], 4294967295u);
    // The description has no reservedFlags member. Counting its flags from hasRenderTexture as 0
    // puts hasPublishingRights, described as true, at 6 and isNoWatermarkBuild, described as
    // false, at 2.
    EXPECT_TRUE(read.reservedFlags[6]);
    EXPECT_FALSE(read.reservedFlags[2]);
    EXPECT_FALSE(read.isDebugBuild);
    EXPECT_TRUE(read.hasClusterRendering);
    EXPECT_EQ(read.m_Version, "2018.1.6f1");
    EXPECT_EQ(read.m_AuthToken, "token");
    EXPECT_EQ(read.m_GraphicsAPIs, (std::vector<int32_t>{11, -3}));
    DestroySingleObject(&read);
}

TEST_F(DescribedFieldWriterTest, ADescribedRenderTextureReadsBackItsDescriptor)
{
    // m_TextureSettings is described only in part: m_WrapV is left out, to show that defaults are
    // kept inside a nested record as well.
    const char* json = R"({
        "m_Name": "Target", "m_Width": 512, "m_Height": 128, "m_AntiAliasing": 4, "m_DepthFormat": 2,
        "m_ColorFormat": 2, "m_MipMap": true, "m_GenerateMips": false, "m_SRGB": true, "m_BindMS": false,
        "m_TextureSettings": {"m_FilterMode": 2, "m_WrapU": 0},
        "m_Dimension": 5, "m_VolumeDepth": 3
    })";
    DescriptionDocument description;
    std::string error;
    ASSERT_TRUE(description.Parse(json, "target.json", error)) << error;
    const ClassPrototype* prototype = m_Prototypes.Find("RenderTexture", error);
    ASSERT_NE(prototype, nullptr) << error;
    const std::vector<uint8_t> file = WriteOne(*prototype, &description.Root());
    const std::vector<uint8_t> objectBytes = ObjectBytes(file, m_Folder / "target");
    ExpectReadsGive(*prototype, file, objectBytes);

    auto& read = *static_cast<RenderTexture*>(
        Object::Produce(nullptr, RenderTexture::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    InMemoryTransfer::ReadStreamOf(
        InMemoryTransfer::Bytes(objectBytes.begin(), objectBytes.end()),
        [&](auto& transfer) { TransferObjectRoot(read, transfer); }, kTransferOptionFileData);
    const RenderTextureDesc& desc = read.GetRenderTextureDesc();
    EXPECT_STREQ(read.GetName(), "Target");
    EXPECT_EQ(desc.width, 512);
    EXPECT_EQ(desc.height, 128);
    EXPECT_EQ(desc.antiAliasing, 4);
    EXPECT_EQ(desc.depthFormat, 2);
    EXPECT_EQ(desc.colorFormat, 2);
    EXPECT_EQ(desc.dimension, 5);
    EXPECT_EQ(desc.volumeDepth, 3);
    // The mask keeps just the three bits under test. Mipmaps and sRGB are described as true and
    // mip generation as false, so its bit must be absent; bits of other settings do not matter.
    EXPECT_EQ(desc.flags & (kRTMipMap | kRTAutoGenerateMips | kRTSRGB), kRTMipMap | kRTSRGB);
    EXPECT_EQ(read.GetSettings().m_FilterMode, 2);
    EXPECT_EQ(read.GetSettings().m_WrapU, 0);
    EXPECT_EQ(read.GetSettings().m_WrapV, 1) << "a render texture clamps by default";
    DestroySingleObject(&read);
}

TEST_F(DescribedFieldWriterTest, DescribedLightmapSettingsReadBackTheirMode)
{
    const char* json = R"({
        "m_LightmapsMode": 1, "m_UseShadowmask": true,
        "m_GISettings": {"m_BounceScale": 2.5, "m_EnableBakedLightmaps": true}
    })";
    DescriptionDocument description;
    std::string error;
    ASSERT_TRUE(description.Parse(json, "lightmaps.json", error)) << error;
    const ClassPrototype* prototype = m_Prototypes.Find("LightmapSettings", error);
    ASSERT_NE(prototype, nullptr) << error;
    const std::vector<uint8_t> file = WriteOne(*prototype, &description.Root());
    const std::vector<uint8_t> objectBytes = ObjectBytes(file, m_Folder / "lightmaps");
    ExpectReadsGive(*prototype, file, objectBytes);

    auto& read = *static_cast<LightmapSettings*>(Object::Produce(
        nullptr, LightmapSettings::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    InMemoryTransfer::ReadStreamOf(
        InMemoryTransfer::Bytes(objectBytes.begin(), objectBytes.end()),
        [&](auto& transfer) { TransferObjectRoot(read, transfer); }, kTransferOptionFileData);
    EXPECT_EQ(read.GetLightmapsMode(), 1);
    EXPECT_TRUE(read.GetUseShadowmask());
    // 2.5 is exact as a float, so plain equality is enough.
    EXPECT_EQ(read.GetGISettings().m_BounceScale, 2.5f);
    // The description does not mention lightmaps, so the default empty array is expected.
    EXPECT_TRUE(read.GetLightmaps().empty());
    DestroySingleObject(&read);
}

TEST_F(DescribedFieldWriterTest, DescribedRenderSettingsReadBackTheirFogAndAmbient)
{
    // Whole numbers such as 5 and 50 are given for float fields on purpose or not, they must read
    // back as floats: 50 becomes 50.0f. The fractions are powers of two or sums of them, so they
    // survive the change to float exactly.
    const char* json = R"({
        "m_Fog": true, "m_FogMode": 1, "m_LinearFogStart": 5, "m_LinearFogEnd": 50,
        "m_AmbientMode": 3, "m_AmbientSkyColor": {"r": 0.5, "g": 0.25, "b": 0.125, "a": 1},
        "m_HaloStrength": 0.75, "m_DefaultReflectionResolution": 256
    })";
    DescriptionDocument description;
    std::string error;
    ASSERT_TRUE(description.Parse(json, "render.json", error)) << error;
    const ClassPrototype* prototype = m_Prototypes.Find("RenderSettings", error);
    ASSERT_NE(prototype, nullptr) << error;
    const std::vector<uint8_t> file = WriteOne(*prototype, &description.Root());
    const std::vector<uint8_t> objectBytes = ObjectBytes(file, m_Folder / "render");
    ExpectReadsGive(*prototype, file, objectBytes);

    auto& read = *static_cast<RenderSettings*>(Object::Produce(nullptr, RenderSettings::GetClassType(), kInstanceIDNone,
                                                               kMemBaseObject, kCreateObjectDefault));
    InMemoryTransfer::ReadStreamOf(
        InMemoryTransfer::Bytes(objectBytes.begin(), objectBytes.end()),
        [&](auto& transfer) { TransferObjectRoot(read, transfer); }, kTransferOptionFileData);
    EXPECT_TRUE(read.GetFogEnabled());
    EXPECT_EQ(read.GetFogMode(), 1);
    EXPECT_EQ(read.GetLinearFogEnd(), 50.0f);
    EXPECT_EQ(read.GetAmbientMode(), 3);
    EXPECT_EQ(read.GetAmbientSkyColor().g, 0.25f);
    EXPECT_EQ(read.GetHaloStrength(), 0.75f);
    EXPECT_EQ(read.GetDefaultReflectionResolution(), 256);
    // Fields the description leaves out keep their defaults.
    EXPECT_EQ(read.GetFlareFadeSpeed(), 3.0f);
    DestroySingleObject(&read);
}

// Each case is well-formed JSON with one mistake, and the whole message is compared, so a change
// to the wording or to the path format has to be made here too.
TEST_F(DescribedFieldWriterTest, BadFieldsAreReportedWithTheirPath)
{
    const struct
    {
        const char* className;
        const char* fields;
        // Some cases sit just past a limit of the type: 70000 is above the 65535 of UInt16, -1 is
        // below zero for an unsigned field, and 1e39 is a valid double but above the float maximum
        // of about 3.4e38.
        const char* error;
    } cases[] = {
        {"GameObject", R"({"m_Nmae": "x"})", "objects[0].fields.m_Nmae: no such field in GameObject"},
        {"GameObject", R"({"m_Name": 5})", "objects[0].fields.m_Name: expected a string"},
        {"GameObject", R"({"m_IsActive": 1})", "objects[0].fields.m_IsActive: expected bool"},
        {"GameObject", R"({"m_Layer": -1})", "objects[0].fields.m_Layer: -1 is out of range for unsigned int"},
        {"GameObject", R"({"m_Tag": 70000})", "objects[0].fields.m_Tag: 70000 is out of range for UInt16"},
        {"GameObject", R"({"m_Tag": 1.5})", "objects[0].fields.m_Tag: expected UInt16"},
        {"GameObject", R"({"m_Component": {"component": 1}})", "objects[0].fields.m_Component: expected an array"},
        {"GameObject", R"({"m_Component": [{"component": 3}]})",
         "objects[0].fields.m_Component[0].component: expected a reference {\"ref\": id} or null"},
        {"GameObject", R"({"m_Component": [{"component": {"ref": 0}}]})",
         "objects[0].fields.m_Component[0].component: expected a non-zero local id in \"ref\""},
        {"GameObject", R"({"m_Component": [{"component": {"ref": 2, "fiel": "x"}}]})",
         "objects[0].fields.m_Component[0].component: a reference holds only \"ref\" and \"file\", not \"fiel\""},
        {"GameObject", R"([1])", "objects[0].fields: expected an object (GameObject)"},
        {"Transform", R"({"m_LocalPosition": {"x": 1, "w": 2}})",
         "objects[0].fields.m_LocalPosition.w: no such field in Vector3f"},
        {"Transform", R"({"m_LocalPosition": {"x": 1e39}})",
         "objects[0].fields.m_LocalPosition.x: 1e+39 is out of range for float"},
        {"PreloadData", R"({"m_Dependencies": {"base64": "AA=="}})",
         "objects[0].fields.m_Dependencies: a converter fills only byte arrays, not arrays of string"},
        {"BuildSettings", R"({"m_Version": ["a"]})", "objects[0].fields.m_Version: expected a string"},
    };
    for (const auto& c : cases)
    {
        DescriptionDocument description;
        std::string error;
        // Parsing has to succeed even for the root array, so that the error compared below comes
        // from writing the fields.
        ASSERT_TRUE(description.Parse(c.fields, "case.json", error)) << error;
        const ClassPrototype* prototype = m_Prototypes.Find(c.className, error);
        ASSERT_NE(prototype, nullptr) << error;
        // A new writer per case, so references noted before a failure do not carry over to the
        // next one.
        DescribedFileWriter file("file");
        EXPECT_FALSE(file.AddObject(*prototype, 1, &description.Root(), "objects[0]", m_Converters, m_NoFiles, error));
        EXPECT_EQ(error, c.error) << c.fields;
    }
}

// Find returns null in both cases, and only the message tells a misspelt name from a class that
// exists but cannot be made.
TEST_F(DescribedFieldWriterTest, UnknownAndAbstractClassesAreRefused)
{
    std::string error;
    EXPECT_EQ(m_Prototypes.Find("GameObjekt", error), nullptr);
    EXPECT_EQ(error, "no such class \"GameObjekt\"");
    EXPECT_EQ(m_Prototypes.Find("GlobalGameManager", error), nullptr);
    EXPECT_EQ(error, "GlobalGameManager is abstract");
}
} // namespace
