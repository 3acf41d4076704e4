/*
 * Runs the built-in resource table against a small resource file written into a temporary bundle.
 * The fixture creates the file managers, installs the path remap and writes the file before a
 * test. The first test follows the manager from the unregistered state through registration,
 * lookup and destruction; the second checks the script entry point with empty names. The manager
 * is shared by the whole process, so its registered flag carries over from test to test.
 */
#include "Runtime/Misc/BuiltinResources/BuiltinResourceManager.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

// Assets registered under the class names the resource table uses.
#define VORUN_DECLARE_TEST_ASSET(Class)                                                                                \
    class Class : public NamedObject                                                                                   \
    {                                                                                                                  \
        DECLARE_OBJECT_CLASS(Class)                                                                                    \
      public:                                                                                                          \
        Class(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}                                 \
    };
// The registry knows these classes by the names given to IMPLEMENT_OBJECT_CLASS_FULL, such as
// "Font", not by the C++ names. Their ids (Material 21, Texture2D 28, Shader 48, Font 128) decide
// the order of entries that share a name.
VORUN_DECLARE_TEST_ASSET(TestFont)
VORUN_DECLARE_TEST_ASSET(TestMaterial)
VORUN_DECLARE_TEST_ASSET(TestTexture2D)
VORUN_DECLARE_TEST_ASSET(TestShader)
#undef VORUN_DECLARE_TEST_ASSET

IMPLEMENT_OBJECT_CLASS_FULL(TestFont, NamedObject, "Font", "", "Core", 128, kClassFlagsNone, TypeCallbacks{})
IMPLEMENT_OBJECT_CLASS_FULL(TestMaterial, NamedObject, "Material", "", "Core", 21, kClassFlagsNone, TypeCallbacks{})
IMPLEMENT_OBJECT_CLASS_FULL(TestTexture2D, NamedObject, "Texture2D", "", "Core", 28, kClassFlagsNone, TypeCallbacks{})
IMPLEMENT_OBJECT_CLASS_FULL(TestShader, NamedObject, "Shader", "", "Core", 48, kClassFlagsNone, TypeCallbacks{})

namespace
{
class BuiltinResourcesEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        InitializeObjectModel(
            [](TypeRegistry& registry)
            {
                REGISTER_CLASS(TestFont);
                REGISTER_CLASS(TestMaterial);
                REGISTER_CLASS(TestTexture2D);
                REGISTER_CLASS(TestShader);
            });
    }
    void TearDown() override { CleanupObjectModel(); }
};
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new BuiltinResourcesEnvironment);

constexpr char kMissingSoft[] = "The resource Soft.psd could not be loaded from the resource file!";

class BuiltinResourceManagerTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        CreateAsyncReadManager();
        CreatePersistentManager();
        // Comes after the persistent manager is created, since it returns without a remap when
        // there is none.
        RegisterBuiltinResourceFiles(EngineString(m_Bundle.Path().c_str()));
        WriteResourceFile();
    }
    void TearDown() override
    {
        // The loaded objects go while the persistent manager still exists. With an empty table
        // this does nothing.
        DestroyBuiltinResources(GetBuiltinResourceManager());
        DestroyPersistentManager();
        DestroyAsyncReadManager();
    }

    // "Arial.ttf" as material, font and texture; no "Soft.psd" and no shaders.
    void WriteResourceFile()
    {
        SerializedFileWriter writer;
        struct Written
        {
            const RuntimeType* type;
            int64_t localID;
        };
        const Written written[] = {{TestMaterial::GetClassType(), 10100},
                                   {TestFont::GetClassType(), 10102},
                                   {TestTexture2D::GetClassType(), 10103}};
        // Sized up front because writer.types stores pointers to the elements; growing the vector
        // would move them.
        std::vector<TypeTree> trees(3);
        for (uint32_t i = 0; i < 3; ++i)
        {
            Object* asset =
                Object::Produce(nullptr, written[i].type, kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
            trees[i] = SerializedFileWriter::BuildTree(*asset);
            writer.types.push_back({written[i].type->persistentTypeID, &trees[i]});
            // The second value is the object's index into writer.types, so both lists are filled
            // in the same pass.
            writer.objects.push_back({written[i].localID, i, SerializedFileWriter::WriteObjectData(*asset)});
            DestroySingleObject(asset);
        }
        mkdir((m_Bundle / "Data").c_str(), 0755);
        // Has to be the path the remap leads to. A fatal failure here happens inside SetUp, so
        // GoogleTest skips the test body.
        ASSERT_TRUE(SerializedFileWriter::WriteFile(m_Bundle / "Data/vorun default resources", writer.Build()));
    }

    ScopedTemporaryDirectory m_Bundle;
};
} // namespace

