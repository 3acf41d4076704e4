#pragma once
// The registry that connects sprites to the atlases they may live in. Atlases register under
// their tag; a sprite without an atlas asks for one, and when none is registered under its tags
// the sprite waits while, once a frame ("EarlyUpdate/SpriteAtlasManagerUpdate"), the scripts are
// asked for the missing tags through the managed SpriteAtlasManager.RequestAtlas. Registering
// the atlas then attaches every waiting sprite. Destroyed atlases are purged at the next update;
// destroyed waiting sprites are skipped. Main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Utilities/EngineHashMap.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/StringHashPolicy.h"

#include <vector>

class Sprite;
class SpriteAtlas;

class SpriteAtlasManager
{
  public:
    SpriteAtlasManager();
    virtual ~SpriteAtlasManager();
    SpriteAtlasManager(const SpriteAtlasManager&) = delete;
    SpriteAtlasManager& operator=(const SpriteAtlasManager&) = delete;

    // An id that resolves to no atlas is ignored.
    void Register(InstanceID atlas);
    // The atlas with the smallest id among those registered under the sprite's tags (a warning
    // when there are several); none queues the sprite and gives null.
    SpriteAtlas* FindAtlasForSprite(const Sprite& sprite);
    void Update();

    // The registered atlas ids of the tag, ascending; null for an unknown tag.
    const std::vector<InstanceID>* GetAtlases(const EngineString& tag) const;
    // The sprites waiting for the tag; null when none waits.
    const dynamic_array<InstanceID>* GetPendingSprites(const EngineString& tag) const;
    const std::vector<EngineString>& GetPendingRequests() const { return m_PendingRequests; }
    // Off: sprites without an atlas are not queued.
    void SetRequestsEnabled(bool enabled) { m_RequestsEnabled = enabled; }

  private:
    void QueueSprite(const Sprite& sprite);
    void PurgeDestroyedAtlases();
    void SendPendingRequests();

    EngineHashMap<EngineString, std::vector<InstanceID>, core::StringHashPolicy> m_TagToAtlases;
    EngineHashMap<EngineString, dynamic_array<InstanceID>, core::StringHashPolicy> m_PendingSprites;
    std::vector<EngineString> m_PendingRequests;
    bool m_HasPendingRequests = false;
    bool m_NeedsPurge = false;
    bool m_RequestsEnabled = true;
};

// Null outside runtime start-up and shutdown.
SpriteAtlasManager* GetSpriteAtlasManager();
