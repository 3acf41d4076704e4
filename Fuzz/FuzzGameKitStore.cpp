// Feeds arbitrary bytes to GameKit as its store file, then loads, reports and resets
// achievements, reports a score and loads its board through the layer. Checks: a store that
// cannot be read leaves GameKit absent and the file as it was; a readable one loads the
// achievements it was read with, a report is written back so that the file reads again with the
// reported progress, and a reported score ranks on its board. Then the same bytes again through
// the module and the managed platform: sign-in, every load and report, each callback answered
// exactly once, and the leaderboard screen's focus given back once when it is closed.
#include "Fuzz/FuzzCheck.h"
#include "Fuzz/GameKitStoreBridgeFuzz.h"
#include "Platform/GameKit/GKAchievement.h"
#include "Platform/GameKit/GKLeaderboard.h"
#include "Platform/GameKit/GameKitFramework.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{
std::string StorePath()
{
    static const std::string s_Path = "/tmp/fuzz-gamekit-store-" + std::to_string(::getpid()) + ".json";
    return s_Path;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = StorePath();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    std::string reason;
    const auto expected = GameKitStore::Parse(path, bytes, &reason);

    GameKit::ResetForTests();
    SetGameKitStorePath(path);
    GameKitBundle* bundle = GameKitBundle::bundleWithPath(kGameKitFrameworkPath);
    FUZZ_CHECK(bundle != nullptr);
    const bool loaded = bundle->load();
    FUZZ_CHECK(loaded == expected.has_value());
    if (!loaded)
    {
        FUZZ_CHECK(bundle->classNamed("GKAchievement") == nullptr);
        FUZZ_CHECK(ReadFile(path) == bytes);
        ::unlink(path.c_str());
        return 0;
    }

    size_t loadedCount = SIZE_MAX;
    GKAchievement::loadAchievementsWithCompletionHandler(
        [&](const std::vector<GKAchievement>& achievements, const GKError* error)
        { loadedCount = error != nullptr ? 0 : achievements.size(); });
    GKAchievement report("fuzz");
    report.percentComplete = 42.0;
    bool reported = false;
    GKAchievement::reportAchievements({report}, [&](const GKError* error) { reported = error == nullptr; });
    GameKit::WaitUntilIdle();
    const bool loadFails = expected->ErrorFor("loadAchievements") != nullptr;
    FUZZ_CHECK(loadedCount == (loadFails ? 0 : expected->Data().achievements.size()));
    FUZZ_CHECK(reported == (expected->ErrorFor("reportAchievements") == nullptr));
    if (reported)
    {
        const auto written = GameKitStore::Read(path, &reason);
        FUZZ_CHECK(written.has_value());
        bool found = false;
        for (const GameKitAchievementRecord& record : written->Data().achievements)
            found = found || (record.identifier == "fuzz" && record.percentComplete == 42.0);
        FUZZ_CHECK(found);
        FUZZ_CHECK(written->Data().players.size() == expected->Data().players.size());
        FUZZ_CHECK(written->Data().errors == expected->Data().errors);
    }
    else
        FUZZ_CHECK(ReadFile(path) == bytes);
    GKAchievement::resetAchievementsWithCompletionHandler([](const GKError*) {});
    GameKit::WaitUntilIdle();

    // A score report, then the board's load over a time scope the input picks, which ranks the
    // reported score: dated now, it is in every scope.
    GKScore score("fuzz");
    score.value = 4294967296;
    bool scored = false;
    GKScore::reportScores({score}, [&](const GKError* error) { scored = error == nullptr; });
    GKLeaderboard* board = GKLeaderboard::initWithPlayers({expected->Data().localPlayer.playerID});
    board->setIdentifier("fuzz");
    board->setRange(GKRange{1, 1});
    board->setTimeScope(static_cast<int32_t>(size % 3));
    size_t ranked = SIZE_MAX;
    board->loadScoresWithCompletionHandler([&](const std::vector<GKScore>& scores, const GKError* error)
                                           { ranked = error != nullptr ? 0 : scores.size(); });
    GameKit::WaitUntilIdle();
    FUZZ_CHECK(!board->isLoading());
    FUZZ_CHECK(ranked <= 1);
    FUZZ_CHECK(scored == (expected->ErrorFor("reportScores") == nullptr));
    if (scored && expected->ErrorFor("loadScores") == nullptr)
        FUZZ_CHECK(board->maxRange() >= 1 && board->localPlayerScore().has_value());
    board->release();

    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    FuzzGameKitStoreThroughThePlatform(path, *expected);
    ::unlink(path.c_str());
    return 0;
}
