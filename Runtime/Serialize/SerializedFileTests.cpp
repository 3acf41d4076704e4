#include "Runtime/Serialize/SerializedFile.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/Serialize/FormerClassIDTable.h"
#include "Runtime/Serialize/FuzzSeedTestWriter.h"
#include "Runtime/Serialize/SerializedTestAsset.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace
{
using InMemoryTransfer::Bytes;

struct AssetValues
{
    int32_t count;
    float scale;
    std::string label;
    std::vector<float> values;
};

// The stream form of SerializedTestAsset written by hand, in either byte order.
Bytes AssetData(const AssetValues& asset, bool bigEndian)
{
    Bytes out;
    const auto put = [&](const void* value, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(value);
        for (size_t i = 0; i < size; ++i)
            out.push_back(bytes[bigEndian ? size - 1 - i : i]);
    };
    const auto align = [&]
    {
        while (out.size() % 4 != 0)
            out.push_back(0);
    };
    put(&asset.count, 4);
    put(&asset.scale, 4);
    const int32_t length = static_cast<int32_t>(asset.label.size());
    put(&length, 4);
    out.insert(out.end(), asset.label.begin(), asset.label.end());
    align();
    const int32_t n = static_cast<int32_t>(asset.values.size());
    put(&n, 4);
    for (float value : asset.values)
        put(&value, 4);
    align();
    const int32_t fileID = 0;
    const int64_t pathID = 0;
    put(&fileID, 4);
    put(&pathID, 8);
    return out;
}

class SerializedFileTest : public testing::Test
{
  protected:
    SerializedFileTest()
    {
        CreateAsyncReadManager();
        m_Asset = Produce();
        m_AssetTree = SerializedFileWriter::BuildTree(*m_Asset);
    }
    ~SerializedFileTest() override
    {
        for (SerializedFile* file : m_Files)
            file->Release();
        for (SerializedTestAsset* asset : m_Made)
            DestroySingleObject(asset);
        DestroyAsyncReadManager();
    }

    SerializedTestAsset* Produce()
    {
        Object* object =
            Object::Produce(nullptr, SerializedTestAsset::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
        m_Made.push_back(static_cast<SerializedTestAsset*>(object));
        return m_Made.back();
    }

    // A writer with the asset type and the given objects.
    SerializedFileWriter Writer(int32_t version, bool bigEndian, const std::vector<AssetValues>& assets)
    {
        SerializedFileWriter writer;
        writer.version = version;
        writer.bigEndian = bigEndian;
        writer.types.push_back({SerializedTestAsset::kClassID, &m_AssetTree});
        int64_t localID = 1;
        for (const AssetValues& asset : assets)
        {
            writer.objects.push_back({localID, 0, AssetData(asset, bigEndian)});
            localID += 4;
        }
        return writer;
    }

    // A new asset with the object's data; the flags of the read go to the out parameters.
    SerializedTestAsset* Read(SerializedFile& file, int64_t localID, bool* converted = nullptr,
                              const TypeTree** tree = nullptr)
    {
        SerializedTestAsset* read = Produce();
        const TypeTree* storedTree = nullptr;
        bool wasConverted = false;
        file.ReadObjectData(localID, 1, false, &storedTree, &wasConverted, *read);
        if (converted != nullptr)
            *converted = wasConverted;
        if (tree != nullptr)
            *tree = storedTree;
        return read;
    }

    int32_t Open(const Bytes& bytes, SerializedFile*& file, int32_t options = 0)
    {
        const std::string name = "file" + std::to_string(m_Files.size());
        const std::string path = m_Directory / name;
        EXPECT_TRUE(SerializedFileWriter::WriteFile(path, bytes));
        // The fuzz target's seed corpus is made from these files.
        WriteFuzzSeed(name, bytes);
        file = VORUN_NEW(SerializedFile, kMemSerialization)(MemLabelId(kMemSerialization));
        m_Files.push_back(file);
        return file->Open(path.c_str(), ResourceImageSet(), 7168, 0, options);
    }

    ScopedTemporaryDirectory m_Directory;
    std::vector<SerializedFile*> m_Files;
    std::vector<SerializedTestAsset*> m_Made;
    SerializedTestAsset* m_Asset;
    TypeTree m_AssetTree;
};

TEST_F(SerializedFileTest, EverySupportedVersionOpensAndReadsItsObjectsInBothByteOrders)
{
    // Labels of whole words: version 3 trees carry no alignment flags, so data read through
    // them must not depend on padding.
    const std::vector<AssetValues> assets = {{7, 2.5f, "four", {1.0f, 2.0f}}, {-3, 0.25f, "longer label", {}}};
    for (int32_t version = 2; version <= 17; ++version)
        for (bool bigEndian : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "version " << version << (bigEndian ? " big" : " little"));
            SerializedFileWriter writer = Writer(version, bigEndian, assets);
            writer.externals.push_back({"shared.assets", GUID{{1, 2, 3, 4}}, 3});
            if (version >= 11)
                writer.scriptTypes.push_back(ScriptTypeReference{1, 12345});
            LogCapture log;
            SerializedFile* file;
            ASSERT_EQ(Open(writer.Build(), file), SerializedFile::kOpenSucceeded);
            EXPECT_EQ(log.GetCount(), 0u);
            EXPECT_EQ(file->IsBigEndian(), bigEndian);
            ASSERT_EQ(file->GetObjects().size(), 2u);
            EXPECT_TRUE(file->HasObject(1));
            EXPECT_TRUE(file->HasObject(5));
            EXPECT_FALSE(file->HasObject(3));
            EXPECT_EQ(file->LargestLocalID(), 5);
            EXPECT_EQ(file->ClassOfObject(5), SerializedTestAsset::GetClassType());
            ASSERT_EQ(file->GetExternalCount(), 1u);
            EXPECT_EQ(file->GetExternal(0).path, "shared.assets");
            EXPECT_EQ(file->GetExternal(0).guid, version >= 5 ? (GUID{{1, 2, 3, 4}}) : GUID());
            EXPECT_EQ(file->GetScriptTypes().size(), version >= 11 ? 1u : 0u);
            if (version >= 11)
            {
                EXPECT_EQ(file->GetScriptTypes()[0].localID, 12345);
            }
            EXPECT_EQ(file->GetTargetPlatform(), version >= 8 ? SerializedFile::kTargetPlatform : -2);

            for (size_t i = 0; i < assets.size(); ++i)
            {
                SerializedTestAsset* read = Produce();
                const TypeTree* tree = nullptr;
                bool converted = true;
                file->ReadObjectData(1 + 4 * static_cast<int64_t>(i), 1, true, &tree, &converted, *read);
                // Version 3 trees lack the alignment flags, so they differ from the current one.
                EXPECT_EQ(converted, version == 3);
                EXPECT_NE(tree, nullptr);
                EXPECT_TRUE(read->IsPersistent());
                EXPECT_EQ(read->m_Count, assets[i].count);
                EXPECT_EQ(read->m_Scale, assets[i].scale);
                EXPECT_EQ(std::string(read->m_Label.c_str()), assets[i].label);
                EXPECT_EQ(std::vector<float>(read->m_Values.begin(), read->m_Values.end()), assets[i].values);
                Object::SetIsPersistent(read, false);
            }
            EXPECT_EQ(log.GetCount(), 0u);
        }
}

// Each stored id finds its own entry and no other id finds one, whether the ids run in a row
// from the first or not.
TEST_F(SerializedFileTest, ObjectsAreFoundByTheirLocalIDs)
{
    constexpr int64_t kLowest = std::numeric_limits<int64_t>::min();
    constexpr int64_t kHighest = std::numeric_limits<int64_t>::max();
    const struct
    {
        const char* name;
        std::vector<int64_t> stored;
        std::vector<int64_t> absent;
    } cases[] = {
        {"in a row", {1, 2, 3, 4, 5}, {0, 6, -1, kLowest, kHighest}},
        {"in a row below zero", {-2, -1, 0, 1}, {-3, 2, kLowest, kHighest}},
        {"gaps after a run", {5, 6, 7, 100, 101, 1000}, {4, 8, 99, 102, 999, 1001, -5}},
        {"a gap before a run", {1, 3, 4, 5}, {2, 6, 0}},
        {"extremes", {kLowest, -1, kHighest}, {kLowest + 1, 0, kHighest - 1}},
    };
    const AssetValues asset = {1, 1.0f, "a", {}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SerializedFileWriter writer = Writer(17, false, {});
        for (int64_t localID : c.stored)
            writer.objects.push_back({localID, 0, AssetData(asset, false)});
        SerializedFile* file;
        ASSERT_EQ(Open(writer.Build(), file), SerializedFile::kOpenSucceeded);
        ASSERT_EQ(file->GetObjects().size(), c.stored.size());
        for (size_t i = 0; i < c.stored.size(); ++i)
            EXPECT_EQ(file->FindObject(c.stored[i]), &file->GetObjects()[i]) << c.stored[i];
        for (int64_t localID : c.absent)
            EXPECT_EQ(file->FindObject(localID), nullptr) << localID;
    }
}

TEST_F(SerializedFileTest, MalformedHeadersAndMetadataAreRejected)
{
    const char kTypeMessage[] = "Unable to load type information from this file.";
    const char kUnreadableMetadata[] = "has metadata this player cannot read (format version ";
    struct Case
    {
        const char* what;
        void (*edit)(SerializedFileWriter& writer, Bytes& bytes);
        int32_t result;
        // The reader's own message within the problem ("%s" the file's path); null: none.
        const char* message;
        // How the open problem goes on after "The serialized file '<path>' "; null: the message
        // alone names the file.
        const char* problem;
    };
    const Case cases[] = {
        {"empty", [](SerializedFileWriter&, Bytes& b) { b.clear(); }, SerializedFile::kOpenInvalid, nullptr,
         "is empty."},
        {"19 bytes", [](SerializedFileWriter&, Bytes& b) { b.resize(19); }, SerializedFile::kOpenInvalid, nullptr,
         "is 19 bytes long, too short for its 20-byte header."},
        {"cut short", [](SerializedFileWriter&, Bytes& b) { b.resize(100); }, SerializedFile::kOpenInvalid, nullptr,
         "is truncated: its header gives "},
        {"version 18", [](SerializedFileWriter&, Bytes& b) { b[11] = 18; }, SerializedFile::kOpenVersionTooNew, nullptr,
         "has format version 18; this player reads versions 2 to 17."},
        {"version 1", [](SerializedFileWriter&, Bytes& b) { b[11] = 1; }, SerializedFile::kOpenInvalid, nullptr,
         "has format version 1; this player reads versions 2 to 17."},
        {"endianness 2", [](SerializedFileWriter&, Bytes& b) { b[16] = 2; }, SerializedFile::kOpenInvalid, nullptr,
         "has a damaged header (format version 17, file size "},
        {"metadata cut", [](SerializedFileWriter&, Bytes& b) { b[3] -= 1; }, SerializedFile::kOpenInvalid, nullptr,
         kUnreadableMetadata},
        {"v15 without types",
         [](SerializedFileWriter& w, Bytes& b)
         {
             w.version = 15;
             w.types.clear();
             w.objects.clear();
             b = w.Build();
         },
         SerializedFile::kOpenInvalid, kTypeMessage, kUnreadableMetadata},
        {"object past the data end",
         [](SerializedFileWriter& w, Bytes& b)
         {
             b = w.Build();
             b.pop_back();
             for (int i = 0; i < 4; ++i)
                 b[4 + i] = static_cast<uint8_t>((b.size() >> (24 - 8 * i)) & 0xFF);
         },
         SerializedFile::kOpenInvalid, nullptr, kUnreadableMetadata},
        // The message names the file: nothing more to tell.
        {"type index past the type table",
         [](SerializedFileWriter& w, Bytes& b)
         {
             w.rawTypeOverride = 1;
             b = w.Build();
         },
         SerializedFile::kOpenInvalid, "Invalid serialized file. File: \"%s\"", nullptr},
        {"other build target",
         [](SerializedFileWriter& w, Bytes& b)
         {
             w.targetPlatform = 5;
             b = w.Build();
         },
         SerializedFile::kOpenInvalid,
         "The file can not be loaded because it was created for another build target that is not compatible with this "
         "platform.\nPlease make sure to build AssetBundles using the build target platform that it is used "
         "by.\nFile's "
         "Build target is: 5\n",
         kUnreadableMetadata},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SerializedFileWriter writer = Writer(17, false, {{1, 1.0f, "x", {}}});
        Bytes bytes = writer.Build();
        c.edit(writer, bytes);
        LogCapture log;
        SerializedFile* file;
        EXPECT_EQ(Open(bytes, file), c.result);
        // The opener reports the problem, once: the open itself logs nothing.
        EXPECT_EQ(log.GetCount(), 0u);
        const std::string path = file->GetPathName().c_str();
        const std::string problem = file->GetOpenProblem().c_str();
        if (c.problem != nullptr)
            EXPECT_EQ(problem.rfind("The serialized file '" + path + "' " + c.problem, 0), 0u) << problem;
        if (c.message != nullptr)
        {
            std::string message = c.message;
            if (const size_t at = message.find("%s"); at != std::string::npos)
                message.replace(at, 2, path);
            // Without its last line break, on the lines after the one naming the file, or alone.
            if (message.back() == '\n')
                message.pop_back();
            EXPECT_TRUE(problem == message || problem.find("bytes).\n" + message) != std::string::npos) << problem;
        }
    }
    // Zero types and objects open from version 16 on.
    SerializedFileWriter empty;
    SerializedFile* file;
    EXPECT_EQ(Open(empty.Build(), file), SerializedFile::kOpenSucceeded);
    EXPECT_EQ(file->GetOpenProblem(), "");
}

TEST_F(SerializedFileTest, VersionStringIsCheckedForFilesWithoutTypeTrees)
{
    struct Case
    {
        const char* version;
        int32_t options;
        bool opens;
    };
    const Case cases[] = {
        {"2018.1.6f1", 0, true},
        {"2018.1.6f1\n2", 0, true},
        {"2018.1.6f1\n3", 0, false},
        {"2017.4.0f1", 0, false},
        {"2017.4.0f1", static_cast<int32_t>(kTransferOptionBuiltinResourceFile), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        SerializedFileWriter writer = Writer(17, false, {{1, 1.0f, "x", {}}});
        writer.typeTrees = false;
        writer.engineVersion = c.version;
        LogCapture log;
        SerializedFile* file;
        EXPECT_EQ(Open(writer.Build(), file, c.options) == SerializedFile::kOpenSucceeded, c.opens);
        // The refusal is the open's problem, which names the file; the opener reports it.
        EXPECT_EQ(log.GetCount(), 0u);
        const std::string problem = file->GetOpenProblem().c_str();
        if (c.opens)
            EXPECT_EQ(problem, "");
        else
            EXPECT_EQ(problem.rfind("Invalid serialized file version. File: \"" +
                                        std::string(file->GetPathName().c_str()) +
                                        "\". Expected version: 2018.1.6f1. Actual version: ",
                                    0),
                      0u)
                << problem;
    }
}

TEST_F(SerializedFileTest, ObjectsThatCannotBeReadWhollyAreReported)
{
    // Binary path: four bytes more than the object's fields.
    SerializedFileWriter writer = Writer(17, false, {{4, 1.0f, "abc", {3.0f}}});
    writer.objects[0].data.resize(writer.objects[0].data.size() + 4);
    LogCapture log;
    SerializedFile* file;
    ASSERT_EQ(Open(writer.Build(), file), SerializedFile::kOpenSucceeded);
    SerializedTestAsset* read = Read(*file, 1);
    EXPECT_EQ(read->m_Count, 4);
    const size_t size = writer.objects[0].data.size();
    EXPECT_TRUE(log.Contains(("Mismatched serialization in the builtin class 'SerializedTestAsset'. (Read " +
                              std::to_string(size - 4) + " bytes but expected " + std::to_string(size) + " bytes)")
                                 .c_str()));

    // A big-endian object without a type tree cannot be read: reported, not left at defaults
    // silently.
    SerializedFileWriter big = Writer(17, true, {{4, 1.0f, "abc", {}}});
    big.typeTrees = false;
    log.Clear();
    ASSERT_EQ(Open(big.Build(), file), SerializedFile::kOpenSucceeded);
    const TypeTree* tree = nullptr;
    read = Read(*file, 1, nullptr, &tree);
    EXPECT_EQ(read->m_Count, 0);
    EXPECT_EQ(tree, nullptr);
    ASSERT_EQ(log.GetCount(), 1u);
    EXPECT_NE(log.GetEntries()[0].message.find("big-endian"), std::string::npos);
}

// An older layout of the asset: no "m_Scale", an extra field, the rest in another order.
struct OlderAssetLayout
{
    static const char* GetTypeString() { return "SerializedTestAsset"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("m_Label", label);
        transfer.Transfer("m_Removed", removed);
        transfer.Transfer("m_Count", count);
        transfer.Transfer("m_Values", values);
    }
    EngineString label;
    int32_t removed = 0;
    int32_t count = 0;
    dynamic_array<float> values;
};

TEST_F(SerializedFileTest, ADifferentStoredLayoutIsReadThroughTheCheckedRead)
{
    OlderAssetLayout older;
    older.label = "renamed";
    older.removed = 99;
    older.count = 12;
    older.values.push_back(4.0f);
    const TypeTree olderTree = InMemoryTransfer::BuildTree(older);
    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian);
        SerializedFileWriter writer;
        writer.bigEndian = bigEndian;
        writer.types.push_back({SerializedTestAsset::kClassID, &olderTree});
        Bytes data = InMemoryTransfer::WriteStream(older);
        if (bigEndian)
        {
            // Swap the int32 words: the label's length, the two ints, the count and the float.
            const size_t words[] = {0, 12, 16, 20, 24};
            for (size_t at : words)
                std::reverse(data.begin() + at, data.begin() + at + 4);
        }
        writer.objects.push_back({3, 0, data});
        LogCapture log;
        SerializedFile* file;
        ASSERT_EQ(Open(writer.Build(), file), SerializedFile::kOpenSucceeded);
        SerializedTestAsset* read = Produce();
        read->m_Scale = 9.0f;
        const TypeTree* tree = nullptr;
        bool converted = false;
        file->ReadObjectData(3, 1, true, &tree, &converted, *read);
        EXPECT_TRUE(converted);
        EXPECT_EQ(tree, file->GetTypes()[0].typeTree);
        EXPECT_EQ(file->GetTypes()[0].equalsCurrent, 1);
        EXPECT_EQ(read->m_Count, 12);
        EXPECT_EQ(read->m_Scale, 9.0f);
        EXPECT_EQ(std::string(read->m_Label.c_str()), "renamed");
        ASSERT_EQ(read->m_Values.size(), 1u);
        EXPECT_EQ(read->m_Values[0], 4.0f);
        EXPECT_EQ(log.GetCount(), 0u);
        Object::SetIsPersistent(read, false);
    }
}

