/*
 * Tests the local player's loading, sign-in and photo loads against stores written to a test
 * folder. A test loads its store through Load, makes a call whose work runs on the layer's thread,
 * then uses Settle to let that work finish and to run what it posted to the main queue. The layer,
 * the main queue and the event handler are shared by the whole process, so TearDown clears them
 * between tests.
 */
#include "Platform/GameKit/GKLocalPlayer.h"

#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/GameKit/GameKitTestFolder.h"
#include "Platform/UIKit/UIApplication.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
class GKLocalPlayerTest : public testing::Test
{
  protected:
    // The order matters. The reset first finishes the layer's work, which may still post blocks;
    // running the main queue then empties it, and since such a block can install the event
    // handler, the handler is cleared last.
    void TearDown() override
    {
        GameKit::ResetForTests();
        DispatchQueue::RunMainQueue();
        UIApplication::SetGameKitEventHandler(nullptr);
    }

    // Keeps the order the layer needs: the path first, because bundleWithPath answers null without
    // one, then load, which fills the store localPlayer reads. Null when the store cannot be read.
    // A second Load in one test needs ResetForTests before it, since load reads only once.
    GKLocalPlayer* Load(const std::string& text)
    {
        SetGameKitStorePath(m_Folder.Write("store.json", text));
        GameKitBundle* bundle = GameKitBundle::bundleWithPath(kGameKitFrameworkPath);
        return bundle != nullptr && bundle->load() ? GKLocalPlayer::localPlayer() : nullptr;
    }
    // Runs the layer's work, then the main queue's blocks it posted.
    static void Settle()
    {
        // Waiting comes first; otherwise the main queue could be run before the layer has posted
        // to it.
        GameKit::WaitUntilIdle();
        DispatchQueue::RunMainQueue();
    }

    GameKitTestFolder m_Folder;
};

// One call of the authenticate handler, kept as plain values because the error it is given does
// not outlive the call.
struct HandlerCall
{
    bool withScreen;
    std::string error;
    bool onCallersThread;
};

// With no store loaded there is no record to build a player from.
TEST_F(GKLocalPlayerTest, AbsentWithoutAStore) { EXPECT_EQ(GKLocalPlayer::localPlayer(), nullptr); }

TEST_F(GKLocalPlayerTest, TheStoresPlayerIsTheLocalPlayer)
{
    GKLocalPlayer* player =
        Load(R"({"localPlayer": {"alias": "Ada", "playerID": "G:1", "underage": true, "authenticated": true}})");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->alias, "Ada");
    EXPECT_EQ(player->playerID, "G:1");
    EXPECT_TRUE(player->isUnderage());
    EXPECT_TRUE(player->isAuthenticated());
    // Compares pointers: while the generation stays the same, the same object is returned.
    EXPECT_EQ(GKLocalPlayer::localPlayer(), player);
}

TEST_F(GKLocalPlayerTest, ASignedOutPlayerIsShownTheSignInScreenWhichTheAnswerCloses)
{
    for (const bool signIn : {true, false})
    {
        SCOPED_TRACE(signIn);
        // Gives each round its own load, so the second starts with a new, signed-out player and
        // not the one the first round signed in.
        GameKit::ResetForTests();
        GKLocalPlayer* player = Load(R"({"localPlayer": {"alias": "Ada", "playerID": "G:1"}})");
        ASSERT_NE(player, nullptr);
        const std::thread::id caller = std::this_thread::get_id();
        std::vector<HandlerCall> calls;
        // The handler fills calls on the layer's thread, not on the test's.
        std::mutex callsMutex;
        UIViewController* shown = nullptr;
        player->setAuthenticateHandler(
            [&](UIViewController* screen, const GKError* error)
            {
                std::lock_guard<std::mutex> lock(callsMutex);
                calls.push_back({screen != nullptr, error ? error->localizedDescription : "",
                                 std::this_thread::get_id() == caller});
                // The call after the answer brings no screen, so the first one is kept.
                shown = screen != nullptr ? screen : shown;
            });
        Settle();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_TRUE(calls[0].withScreen);
        EXPECT_FALSE(calls[0].onCallersThread);
        UIViewController root;
        // Presenting sets the screen's presenting controller, through which Answer dismisses it.
        root.PresentViewController(shown);

        // The event file's line, as the application delivers it.
        ScriptedShellClock clock;
        UIApplication application(clock);
        std::vector<ShellEvent> events;
        std::string error;
        // The signing-in script answers twice. The second line finds no screen shown, so the
        // handler has still run just twice in all: once with the screen and once with the first
        // answer.
        ASSERT_TRUE(ParseShellEvents(signIn ? "0.1 gamekit-sign-in\n0.2 gamekit-sign-in\n1 terminate\n"
                                            : "0.1 gamekit-sign-in-cancel\n1 terminate\n",
                                     events, error));
        application.SetEvents(std::move(events));
        struct Delegate : UIApplicationDelegate
        {
            bool DidFinishLaunching() override { return true; }
        } delegate;
        application.Run(delegate);
        // The answer only queues the handler's second call; this lets it run before the counts are
        // checked.
        Settle();

        EXPECT_EQ(root.GetPresentedViewController(), nullptr) << "the answer closes the screen";
        ASSERT_EQ(calls.size(), 2u) << "a second answer does nothing";
        EXPECT_FALSE(calls[1].withScreen);
        EXPECT_EQ(calls[1].error, signIn ? "" : "The requested operation has been cancelled.");
        EXPECT_EQ(player->isAuthenticated(), signIn);
    }
}

