// Friend and user loads through GameKit's store: the profiles with their placeholders, the photos
// replacing them in the store's order, the one callback after the last photo, the older systems'
// friend-id and isFriend paths, and failed lookups.
#include "Modules/GameCenter/GameCenterCallbacks.h"
#include "Modules/GameCenter/GameCenterGameKit.h"
#include "Modules/GameCenter/GameCenterLocalUser.h"
#include "Modules/GameCenter/GameCenterModule.h"
#include "Modules/GameCenter/GameCenterTestPlatform.h"
#include "Modules/ImageConversion/TestFiles/ImageTestFiles.h"
#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/GameKit/GameKitFramework.h"
#include "Platform/GameKit/GameKitTestFolder.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace
{
class GcFriendsTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        StartGameCenterTestObjectModel();
        GameCenter::SetClassesForTests(&GameCenterTestClasses());
        GameCenterTestDeliveries().clear();
        GameCenterTestTextures().clear();
        m_Callback.AcquireStrong(reinterpret_cast<ScriptingObjectPtr>(ScriptingStringNew("cb")));
        const std::vector<uint8_t> png = WriteTestPng(8, 4, MakeTestPattern(8, 4, 4), 6);
        std::ofstream(m_Folder.Path() + "/photo.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    void TearDown() override
    {
        m_Callback.Release();
        StopGameCenterTestGameKit();
        GameCenter::GcLocalUser::ResetForTests();
        DispatchQueue::RunMainQueue();
        for (ScriptingObjectPtr wrapper : GameCenterTestTextures())
            if (auto* texture = static_cast<Texture2D*>(ScriptingObjectGetCachedPtr(wrapper)))
            {
                texture->CleanupOnMainThread();
                DestroySingleObject(texture);
            }
        GameCenterTestTextures().clear();
        StopGameCenterTestObjectModel();
    }

    void UseStore(const std::string& text)
    {
        SetGameKitStorePath(m_Folder.Write("store.json", text));
        GameCenter::GcLocalUser::ResetForTests();
    }
    // The layer's work and the main run loop's blocks until both are idle, then every queued
    // delivery, one a frame.
    static void Deliver()
    {
        do
            GameKit::WaitUntilIdle();
        while (DispatchQueue::RunMainQueue() > 0);
        DeliverGameCenterTestResults();
    }
    static std::string Store(int32_t apiLevel, const char* imageOrder, const char* friends)
    {
        return std::string(R"({"apiLevel": )") + std::to_string(apiLevel) + R"(, "imageOrder": )" + imageOrder +
               R"(, "friends": )" + friends + R"(,
          "localPlayer": {"alias": "Ada", "playerID": "G:1", "authenticated": true},
          "players": [{"alias": "Bo", "playerID": "G:2", "photo": "photo.png"},
                      {"alias": "Cy", "playerID": "G:3"},
                      {"alias": "Di", "playerID": "G:4", "photo": "photo.png"}]})";
    }

    GameKitTestFolder m_Folder;
    ScriptingGCHandle m_Callback;
    ScopedMainRecordingDevice m_Device;
};

// Three friends whose photos complete 2, 1, 0: each profile first carries a placeholder, each
// photo (or, without one, a new placeholder) follows, and the callback is queued once, after the
// last. Both systems' friend loads give the same.
TEST_F(GcFriendsTest, FriendsArriveWithPlaceholdersThenPhotosAndOneCallback)
{
    for (const int32_t apiLevel : {2, 1})
    {
        SCOPED_TRACE(apiLevel);
        GameKit::ResetForTests();
        GameCenter::ResetGameKitForTests();
        UseStore(Store(apiLevel, "[2, 1, 0]", R"(["G:2", "G:3", "G:4"])"));
        GameCenterTestDeliveries().clear();
        GameCenter::GcLocalUser::GetInstance().LoadFriends(m_Callback.Resolve());
        Deliver();
        EXPECT_EQ(GameCenterTestDeliveries(),
                  (std::vector<std::string>{"ClearFriends 3", "Friend 0 Bo G:2 1 76x76", "Friend 1 Cy G:3 1 76x76",
                                            "Friend 2 Di G:4 1 76x76", "FriendImage 2 8x4", "FriendImage 1 76x76",
                                            "FriendImage 0 8x4", "Friends cb 1"}));
    }
}

TEST_F(GcFriendsTest, UsersAreMarkedByTheFriendListOrTheirOwnFlag)
{
    const struct
    {
        int32_t apiLevel;
        const char* friends;
    } cases[] = {{2, R"(["G:3", "G:3"])"}, {1, R"(["G:3"])"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.apiLevel);
        GameKit::ResetForTests();
        GameCenter::ResetGameKitForTests();
        UseStore(Store(c.apiLevel, "[]", c.friends));
        GameCenterTestDeliveries().clear();
        GameCenter::GcLocalUser::GetInstance().LoadUsers({"G:3", "G:2"}, m_Callback.Resolve());
        Deliver();
        EXPECT_EQ(GameCenterTestDeliveries(),
                  (std::vector<std::string>{"ClearUsers 2", "User 0 Cy G:3 1 76x76", "User 1 Bo G:2 0 76x76",
                                            "UserImage 0 76x76", "UserImage 1 8x4", "Users cb"}));
    }
}

// No ids and failed lookups queue the callback at once and leave the arrays alone; a failed
// friend list counts as empty and still reports success.
TEST_F(GcFriendsTest, EmptyOrFailedLoadsEndWithoutProfiles)
{
    const struct
    {
        const char* name;
        const char* errors;
        bool friends;
        std::vector<std::string> ids;
        std::vector<std::string> delivered;
    } cases[] = {
        {"no ids", "{}", false, {}, {"Users cb"}},
        {"failed lookup", R"({"loadPlayers": "unknown"})", false, {"G:2"}, {"Users cb"}},
        {"failed friend list", R"({"loadFriends": "offline"})", true, {}, {"ClearFriends 0", "Friends cb 1"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameKit::ResetForTests();
        GameCenter::ResetGameKitForTests();
        const std::string store = Store(2, "[]", R"(["G:2"])");
        UseStore(store.substr(0, store.rfind('}')) + R"(, "errors": )" + c.errors + "}");
        GameCenterTestDeliveries().clear();
        if (c.friends)
            GameCenter::GcLocalUser::GetInstance().LoadFriends(m_Callback.Resolve());
        else
            GameCenter::GcLocalUser::GetInstance().LoadUsers(c.ids, m_Callback.Resolve());
        Deliver();
        EXPECT_EQ(GameCenterTestDeliveries(), c.delivered);
    }
}

// Two loads at once each count their own photos and end once.
TEST_F(GcFriendsTest, OverlappingLoadsEachEndOnce)
{
    UseStore(Store(2, "[]", R"(["G:2", "G:4"])"));
    GameCenter::GcLocalUser::GetInstance().LoadFriends(m_Callback.Resolve());
    GameCenter::GcLocalUser::GetInstance().LoadUsers({"G:3"}, m_Callback.Resolve());
    Deliver();
    const std::vector<std::string>& delivered = GameCenterTestDeliveries();
    EXPECT_EQ(std::count(delivered.begin(), delivered.end(), "Friends cb 1"), 1);
    EXPECT_EQ(std::count(delivered.begin(), delivered.end(), "Users cb"), 1);
}
} // namespace
