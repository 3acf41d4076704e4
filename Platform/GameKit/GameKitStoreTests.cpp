/*
 * Checks how the store is parsed, the exact reason given for bad input, and what a save leaves on
 * disk. Parsing tests pass text directly, since Parse just remembers the path and opens nothing.
 * Saving tests work in a temporary folder and read the file back, so that they judge its contents
 * and not the object in memory. One full sample store serves the reading test and the save tests
 * that need members to be kept.
 */
#include "Platform/GameKit/GameKitStore.h"

#include "Platform/GameKit/GameKitTestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// Many values differ from the defaults, so a member that was skipped would show: the level is 1
// where the default is 2. The friends are listed against the order of the players, one player has
// no photo, and the leaderboard has just an identifier, which the save test relies on.
constexpr const char* kFullStore = R"({
  "apiLevel": 1,
  "localPlayer": {"alias": "Ada", "playerID": "G:1", "underage": true, "authenticated": false, "photo": "ada.png"},
  "players": [{"alias": "Bo", "playerID": "G:2"}, {"alias": "Cy", "playerID": "G:3", "photo": "cy.png"}],
  "friends": ["G:3", "G:2"],
  "achievementDescriptions": [{"identifier": "first", "title": "First", "achievedDescription": "Done",
                               "unachievedDescription": "Not yet", "maximumPoints": 10, "hidden": true,
                               "image": "first.png"}],
  "achievements": [{"identifier": "first", "percentComplete": 60.5, "hidden": false,
                    "lastReportedDate": 4102444800, "showsCompletionBanner": true}],
  "errors": {"loadAchievements": "The network is down."},
  "imageOrder": [2, 0, 1],
  "leaderboards": [{"identifier": "board"}]
})";

TEST(GameKitStore, ReadsEveryMember)
{
    std::string reason;
    // No such file is needed; the path matters here only for Folder below.
    const auto store = GameKitStore::Parse("/stores/a.json", kFullStore, &reason);
    ASSERT_TRUE(store.has_value()) << reason;
    const GameKitStoreData& data = store->Data();
    EXPECT_EQ(data.apiLevel, kGameKitStoreOldAPILevel);
    EXPECT_EQ(data.localPlayer.alias, "Ada");
    EXPECT_EQ(data.localPlayer.playerID, "G:1");
    EXPECT_EQ(data.localPlayer.photo, "ada.png");
    EXPECT_TRUE(data.localPlayer.underage);
    EXPECT_FALSE(data.localPlayer.authenticated);
    ASSERT_EQ(data.players.size(), 2u);
    EXPECT_EQ(data.players[1].photo, "cy.png");
    // "photo" is absent for this player, and that reads as empty text rather than as an error.
    EXPECT_EQ(data.players[0].photo, "");
    // The file's order is kept, not sorted or matched to the players.
    EXPECT_EQ(data.friends, (std::vector<std::string>{"G:3", "G:2"}));
    ASSERT_EQ(data.achievementDescriptions.size(), 1u);
    EXPECT_EQ(data.achievementDescriptions[0].unachievedDescription, "Not yet");
    EXPECT_EQ(data.achievementDescriptions[0].maximumPoints, 10);
    EXPECT_TRUE(data.achievementDescriptions[0].hidden);
    ASSERT_EQ(data.achievements.size(), 1u);
    EXPECT_DOUBLE_EQ(data.achievements[0].percentComplete, 60.5);
    // Written as an integer above the 32-bit signed limit of 2147483647, yet read whole because
    // the field is a double.
    EXPECT_DOUBLE_EQ(data.achievements[0].lastReportedDate, 4102444800.0);
    EXPECT_TRUE(data.achievements[0].showsCompletionBanner);
    ASSERT_NE(store->ErrorFor("loadAchievements"), nullptr);
    EXPECT_EQ(*store->ErrorFor("loadAchievements"), "The network is down.");
    // An operation without an entry gives null, which means success, not an empty text.
    EXPECT_EQ(store->ErrorFor("reportAchievements"), nullptr);
    EXPECT_EQ(data.imageOrder, (std::vector<int32_t>{2, 0, 1}));
    EXPECT_EQ(store->Folder(), "/stores");
}

