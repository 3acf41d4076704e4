#include "Runtime/Mono/MonoManagerLayout.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/TestSupport/RecordingTransfer.h"

#include <gtest/gtest.h>

namespace
{
MonoManager* NewManager()
{
    return static_cast<MonoManager*>(
        Object::Produce(nullptr, MonoManager::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
}

TEST(MonoManagerLayout, FieldsRoundTripInOrderAndAReadResizesToTheStoredCounts)
{
    MonoManager* written = NewManager();
    written->GetScripts().push_back(-12);
    written->GetScripts().push_back(-40);
    dynamic_array<int32_t> types;
    types.push_back(0);
    types.push_back(2);
    written->SetAssemblies({EngineString("VorunEngine.dll"), EngineString("Assembly-CSharp.dll")}, std::move(types));
    RecordingTransfer write(false, 0, kMonoManagerClassVersion);
    TransferScriptingManagerFields(write, *written);
    DestroySingleObject(written);

    const std::vector<std::string> expectedNames = {"m_Scripts",      "data", "m_FileID", "m_PathID", "data",
                                                    "m_FileID",       "m_PathID", "m_AssemblyNames", "data", "data",
                                                    "m_AssemblyTypes", "data", "data"};
    EXPECT_EQ(write.Names(), expectedNames);
    EXPECT_EQ(write.NumberOf("m_FileID", 1), -40);
    EXPECT_EQ(write.NumberOf("m_PathID", 1), 0);

    MonoManager* read = NewManager();
    read->GetScripts().push_back(99);
    RecordingTransfer replay = write.Replay(0, kMonoManagerClassVersion);
    TransferScriptingManagerFields(replay, *read);
    EXPECT_TRUE(replay.AllConsumed());
    ASSERT_EQ(read->GetScripts().size(), 2u);
    EXPECT_EQ(read->GetScripts()[0], -12);
    EXPECT_EQ(read->GetScripts()[1], -40);
    ASSERT_EQ(read->GetAssemblyCount(), 2u);
    EXPECT_STREQ(read->GetAssemblyNames()[1].c_str(), "Assembly-CSharp.dll");
    EXPECT_EQ(read->GetAssemblyType(1), 2);
    DestroySingleObject(read);
}

TEST(MonoManagerLayout, AbsentFieldsLeaveTheListsAsTheyWere)
{
    MonoManager* manager = NewManager();
    manager->GetScripts().push_back(-2);
    RecordingTransfer empty(true, 0, kMonoManagerClassVersion);
    TransferScriptingManagerFields(empty, *manager);
    EXPECT_EQ(manager->GetScripts().size(), 1u);
    EXPECT_EQ(manager->GetAssemblyCount(), 0u);
    DestroySingleObject(manager);
}
} // namespace
