#include "Runtime/Misc/AssetBundle/SortObjectIDsForLoading.h"

#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/Misc/AssetBundle/AssetBundle.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SortObjectIDsForLoadingTests
{

namespace
{
using Ids = std::vector<InstanceID>;

// Two files of scripts and other assets; only the stored classes matter to the sort.
class SortObjectIDsForLoadingTest : public testing::Test
{
  protected:
    SortObjectIDsForLoadingTest()
    {
        CreateAsyncReadManager();
        CreatePersistentManager();
        // Registered in this order, so "second" has the lower file index.
        m_Second = WriteFile("second", {{1, false}, {4, true}, {9, false}});
        m_First = WriteFile("first", {{2, true}, {3, false}, {7, true}});
    }
    ~SortObjectIDsForLoadingTest() override
    {
        DestroyPersistentManager();
        DestroyAsyncReadManager();
    }

    struct StoredObject
    {
        int64_t localID;
        bool isScript;
    };

    std::string WriteFile(const char* name, const std::vector<StoredObject>& objects)
    {
        SerializedFileWriter writer;
        writer.types.push_back({AssetBundle::kClassID});
        writer.types.push_back({MonoScript::kClassID});
        for (const StoredObject& object : objects)
            writer.objects.push_back({object.localID, object.isScript ? 1u : 0u, {}});
        const std::string path = m_Directory / name;
        EXPECT_TRUE(SerializedFileWriter::WriteFile(path, writer.Build()));
        GetPersistentManager()->PathNameToFileIndex(path.c_str(), true);
        return path;
    }

    InstanceID At(const std::string& path, int64_t localID)
    {
        return GetPersistentManager()->InstanceIDForPathAndLocalID(path.c_str(), localID);
    }

    static Ids Sorted(const Ids& ids, bool scriptsOnly)
    {
        dynamic_array<InstanceID> list(kMemTempAlloc);
        for (InstanceID id : ids)
            list.push_back(id);
        SortObjectIDsForLoading(list, scriptsOnly);
        return Ids(list.begin(), list.end());
    }

    ScopedTemporaryDirectory m_Directory;
    std::string m_Second;
    std::string m_First;
};

TEST_F(SortObjectIDsForLoadingTest, ScriptsComeFirstThenObjectsByFileIndexAndLocalID)
{
    const InstanceID unknown = 99998;
    const Ids given = {At(m_First, 3),  unknown,        At(m_Second, 9), At(m_First, 7),
                       At(m_Second, 1), At(m_First, 2), At(m_Second, 4)};
    struct Case
    {
        bool scriptsOnly;
        Ids expected;
    };
    const Case cases[] = {
        {false,
         {At(m_Second, 4), At(m_First, 2), At(m_First, 7), unknown, At(m_Second, 1), At(m_Second, 9), At(m_First, 3)}},
        {true, {At(m_Second, 4), At(m_First, 2), At(m_First, 7)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sorted(given, c.scriptsOnly), c.expected) << "scripts only: " << c.scriptsOnly;
    EXPECT_TRUE(Sorted({}, false).empty());
}
} // namespace

} // namespace SortObjectIDsForLoadingTests
