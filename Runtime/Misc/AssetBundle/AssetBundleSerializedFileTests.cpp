/*
 * Stores bundles in serialized files in a temporary directory, opens them again and reads the one
 * object into a newly produced bundle. One test writes the current layout, the other the version 1
 * layout, whose stored tree has to be converted. Both then query by path, which shows that reading
 * also builds the lookups and not just the fields.
 */
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/Misc/AssetBundle/AssetBundleTestClasses.h"
#include "Runtime/Serialize/FuzzSeedTestWriter.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Bundles stored in serialized files and read back as the persistent manager reads them.
class AssetBundleSerializedFileTest : public testing::Test
{
  protected:
    // The read manager must exist before a file is opened, so the fixture creates it ahead of the
    // test body.
    AssetBundleSerializedFileTest() { CreateAsyncReadManager(); }
    ~AssetBundleSerializedFileTest() override
    {
        // Files are released first and the read manager is destroyed last, so it outlives each
        // file opened under it.
        for (SerializedFile* file : m_Files)
            file->Release();
        for (AssetBundle* bundle : m_Made)
            DestroySingleObject(bundle);
        DestroyAsyncReadManager();
    }
    AssetBundle& Make()
    {
        m_Made.push_back(static_cast<AssetBundle*>(
            Object::Produce(nullptr, AssetBundle::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault)));
        return *m_Made.back();
    }

    // Writes the file (and, when asked for, a seed of the serialized-file fuzz target) and reads
    // its one object into a new bundle.
    AssetBundle* WriteAndRead(const SerializedFileWriter& writer, bool* converted)
    {
        const InMemoryTransfer::Bytes bytes = writer.Build();
        // Each call adds a file to m_Files, so a second call in one test writes "file1" and does
        // not overwrite "file0".
        const std::string name = "file" + std::to_string(m_Files.size());
        const std::string path = m_Directory / name;
        EXPECT_TRUE(SerializedFileWriter::WriteFile(path, bytes));
        WriteFuzzSeed(name, bytes);
        SerializedFile* file = VORUN_NEW(SerializedFile, kMemSerialization)(MemLabelId(kMemSerialization));
        // Recorded before Open, so the destructor releases the file even when opening fails and
        // the function returns null.
        m_Files.push_back(file);
        if (file->Open(path.c_str(), ResourceImageSet(), 7168, 0, 0) != SerializedFile::kOpenSucceeded)
            return nullptr;
        // Both tests store their bundle as object 1, so this ID has to match the one they give the
        // writer.
        EXPECT_EQ(file->ClassOfObject(1), AssetBundle::GetClassType());
        AssetBundle& read = Make();
        const TypeTree* tree = nullptr;
        // Reads into the new bundle and reports through the flag whether the data had to be
        // converted from the stored tree.
        file->ReadObjectData(1, 1, false, &tree, converted, read);
        return &read;
    }

    ScopedTemporaryDirectory m_Directory;
    std::vector<SerializedFile*> m_Files;
    std::vector<AssetBundle*> m_Made;
};

TEST_F(AssetBundleSerializedFileTest, ABundleReadsBackFromAFileWithItsLookups)
{
    AssetBundle& bundle = Make();
    bundle.SetName("bundle");
    // The same key is added twice on purpose: the container keeps both entries, which gives three
    // in all.
    bundle.m_Container.emplace(EngineString("assets/models/ship.fbx"), AssetInfo{0, 0, 0});
    bundle.m_Container.emplace(EngineString("assets/models/ship.fbx"), AssetInfo{0, 0, 0});
    bundle.m_Container.emplace(EngineString("assets/sounds/horn.wav"), AssetInfo{0, 0, 0});
    bundle.m_AssetBundleName.assign("ships", kMemString);
    bundle.m_Dependencies.emplace_back("shared", kMemString);
    bundle.m_SceneHashes.insert(EngineString("Assets/Harbour.vorun"), EngineString("CAB-7"));
    // Bit 0 alone allows lookup by bare name but not by file name; the two path queries at the end
    // depend on it.
    bundle.m_PathFlags = 1;
    const TypeTree tree = SerializedFileWriter::BuildTree(bundle);
    SerializedFileWriter writer;
    // The writer holds a pointer to the tree, so the tree must live until the file has been built.
    writer.types.push_back({AssetBundle::kClassID, &tree});
    writer.objects.push_back({1, 0, SerializedFileWriter::WriteObjectData(bundle)});
    bool converted = false;
    AssetBundle* read = WriteAndRead(writer, &converted);
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->GetName(), "bundle");
    EXPECT_EQ(read->m_Container.size(), 3u);
    EXPECT_EQ(read->m_PathFlags, 1);
    EXPECT_STREQ(read->m_AssetBundleName.c_str(), "ships");
    ASSERT_EQ(read->m_Dependencies.size(), 1u);
    EXPECT_STREQ(read->m_Dependencies[0].c_str(), "shared");
    // The bare name matches ignoring case and returns both entries stored under the repeated key.
    const AssetBundle::AssetRange ships = read->GetPathRange("Ship");
    EXPECT_EQ(std::distance(ships.first, ships.second), 2);
    // The file name exists in the bundle, but bit 1 is clear, so the range is empty.
    const AssetBundle::AssetRange horn = read->GetPathRange("horn.wav");
    EXPECT_EQ(horn.first, horn.second);
    EngineString hash;
    EXPECT_TRUE(read->GetSceneHash(EngineString("Assets/Harbour.vorun"), hash));
    EXPECT_EQ(hash, "CAB-7");
}

TEST_F(AssetBundleSerializedFileTest, AVersionOneBundleInAFileIsReadThroughItsStoredTree)
{
    OldBundleLayout old;
    old.m_Name = "old";
    // The old container maps a key to a plain reference, here an empty one, with no preload slice.
    old.m_Container.push_back({EngineString("assets/z.png"), {}});
    const TypeTree tree = InMemoryTransfer::BuildTree(old);
    SerializedFileWriter writer;
    writer.types.push_back({AssetBundle::kClassID, &tree});
    writer.objects.push_back({1, 0, InMemoryTransfer::WriteStream(old)});
    bool converted = false;
    AssetBundle* read = WriteAndRead(writer, &converted);
    ASSERT_NE(read, nullptr);
    // The stored tree differs from the current layout, so the read has to go through conversion.
    EXPECT_TRUE(converted);
    EXPECT_STREQ(read->GetName(), "old");
    EXPECT_EQ(read->m_Container.size(), 1u);
    // The old layout stores no path flags; 3 is the default they are reset to before a read.
    EXPECT_EQ(read->m_PathFlags, 3);
    // Finding the bare name shows that the lookups were built from the converted container under
    // those default flags.
    const AssetBundle::AssetRange range = read->GetPathRange("z");
    EXPECT_EQ(std::distance(range.first, range.second), 1);
}
} // namespace