TEST(GameKitStore, AnEmptyObjectIsASignedOutPlayerWithNothing)
{
    std::string reason;
    // All members are optional, so an empty object is a valid store made of defaults.
    const auto store = GameKitStore::Parse("store.json", "{}", &reason);
    ASSERT_TRUE(store.has_value()) << reason;
    EXPECT_EQ(store->Data().apiLevel, kGameKitStoreCurrentAPILevel);
    EXPECT_FALSE(store->Data().localPlayer.authenticated);
    EXPECT_TRUE(store->Data().achievements.empty());
    // A path without a slash means the current folder.
    EXPECT_EQ(store->Folder(), ".");
}

TEST(GameKitStore, UnreadableStoresGiveTheirReason)
{
    // The offset counts characters: the text {"players": [ is 13 long, so the missing value is
    // reported at 13, just past its end. In [{}, 3] the empty object passes, so the fault is at
    // index 1. Types are not converted: 1 is no boolean and "2" is no integer. The two
    // "imageOrder" pairs cover a repeated index and one out of range.
    const struct
    {
        const char* text;
        const char* reason;
    } cases[] = {
        {"", "offset 0: The document is empty."},
        {"{\"players\": [", "offset 13: Invalid value."},
        {"[]", "the store is not a JSON object"},
        {"{\"apiLevel\": 3}", "\"apiLevel\" is neither 1 nor 2"},
        {"{\"apiLevel\": \"2\"}", "\"apiLevel\" is not a 32-bit integer"},
        {"{\"localPlayer\": []}", "\"localPlayer\" is not an object"},
        {"{\"localPlayer\": {\"alias\": 7}}", "localPlayer: \"alias\" is not a string"},
        {"{\"localPlayer\": {\"underage\": 1}}", "localPlayer: \"underage\" is not true or false"},
        {"{\"players\": {}}", "\"players\" is not an array"},
        {"{\"players\": [{}, 3]}", "players[1]: not an object"},
        {"{\"friends\": [\"G:1\", 2]}", "friends[1]: not a string"},
        {"{\"achievements\": [{\"percentComplete\": \"60\"}]}", "achievements[0]: \"percentComplete\" is not a number"},
        {"{\"achievementDescriptions\": [{\"maximumPoints\": 1.5}]}",
         "achievementDescriptions[0]: \"maximumPoints\" is not a 32-bit integer"},
        {"{\"errors\": {\"loadAchievements\": null}}", "errors: \"loadAchievements\" is not a string"},
        {"{\"errors\": []}", "\"errors\" is not an object"},
        {"{\"imageOrder\": [0, \"1\"]}", "imageOrder[1]: not a 32-bit integer"},
        {"{\"imageOrder\": [0, 0]}", "\"imageOrder\" does not name each of 0 to 2 - 1 once"},
        {"{\"imageOrder\": [2, 0]}", "\"imageOrder\" does not name each of 0 to 2 - 1 once"},
    };
    for (const auto& c : cases)
    {
        std::string reason;
        EXPECT_FALSE(GameKitStore::Parse("store.json", c.text, &reason).has_value()) << c.text;
        // The whole text is compared, so changing a message or its prefix in the reader means
        // changing it here too.
        EXPECT_EQ(reason, c.reason) << c.text;
    }
}

TEST(GameKitStore, AMissingFileGivesTheSystemsReason)
{
    std::string reason;
    EXPECT_FALSE(GameKitStore::Read("/nonexistent/store.json", &reason).has_value());
    // The system's own wording follows the path, so the message says which file was meant.
    EXPECT_EQ(reason, "'/nonexistent/store.json' cannot be opened: No such file or directory");
}