// Registration happens once per process, so the moments before and after it share one test.
TEST_F(BuiltinResourceManagerTest, ResourcesResolveByExactNameAndClassFromTheRemappedFile)
{
    BuiltinResourceManager& manager = GetBuiltinResourceManager();
    {
        LogCapture log;
        EXPECT_EQ(manager.GetResource(TestTexture2D::GetClassType(), "Cube.fbx"), nullptr);
        EXPECT_EQ(log.GetCount(), 0u) << "before registration other names give null silently";
        // Gets past the registration check, finds an empty table and logs.
        EXPECT_EQ(manager.GetResource(TestTexture2D::GetClassType(), "Soft.psd"), nullptr);
        EXPECT_EQ(log.CountMessage(kMissingSoft), 1u);
    }

    RegisterBuiltinResources(manager);
    const dynamic_array<BuiltinResourceManager::Resource>& table = manager.GetResources();
    // One entry per row, including rows whose class is not registered.
    ASSERT_EQ(table.size(), 77u);
    for (size_t i = 1; i < table.size(); ++i)
    {
        const int order = std::strcmp(table[i - 1].name, table[i].name);
        ASSERT_LE(order, 0) << table[i].name;
        // Entries without a class come first within a name, so after one with a class the next
        // must have one too. The ids must rise strictly, which also rules out duplicates:
        // "Arial.ttf" comes as 21, 28, 128 although its rows list Font before Texture2D.
        if (order == 0 && table[i - 1].type != nullptr)
        {
            ASSERT_NE(table[i].type, nullptr);
            EXPECT_LT(table[i - 1].type->persistentTypeID, table[i].type->persistentTypeID);
        }
    }

    // The three calls share one name, so the class alone picks between local ids 10102, 10100 and
    // 10103.
    Object* font = manager.GetResource(TestFont::GetClassType(), "Arial.ttf");
    Object* material = manager.GetResource(TestMaterial::GetClassType(), "Arial.ttf");
    Object* texture = manager.GetResource(TestTexture2D::GetClassType(), "Arial.ttf");
    ASSERT_NE(font, nullptr);
    ASSERT_NE(material, nullptr);
    ASSERT_NE(texture, nullptr);
    EXPECT_NE(font, material);
    EXPECT_NE(material, texture);
    EXPECT_EQ(font->GetTypeDescriptor(), TestFont::GetClassType());
    EXPECT_EQ(manager.GetResource(TestFont::GetClassType(), "Arial.ttf"), font) << "loaded once";

    // A new capture, so the "Soft.psd" error logged before registration is not counted again.
    LogCapture log;
    // Shader's id 48 falls between 28 and 128, so the search stops at the Font entry and must see
    // that it is not a match.
    EXPECT_EQ(manager.GetResource(TestShader::GetClassType(), "Arial.ttf"), nullptr);
    EXPECT_EQ(manager.GetResource(TestFont::GetClassType(), "arial.ttf"), nullptr);
    // This time the table has the entry, but the file holds no object 10001, so loading fails with
    // the same message.
    EXPECT_EQ(manager.GetResource(TestTexture2D::GetClassType(), "Soft.psd"), nullptr);
    EXPECT_EQ(log.CountMessage("The resource Arial.ttf could not be loaded from the resource file!"), 1u);
    EXPECT_EQ(log.CountMessage("The resource arial.ttf could not be loaded from the resource file!"), 1u);
    EXPECT_EQ(log.CountMessage(kMissingSoft), 1u);
    // A null class must not match an entry whose own class is null.
    EXPECT_EQ(manager.FindInstanceID(nullptr, "internalskinning.compute"), kInstanceIDNone);

    // Read now because font dangles once the resources are destroyed.
    const InstanceID fontID = font->GetInstanceID();
    DestroyBuiltinResources(manager);
    EXPECT_EQ(LookUpRegistered(fontID), nullptr);
    EXPECT_TRUE(manager.GetResources().empty());
    EXPECT_TRUE(manager.IsRegistered());
}

TEST_F(BuiltinResourceManagerTest, AnEmptyNameFromScriptsRaisesAnArgumentException)
{
    EnsureTestScriptingRuntime();
    // The cast gives both elements one type, which the braced list needs.
    for (ScriptingStringPtr name : {static_cast<ScriptingStringPtr>(nullptr), ScriptingStringNew("")})
    {
        // The null type does not matter, as the name is checked first.
        ScriptingObjectPtr exception = ExceptionRaisedBy([&] { GetBuiltinResource(nullptr, name); });
        EXPECT_EQ(ManagedExceptionClassName(exception), "System.ArgumentException");
        EXPECT_EQ(ManagedExceptionMessage(exception), "Invalid path");
    }
}
