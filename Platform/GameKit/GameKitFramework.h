#pragma once
// The GameKit framework on this host: present only when the player is given a store file
// (-gamekit-store FILE), which stands in for the service. Code opens the bundle by path, loads it
// and resolves its classes by name; a class answers respondsTo-style questions from the store's
// API level. Completion handlers run on the layer's own thread, never the caller's; photo and
// image loads complete on the main run loop instead.
#include "Platform/GameKit/GameKitStore.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>

inline constexpr const char* kGameKitFrameworkPath = "/System/Library/Frameworks/GameKit.framework";

// The error a GameKit operation completes with; operations pass null on success.
struct GKError
{
    std::string localizedDescription;
};

class GameKitClass
{
  public:
    explicit GameKitClass(const char* name) : m_Name(name) {}
    const char* name() const { return m_Name; }
    // Whether the class's instances respond to the selector on this system.
    bool instancesRespondToSelector(const std::string& selector) const;

  private:
    const char* m_Name;
};

class GameKitBundle
{
  public:
    // The framework's bundle; null for any other path, and when no store was given.
    static GameKitBundle* bundleWithPath(const std::string& path);
    // Reads the store once; false (and the reason logged once) when it cannot be read.
    bool load();
    // Null before a successful load and for names the framework lacks.
    const GameKitClass* classNamed(const std::string& name) const;
};

// The store file given on the command line (any thread, before GameKit is used); empty for none.
void SetGameKitStorePath(const std::string& path);

namespace GameKit
{
// Runs `work` on the layer's thread, in submission order, with the loaded store locked. Work
// queued before a load, or after a failed one, is dropped.
void Perform(std::function<void(GameKitStore& store)> work);
// The loaded store's local player as read; empty while GameKit is absent (any thread).
std::optional<GameKitLocalPlayerRecord> LoadedLocalPlayer();
// Counts the successful loads, so that objects made from an earlier store are made again (tests).
uint64_t LoadGeneration();
// The loaded store's folder, which photo and image names are relative to; empty while absent.
std::string LoadedStoreFolder();
// Waits until work queued so far has run (tests, shutdown and the scripted clock; not from the
// layer's thread).
void WaitUntilIdle();
// Forgets the loaded store and the bundle's state, as at start-up (tests).
void ResetForTests();
} // namespace GameKit