// A player the store has signed in gets a single call with neither screen nor error, and no answer
// is waited for.
TEST_F(GKLocalPlayerTest, ASignedInPlayerIsAnsweredWithoutAScreen)
{
    GKLocalPlayer* player = Load(R"({"localPlayer": {"authenticated": true}})");
    ASSERT_NE(player, nullptr);
    int calls = 0;
    player->setAuthenticateHandler(
        [&](UIViewController* screen, const GKError* error)
        {
            EXPECT_EQ(screen, nullptr);
            EXPECT_EQ(error, nullptr);
            ++calls;
        });
    Settle();
    EXPECT_EQ(calls, 1);
}

TEST_F(GKLocalPlayerTest, PhotosCompleteOnTheMainThreadWithTheirSize)
{
    // A PNG signature and header chunk of 300 x 2: all the layer reads of it.
    const std::string header("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x01\x2c\0\0\0\x02\x08\x06\0\0\0", 29);
    // The header's length of 29 is passed explicitly because a plain C string would end at its
    // first zero byte. It is 8 bytes of signature, 4 of chunk length, 4 of type and 13 of header
    // data; the width bytes 01 2c give 256 + 44 = 300.
    m_Folder.Write("ada.png", header);
    m_Folder.Write("bad.png", "not a png");
    ASSERT_NE(Load(R"({"localPlayer": {"photo": "ada.png"},
                       "players": [{"playerID": "G:2", "photo": "bad.png"}, {"playerID": "G:3"}]})"),
              nullptr);
    // A missing file and a file that is no PNG share one message, because GKPhotoFromFile answers
    // null for both.
    const struct
    {
        const char* photo;
        int32_t width;
        const char* error;
    } cases[] = {{"ada.png", 300, ""},
                 {"bad.png", 0, "The photo 'bad.png' is not a PNG file."},
                 {"", 0, "The player has no photo."},
                 {"missing.png", 0, "The photo 'missing.png' is not a PNG file."}};
    for (const auto& c : cases)
    {
        // The record is built by hand, so a case differs only in its photo name; the loaded store
        // supplies the folder.
        GameKitPlayerRecord record;
        record.photo = c.photo;
        const GKPlayer player(record);
        bool done = false;
        player.loadPhotoForSize(0,
                                [&](std::shared_ptr<const GKPhoto> photo, const GKError* error)
                                {
                                    EXPECT_TRUE(DispatchQueue::IsMainThread());
                                    EXPECT_EQ(photo ? photo->width : 0, c.width) << c.photo;
                                    EXPECT_EQ(error ? error->localizedDescription : "", c.error);
                                    if (photo)
                                    {
                                        EXPECT_EQ(photo->height, 2);
                                        EXPECT_EQ(photo->png.size(), header.size());
                                    }
                                    done = true;
                                });
        // The layer's work is over after this, yet the completion is only posted, which is what
        // the next check shows.
        GameKit::WaitUntilIdle();
        EXPECT_FALSE(done) << "not before the main run loop runs";
        DispatchQueue::RunMainQueue();
        EXPECT_TRUE(done) << c.photo;
    }
}
} // namespace

namespace
{
// A photo held back for the store's order goes with its store: the next store's loads do not
// release it.
TEST_F(GKLocalPlayerTest, APhotoWaitingForItsOrderIsDroppedWithItsStore)
{
    int stale = 0;
    int fresh = 0;
    // An order of two entries holds completions back until two are waiting, so the single load
    // below stays in the list.
    ASSERT_NE(Load(R"({"localPlayer": {"playerID": "G:1"}, "imageOrder": [1, 0]})"), nullptr);
    GKLocalPlayer::localPlayer()->loadPhotoForSize(0, [&](std::shared_ptr<const GKPhoto>, const GKError*) { ++stale; });
    Settle();
    EXPECT_EQ(stale, 0) << "the order names two loads";
    GameKit::ResetForTests();

    ASSERT_NE(Load(R"({"localPlayer": {"playerID": "G:1"}, "imageOrder": [1, 0]})"), nullptr);
    // Had the old completion stayed in the list, the first of these loads would have made up the
    // pair: stale and fresh would both be 1, with the second load left waiting. The player has no
    // photo, but failed loads count towards the order too.
    for (int i = 0; i < 2; ++i)
        GKLocalPlayer::localPlayer()->loadPhotoForSize(0, [&](std::shared_ptr<const GKPhoto>, const GKError*)
                                                       { ++fresh; });
    Settle();
    EXPECT_EQ(fresh, 2);
    EXPECT_EQ(stale, 0);
}
} // namespace