TEST_F(SerializedFileTest, StoredArraysWithoutElementNodesReadNothing)
{
    TypeTree stored;
    const TypeTreeIterator root = stored.Root();
    stored.SetTypeName(root, "SerializedTestAsset");
    stored.SetFieldName(root, "Base");
    const TypeTreeIterator label = stored.AddChild(root);
    stored.SetTypeName(label, "string");
    stored.SetFieldName(label, "m_Label");
    const TypeTreeIterator array = stored.AddChild(label);
    stored.SetTypeName(array, "Array");
    stored.SetFieldName(array, "Array");
    stored.Node(array).m_TypeFlags = TypeTreeNode::kTypeFlagIsArray;
    SerializedFileWriter writer;
    writer.types.push_back({SerializedTestAsset::kClassID, &stored});
    writer.objects.push_back({1, 0, Bytes{3, 0, 0, 0, 'a', 'b', 'c', 0}});
    SerializedFile* file;
    ASSERT_EQ(Open(writer.Build(), file), SerializedFile::kOpenSucceeded);
    LogCapture log;
    bool converted = false;
    SerializedTestAsset* read = Read(*file, 1, &converted);
    EXPECT_TRUE(converted);
    EXPECT_EQ(read->m_Count, 0);
}

// A script behaviour's stored tree: the game object and enabled flag, then the script.
TypeTree BehaviourTree()
{
    TypeTree tree;
    const TypeTreeIterator root = tree.Root();
    tree.SetTypeName(root, "MonoBehaviour");
    tree.SetFieldName(root, "Base");
    const struct
    {
        const char* type;
        const char* name;
        int32_t size;
        uint32_t meta;
    } fields[] = {{"PPtr<GameObject>", "m_GameObject", 12, 0},
                  {"UInt8", "m_Enabled", 1, kTransferMetaAlignAfter},
                  {"PPtr<MonoScript>", "m_Script", 12, 0}};
    for (const auto& field : fields)
    {
        const TypeTreeIterator child = tree.AddChild(root);
        tree.SetTypeName(child, field.type);
        tree.SetFieldName(child, field.name);
        tree.Node(child).m_ByteSize = field.size;
        tree.Node(child).m_MetaFlag = field.meta;
    }
    return tree;
}

