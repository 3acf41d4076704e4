/*
 * Runs the GameKit layer: one loaded store and one thread that works through a queue on it in
 * order. A path must be set before bundleWithPath gives a bundle, load then reads the store, and
 * only after that does Perform accept work, starting the thread when it is not running. The
 * layer's mutex guards the path, the load state and the queue, but is released while a piece of
 * work runs. WaitUntilIdle lets other threads, and the scripted clock, wait for the queue to
 * empty.
 */
#include "Platform/GameKit/GameKitFramework.h"

#include "Platform/Foundation/Assertions/NSLog.h"
#include "Platform/GameKit/GKPhoto.h"
#include "Runtime/Utilities/ScriptedClockSettlers.h"

#include <condition_variable>
#include <deque>
#include <optional>
#include <thread>

namespace
{
// The layer's state: the store path, the loaded store and the completion thread's queue.
struct Layer
{
    std::mutex mutex;
    // Signals the thread that there is work or that it should stop; idle below signals waiters
    // that the queue is empty.
    std::condition_variable wake;
    std::condition_variable idle;
    std::string storePath;
    bool loadAttempted = false;
    // Counts successful loads and is not set back by ResetForTests, so GKLocalPlayer can tell a
    // new store from the one its player came from.
    uint64_t generation = 0;
    std::optional<GameKitStore> store;
    std::deque<std::function<void(GameKitStore&)>> work;
    bool running = false;
    std::thread thread;

    ~Layer()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            work.clear();
            running = false;
        }
        wake.notify_all();
        // A std::thread destroyed while joinable ends the program. The lock is already released,
        // as Run needs it to see the stop.
        if (thread.joinable())
            thread.join();
    }

    void Run()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;)
        {
            // A stop is obeyed only once the queue is empty, so work queued before it still runs.
            wake.wait(lock, [this] { return !work.empty() || !running; });
            if (work.empty())
                return;
            auto next = std::move(work.front());
            // Still queued while it runs, so WaitUntilIdle waits for it too.
            if (store.has_value())
            {
                // The store is touched only here; the lock is dropped so handlers may queue more.
                lock.unlock();
                next(*store);
                lock.lock();
            }
            work.pop_front();
            if (work.empty())
                idle.notify_all();
        }
    }
};

Layer& GetLayer()
{
    // Both statics are set up on the first call only. The comma expression registers the settler
    // and gives the static a value to hold.
    static Layer s_Layer;
    // A scripted session sees each answer at the same scripted time, however long it took.
    static const bool s_Settled = (AddScriptedClockSettler(&GameKit::WaitUntilIdle), true);
    (void)s_Settled;
    return s_Layer;
}

constexpr const char* kClassNames[] = {"GKScore",  "GKAchievement", "GKAchievementDescription",  "GKLeaderboard",
                                       "GKPlayer", "GKLocalPlayer", "GKGameCenterViewController"};
const GameKitClass kClasses[] = {GameKitClass(kClassNames[0]), GameKitClass(kClassNames[1]),
                                 GameKitClass(kClassNames[2]), GameKitClass(kClassNames[3]),
                                 GameKitClass(kClassNames[4]), GameKitClass(kClassNames[5]),
                                 GameKitClass(kClassNames[6])};

int32_t APILevel()
{
    Layer& layer = GetLayer();
    std::lock_guard<std::mutex> lock(layer.mutex);
    // Without a store the current level is assumed, so nothing is reported as lacking.
    return layer.store.has_value() ? layer.store->Data().apiLevel : kGameKitStoreCurrentAPILevel;
}
} // namespace

bool GameKitClass::instancesRespondToSelector(const std::string& selector) const
{
    // What older systems lack.
    const std::string name(m_Name);
    const bool newer = (name == "GKLocalPlayer" && selector == "loadFriendPlayersWithCompletionHandler:") ||
                       (name == "GKScore" && selector == "player") ||
                       (name == "GKGameCenterViewController" && selector == "leaderboardIdentifier");
    // Only the three pairs above depend on the level; another class or selector is answered true
    // without being checked.
    return !newer || APILevel() >= kGameKitStoreCurrentAPILevel;
}

