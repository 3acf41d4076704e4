/*
 * Builds a data folder from a JSON description, loads the object through the persistent manager
 * and compares its name and text. The managers are global, so the test creates them before the
 * read and destroys them after the object.
 */
#include "Runtime/Shaders/ShaderAsset/CGProgram.h"

#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tools/DataWriter/DataFolderBuilder.h"
#include "Tools/DataWriter/DescriptionDocument.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
TEST(CGProgram, LoadsFromAWrittenFileAsATextAsset)
{
    // In a raw string the \n stays two characters; the JSON parser makes it the line feed expected
    // below.
    const char* description = R"({"globalAssets": [
        {"class": "CGProgram", "id": 2, "fields": {"m_Name": "Lighting", "m_Script": "#define LIT 1\n"}}]})";
    DescriptionDocument document;
    std::string error;
    ASSERT_TRUE(document.Parse(description, "programs.json", error)) << error;
    std::vector<DataFolderFile> files;
    ASSERT_TRUE(BuildDataFolder(document.Root(), DataFolderOptions(), files, error)) << error;
    ScopedTemporaryDirectory folder;
    std::string assets;
    for (const DataFolderFile& file : files)
    {
        // Writes each built file but keeps only the path of the global assets file, where the
        // object is looked up by its id, 2.
        ASSERT_TRUE(SerializedFileWriter::WriteFile(folder / file.name, file.bytes));
        if (file.name == kGlobalAssetsFileName)
            assets = folder / file.name;
    }
    CreateAsyncReadManager();
    CreatePersistentManager();
    PersistentManager& manager = *GetPersistentManager();
    Object* object = manager.ReadObject(manager.InstanceIDForPathAndLocalID(assets.c_str(), 2));
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(object->Is(TextAsset::GetClassType()));
    auto* program = dynamic_cast<CGProgram*>(object);
    // The check above also holds for a plain TextAsset; the cast proves the exact class was made.
    ASSERT_NE(program, nullptr);
    EXPECT_STREQ(program->GetName(), "Lighting");
    EXPECT_EQ(std::string(program->GetScriptText().c_str()), "#define LIT 1\n");
    EXPECT_TRUE(program->GetScriptClassName().empty());
    // The persistent mark is cleared before the object is destroyed by hand.
    Object::SetIsPersistent(program, false);
    DestroySingleObject(program);
    DestroyPersistentManager();
    DestroyAsyncReadManager();
}
} // namespace