TEST_F(SerializedFileTest, ScriptBehavioursFindTheirScripts)
{
    // Version 10: the script reference comes from the object's own "m_Script" field.
    const TypeTree behaviour = BehaviourTree();
    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian);
        SerializedFileWriter old;
        old.version = 10;
        old.bigEndian = bigEndian;
        old.types.push_back({114, &behaviour});
        Bytes data(16 + 12, 0);
        data[12] = 1;
        const int32_t reference[2] = {bigEndian ? static_cast<int32_t>(__builtin_bswap32(2)) : 2,
                                      bigEndian ? static_cast<int32_t>(__builtin_bswap32(77)) : 77};
        std::memcpy(data.data() + 16, reference, sizeof(reference));
        old.objects.push_back({9, 0, data});
        SerializedFile* file;
        ASSERT_EQ(Open(old.Build(), file), SerializedFile::kOpenSucceeded);
        const RuntimeType* type;
        ScriptTypeReference script;
        MemLabelId label;
        ASSERT_TRUE(file->ObjectCreationInfo(9, &type, &script, &label));
        EXPECT_EQ(type->persistentTypeID, 114);
        EXPECT_EQ(script.fileIndex, 2);
        EXPECT_EQ(script.localID, 77);
    }

    // The built-in default resources' script 12000 replaces the behaviour's class.
    SerializedFileWriter builtin;
    WrittenType type{114, &behaviour};
    type.scriptTypeIndex = 0;
    builtin.types.push_back(type);
    builtin.objects.push_back({3, 0, Bytes(28, 0)});
    builtin.scriptTypes.push_back(ScriptTypeReference{1, 12000});
    builtin.externals.push_back({"library/vorun default resources", GUID(), 0});
    SerializedFile* file;
    ASSERT_EQ(Open(builtin.Build(), file), SerializedFile::kOpenSucceeded);
    EXPECT_EQ(file->ClassOfObject(3)->persistentTypeID, 218);
    EXPECT_EQ(file->GetTypes().size(), 2u);

    // A stored tree without "m_Script": the reference cannot be found.
    TypeTree rootOnly;
    rootOnly.SetTypeName(rootOnly.Root(), "MonoBehaviour");
    rootOnly.SetFieldName(rootOnly.Root(), "Base");
    SerializedFileWriter bare;
    bare.version = 10;
    bare.types.push_back({114, &rootOnly});
    bare.objects.push_back({9, 0, Bytes(28, 0)});
    EXPECT_EQ(Open(bare.Build(), file), SerializedFile::kOpenInvalid);
    const std::string problem = file->GetOpenProblem().c_str();
    EXPECT_NE(problem.find("has metadata this player cannot read (format version 10, "), std::string::npos) << problem;
    EXPECT_NE(problem.find(").\nScript extraction failure"), std::string::npos) << problem;
}