GameKitBundle* GameKitBundle::bundleWithPath(const std::string& path)
{
    static GameKitBundle s_Bundle;
    Layer& layer = GetLayer();
    std::lock_guard<std::mutex> lock(layer.mutex);
    // Without a store path the framework counts as absent, which callers learn from the null.
    if (path != kGameKitFrameworkPath || layer.storePath.empty())
        return nullptr;
    return &s_Bundle;
}

bool GameKitBundle::load()
{
    Layer& layer = GetLayer();
    std::lock_guard<std::mutex> lock(layer.mutex);
    // A failed read is remembered too: later calls return false without trying again until
    // ResetForTests.
    if (!layer.loadAttempted)
    {
        layer.loadAttempted = true;
        std::string reason;
        layer.store = GameKitStore::Read(layer.storePath, &reason);
        if (layer.store.has_value())
            ++layer.generation;
        else
            NSLog("GameKit store '%s' cannot be read: %s", layer.storePath.c_str(), reason.c_str());
    }
    return layer.store.has_value();
}

const GameKitClass* GameKitBundle::classNamed(const std::string& name) const
{
    Layer& layer = GetLayer();
    {
        std::lock_guard<std::mutex> lock(layer.mutex);
        if (!layer.store.has_value())
            return nullptr;
    }
    // The table is constant, so the search needs no lock.
    for (const GameKitClass& klass : kClasses)
        if (name == klass.name())
            return &klass;
    return nullptr;
}

void SetGameKitStorePath(const std::string& path)
{
    Layer& layer = GetLayer();
    std::lock_guard<std::mutex> lock(layer.mutex);
    // Takes effect at the next read; a store already loaded stays as it is.
    layer.storePath = path;
}

namespace GameKit
{
void Perform(std::function<void(GameKitStore& store)> work)
{
    Layer& layer = GetLayer();
    {
        std::lock_guard<std::mutex> lock(layer.mutex);
        // Without a store the work is dropped, and handlers inside it do not run.
        if (!layer.store.has_value())
            return;
        layer.work.push_back(std::move(work));
        if (!layer.running)
        {
            // Assigning over a std::thread that is still joinable ends the program, so the stopped
            // one is joined first.
            if (layer.thread.joinable())
                layer.thread.join();
            layer.running = true;
            layer.thread = std::thread([&layer] { layer.Run(); });
        }
    }
    layer.wake.notify_one();
}

std::optional<GameKitLocalPlayerRecord> LoadedLocalPlayer()
{
    Layer& layer = GetLayer();
    std::lock_guard<std::mutex> lock(layer.mutex);
    if (!layer.store.has_value())
        return std::nullopt;
    // Returned as a copy, so the caller can use it after the lock is released.
    return layer.store->Data().localPlayer;
}

uint64_t LoadGeneration()
{
    Layer& layer = GetLayer();
    std::lock_guard<std::mutex> lock(layer.mutex);
    return layer.generation;
}

std::string LoadedStoreFolder()
{
    Layer& layer = GetLayer();
    std::lock_guard<std::mutex> lock(layer.mutex);
    return layer.store.has_value() ? layer.store->Folder() : std::string();
}

void WaitUntilIdle()
{
    Layer& layer = GetLayer();
    std::unique_lock<std::mutex> lock(layer.mutex);
    // Must not be called from the layer's own work: the running piece stays queued until it
    // returns, so it would wait for itself.
    layer.idle.wait(lock, [&layer] { return layer.work.empty(); });
}

void ResetForTests()
{
    // Queued work finishes while the store is still there, before the thread is stopped.
    WaitUntilIdle();
    Layer& layer = GetLayer();
    {
        std::lock_guard<std::mutex> lock(layer.mutex);
        layer.running = false;
    }
    layer.wake.notify_all();
    // Joined without the lock, which Run needs in order to wake and return.
    if (layer.thread.joinable())
        layer.thread.join();
    std::lock_guard<std::mutex> lock(layer.mutex);
    layer.storePath.clear();
    layer.loadAttempted = false;
    layer.store.reset();
    // The waiting list has no lock, so it is cleared only now that the thread has ended.
    GKPhotoForgetWaiting();
}
} // namespace GameKit