TEST(GameKitStore, SaveWritesAchievementsAndKeepsTheRest)
{
    GameKitTestFolder folder;
    const std::string path = folder.Write("store.json", kFullStore);
    std::string reason;
    // Not const, because the test changes the records through Data() before saving.
    auto store = GameKitStore::Read(path, &reason);
    ASSERT_TRUE(store.has_value()) << reason;
    store->Data().achievements[0].percentComplete = 70.0;
    // The values follow the record's field order: identifier, percentComplete, hidden,
    // lastReportedDate, showsCompletionBanner.
    store->Data().achievements.push_back({"second", 100.0, true, 1.5, false});
    ASSERT_TRUE(store->Save(&reason)) << reason;

    // A second store read from the disk, so the checks below see what was written.
    const auto again = GameKitStore::Read(path, &reason);
    ASSERT_TRUE(again.has_value()) << reason;
    ASSERT_EQ(again->Data().achievements.size(), 2u);
    EXPECT_DOUBLE_EQ(again->Data().achievements[0].percentComplete, 70.0);
    // A date that the test did not touch must come through being written and read again without
    // losing digits.
    EXPECT_DOUBLE_EQ(again->Data().achievements[0].lastReportedDate, 4102444800.0);
    EXPECT_EQ(again->Data().achievements[1].identifier, "second");
    EXPECT_TRUE(again->Data().achievements[1].hidden);
    EXPECT_EQ(again->Data().localPlayer.alias, "Ada");
    EXPECT_EQ(again->Data().friends.size(), 2u);
    // The leaderboards did not change, so the entry must not gain a title or scores. The searched
    // text has no spaces because Save writes compact JSON.
    EXPECT_NE(GameKitTestFolder::Read(path).find("\"leaderboards\":[{\"identifier\":\"board\"}]"), std::string::npos);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST(GameKitStore, AFailedSaveLeavesNothingBehind)
{
    // The store's path is now a folder, so the rename over it fails.
    GameKitTestFolder folder;
    std::string reason;
    // Parse is used since there is no file to read; it still records the path that Save will write
    // to.
    auto store = GameKitStore::Parse(folder.Path() + "/store.json", kFullStore, &reason);
    ASSERT_TRUE(store.has_value());
    std::filesystem::create_directory(folder.Path() + "/store.json");
    // Gives the folder contents, so the last check can show that the failed save did not disturb
    // them.
    folder.Write("store.json/kept", "x");
    EXPECT_FALSE(store->Save(&reason));
    // The message names the store's path, not the temporary file's, and gives the system's reason
    // for the failed rename.
    EXPECT_EQ(reason, "'" + folder.Path() + "/store.json' cannot be written: Is a directory");
    // The one entry left is the store.json folder, so the temporary file was removed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
    EXPECT_EQ(GameKitTestFolder::Read(folder.Path() + "/store.json/kept"), "x");
}
TEST(GameKitStore, SaveWritesOneAchievementsMemberWithWholeIdentifiers)
{
    GameKitTestFolder folder;
    // Reading takes the first "achievements", which is empty, so "old" is never loaded. It would
    // stay in the file if a save replaced just one of the two.
    const std::string path =
        folder.Write("store.json", R"({"achievements": [], "achievements": [{"identifier": "old"}]})");
    std::string reason;
    auto store = GameKitStore::Read(path, &reason);
    ASSERT_TRUE(store.has_value()) << reason;
    // The explicit length keeps the zero byte; built from the literal alone, the string would end
    // after "a".
    store->Data().achievements.push_back({std::string("a\0b", 3), 70.0, false, 0.0, false});
    ASSERT_TRUE(store->Save(&reason)) << reason;
    const auto again = GameKitStore::Read(path, &reason);
    ASSERT_TRUE(again.has_value()) << reason;
    // Just the added record comes back: the empty first copy no longer hides it.
    ASSERT_EQ(again->Data().achievements.size(), 1u);
    EXPECT_EQ(again->Data().achievements[0].identifier, std::string("a\0b", 3));
    // Shows that the second copy was taken out as well and not merely passed over when reading.
    EXPECT_EQ(GameKitTestFolder::Read(path).find("old"), std::string::npos);
}
} // namespace