TEST_F(SerializedFileTest, FormerClassIDsMoveObjectsToTheirCurrentClass)
{
    static const int32_t kFormerID = 29999;
    static const RuntimeTypeAttribute kAttribute{&kFormerClassIDAttribute, &kFormerID};
    RuntimeType& type = SerializedTestAsset::s_RuntimeType;
    type.attributes = &kAttribute;
    type.attributeCount = 1;
    BuildFormerClassIDTable();
    EXPECT_EQ(RemapFormerClassID(kFormerID), SerializedTestAsset::kClassID);
    EXPECT_EQ(RemapFormerClassID(123), 123);
    EXPECT_EQ(RemapFormerClassID(-5), -1);

    SerializedFileWriter writer = Writer(17, false, {{1, 1.0f, "x", {}}});
    writer.types[0].classID = kFormerID;
    SerializedFile* file;
    ASSERT_EQ(Open(writer.Build(), file), SerializedFile::kOpenSucceeded);
    EXPECT_EQ(file->ClassOfObject(1), SerializedTestAsset::GetClassType());

    type.attributes = nullptr;
    type.attributeCount = 0;
    ClearFormerClassIDTable();
    EXPECT_EQ(RemapFormerClassID(kFormerID), kFormerID);
}

TEST_F(SerializedFileTest, NegativeStoredSizesMeanVariableFields)
{
    // Any negative size marks a variable field; none may be taken as a fixed length.
    TypeTree stored = m_AssetTree;
    for (uint32_t i = 0; i < stored.GetNodeCount(); ++i)
        if (stored.Node(TypeTreeIterator(&stored, i)).m_ByteSize == -1)
            stored.Node(TypeTreeIterator(&stored, i)).m_ByteSize = -213;
    SerializedFileWriter writer = Writer(17, false, {{6, 3.0f, "name", {1.5f, 2.5f, 3.5f}}});
    writer.types[0].tree = &stored;
    LogCapture log;
    SerializedFile* file;
    ASSERT_EQ(Open(writer.Build(), file), SerializedFile::kOpenSucceeded);
    bool converted = false;
    SerializedTestAsset* read = Read(*file, 1, &converted);
    EXPECT_TRUE(converted);
    EXPECT_EQ(read->m_Count, 6);
    EXPECT_EQ(std::string(read->m_Label.c_str()), "name");
    EXPECT_EQ(std::vector<float>(read->m_Values.begin(), read->m_Values.end()), (std::vector<float>{1.5f, 2.5f, 3.5f}));
    EXPECT_EQ(log.GetCount(), 0u);
}
} // namespace
