/*
 * Matches sprites with atlases through two tables keyed by tag: ids of registered atlases and ids
 * of waiting sprites. A lookup that finds no live atlas puts the sprite in the second table and
 * notes the tag as a request; Update, run from the player loop, passes requests to the scripts,
 * and Register serves the sprites that wait. Objects are held by id and resolved when used, so a
 * destroyed one shows up as null.
 */
#include "Runtime/Graphics/Sprites/SpriteAtlasManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Sprites/SpriteAtlas.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingExceptionLog.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <new>
#include <string>

namespace
{
SpriteAtlasManager* g_SpriteAtlasManager = nullptr;

void UpdateSpriteAtlasManager()
{
    if (g_SpriteAtlasManager != nullptr)
        g_SpriteAtlasManager->Update();
}

// The manager is built by placement new in memory from the engine's allocator, so cleanup has to
// call the destructor itself and free the block under the same label.
RegisterRuntimeInitializeAndCleanup g_SpriteAtlasManagerRegistration(
    [](void*)
    {
        if (g_SpriteAtlasManager == nullptr)
            g_SpriteAtlasManager =
                new (VORUN_MALLOC_ALIGNED(kMemSpriteAtlas, sizeof(SpriteAtlasManager), 16)) SpriteAtlasManager();
        GetPlayerLoopCallbacks().updateFunctions[kEarlyUpdateSpriteAtlasManagerUpdate] = &UpdateSpriteAtlasManager;
    },
    [](void*)
    {
        GetPlayerLoopCallbacks().updateFunctions[kEarlyUpdateSpriteAtlasManagerUpdate] = nullptr;
        if (g_SpriteAtlasManager == nullptr)
            return;
        g_SpriteAtlasManager->~SpriteAtlasManager();
        VORUN_FREE(kMemSpriteAtlas, g_SpriteAtlasManager);
        g_SpriteAtlasManager = nullptr;
    });

SpriteAtlas* ResolveAtlas(InstanceID id)
{
    Object* object = ResolvePPtr(id);
    return object != nullptr && object->Is(SpriteAtlas::GetClassType()) ? static_cast<SpriteAtlas*>(object) : nullptr;
}

void SortUnique(std::vector<InstanceID>& ids)
{
    // std::unique drops only equal neighbours, so the sort must come first: 7, 3, 7 becomes 3, 7,
    // 7 and then 3, 7.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

std::string Format(const char* pattern, const std::string& first, const std::string& second = std::string())
{
    std::string text(pattern);
    for (const auto& [marker, value] : {std::pair<const char*, const std::string*>{"{0}", &first}, {"{1}", &second}})
    {
        const size_t at = text.find(marker);
        if (at != std::string::npos)
            text.replace(at, 3, *value);
    }
    return text;
}
} // namespace

SpriteAtlasManager::SpriteAtlasManager() : m_TagToAtlases(kMemSpriteAtlas), m_PendingSprites(kMemSpriteAtlas) {}

SpriteAtlasManager::~SpriteAtlasManager() = default;

void SpriteAtlasManager::Register(InstanceID atlasID)
{
    SpriteAtlas* atlas = ResolveAtlas(atlasID);
    if (atlas == nullptr)
        return;
    const EngineString& tag = atlas->GetTag();
    auto [entry, inserted] = m_TagToAtlases.insert(tag, std::vector<InstanceID>{atlasID});
    if (!inserted)
    {
        // Sorting and dropping duplicates after each addition keeps the list ascending, and
        // registering the same atlas again leaves it unchanged.
        entry->value.push_back(atlasID);
        SortUnique(entry->value);
    }
    auto pending = m_PendingSprites.find(tag);
    if (pending == m_PendingSprites.end())
        return;
    // The waiting list is taken out first: attaching notifies listeners, which may ask again.
    dynamic_array<InstanceID> sprites(std::move(pending->value));
    m_PendingSprites.erase(pending);
    for (InstanceID id : sprites)
    {
        Object* object = ResolvePPtr(id);
        if (object != nullptr && object->Is(Sprite::GetClassType()))
            static_cast<Sprite*>(object)->SetSpriteAtlas(atlasID);
    }
}

SpriteAtlas* SpriteAtlasManager::FindAtlasForSprite(const Sprite& sprite)
{
    std::vector<InstanceID> candidates;
    for (const EngineString& tag : sprite.GetAtlasTags())
    {
        const auto entry = m_TagToAtlases.find(tag);
        if (entry == m_TagToAtlases.end())
            continue;
        for (InstanceID id : entry->value)
        {
            // A dead id is only flagged here, as the list is being walked; its removal is left to
            // the next Update.
            if (ResolveAtlas(id) != nullptr)
                candidates.push_back(id);
            else
                m_NeedsPurge = true;
        }
    }
    // An atlas comes up twice when the sprite names its tag twice. After the sort the front is the
    // smallest id, whatever the order of tags or registration.
    SortUnique(candidates);
    if (candidates.empty())
    {
        QueueSprite(sprite);
        return nullptr;
    }
    if (candidates.size() > 1)
    {
        std::string names;
        for (InstanceID id : candidates)
            names += std::string(ResolveAtlas(id)->GetName()) + ",";
        WarningStringObject(
            Format("Sprite {0} matches more than one atlases ({1}). Default to first atlas.", sprite.GetName(), names)
                .c_str(),
            sprite.GetInstanceID());
    }
    return ResolveAtlas(candidates.front());
}

// Puts the sprite under each of its tags, so an atlas for any of them can serve it; a sprite
// without tags waits nowhere. A tag becomes a request only when its waiting list is new, so later
// sprites with that tag cause no second one.
void SpriteAtlasManager::QueueSprite(const Sprite& sprite)
{
    if (!m_RequestsEnabled)
        return;
    for (const EngineString& tag : sprite.GetAtlasTags())
    {
        dynamic_array<InstanceID> waiting(kMemDynamicArray);
        waiting.push_back(sprite.GetInstanceID());
        auto [entry, inserted] = m_PendingSprites.insert(tag, std::move(waiting));
        if (!inserted)
        {
            entry->value.push_back(sprite.GetInstanceID());
            continue;
        }
        // The tag can still be listed from a pass that stopped early, although Register has since
        // removed its waiting list.
        if (std::find(m_PendingRequests.begin(), m_PendingRequests.end(), tag) == m_PendingRequests.end())
            m_PendingRequests.push_back(tag);
        m_HasPendingRequests = true;
    }
}

void SpriteAtlasManager::Update()
{
    if (m_NeedsPurge)
        PurgeDestroyedAtlases();
    if (m_HasPendingRequests && !m_PendingRequests.empty())
        SendPendingRequests();
}

void SpriteAtlasManager::PurgeDestroyedAtlases()
{
    // Emptied tags are gathered first and erased after the loop, so the table does not change
    // while it is walked.
    std::vector<EngineString> emptied;
    for (auto& entry : m_TagToAtlases)
    {
        std::vector<InstanceID>& ids = entry.value;
        ids.erase(std::remove_if(ids.begin(), ids.end(), [](InstanceID id) { return ResolveAtlas(id) == nullptr; }),
                  ids.end());
        if (ids.empty())
            emptied.push_back(entry.key);
    }
    for (const EngineString& tag : emptied)
        m_TagToAtlases.erase(tag);
    m_NeedsPurge = false;
}

// Asks for the tags in order and stops at the first that throws or is not listened to. The list is
// cleared only when the whole pass succeeds, so after a stop even tags already answered are asked
// for again.
void SpriteAtlasManager::SendPendingRequests()
{
    std::sort(m_PendingRequests.begin(), m_PendingRequests.end(),
              [](const EngineString& a, const EngineString& b)
              {
                  // Compared as unsigned bytes, so the order does not depend on whether char is
                  // signed: 0xC3 counts as 195 and comes after z (122), not as -61 before it.
                  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                                      [](char x, char y) { return uint8_t(x) < uint8_t(y); });
              });
    m_PendingRequests.erase(std::unique(m_PendingRequests.begin(), m_PendingRequests.end()), m_PendingRequests.end());
    const CoreScriptingClasses* classes = GetCoreScriptingClassesIfBuilt();
    ScriptingMethodPtr requestAtlas = classes != nullptr ? classes->SpriteAtlasManager_RequestAtlas : nullptr;
    for (const EngineString& tag : m_PendingRequests)
    {
        // Without the managed class no script can listen.
        bool listened = false;
        ScriptingObjectPtr exception = nullptr;
        if (requestAtlas != nullptr)
        {
            ScriptingInvocation invocation(requestAtlas);
            invocation.arguments.AddString(tag.c_str());
            // The exception comes back through the pointer and is logged below under its own
            // prefix, so the invocation must not log it too.
            invocation.logException = false;
            listened = invocation.InvokeBool(&exception);
        }
        if (exception != nullptr)
        {
            LogScriptingException(
                exception, 0, "Sprite Atlas : Exception triggering SpriteAtlasManager.atlasRequested callback.", true);
            // Only the flag goes down; the tags stay listed. Update then sends nothing until
            // QueueSprite starts a new waiting list and raises the flag, so the same error does
            // not come back each frame.
            m_HasPendingRequests = false;
            return;
        }
        if (!listened)
        {
            WarningString(
                Format("SpriteAtlasManager.atlasRequested wasn't listened to while {0} requested.", tag.c_str())
                    .c_str());
            m_HasPendingRequests = false;
            return;
        }
    }
    m_PendingRequests.clear();
    m_HasPendingRequests = false;
}

const std::vector<InstanceID>* SpriteAtlasManager::GetAtlases(const EngineString& tag) const
{
    const auto entry = m_TagToAtlases.find(tag);
    return entry != m_TagToAtlases.end() ? &entry->value : nullptr;
}

const dynamic_array<InstanceID>* SpriteAtlasManager::GetPendingSprites(const EngineString& tag) const
{
    const auto entry = m_PendingSprites.find(tag);
    // Points into the table. Register takes the list out and erases the entry, so the pointer must
    // not be kept across that call.
    return entry != m_PendingSprites.end() ? &entry->value : nullptr;
}

SpriteAtlasManager* GetSpriteAtlasManager() { return g_SpriteAtlasManager; }
