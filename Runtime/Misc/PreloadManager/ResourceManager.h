#pragma once
// The project-wide manager (context slot 12) that lists the assets scripts may load by path, and
// for each listed asset the assets to load with it. It holds references only: being listed keeps
// nothing loaded. Read from the global game managers file at start-up and unchanged afterwards;
// main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Utilities/EngineString.h"

#include <map>
#include <type_traits>
#include <utility>

class TypeRegistry;

struct ResourceManager_Dependency
{
    // The array is a pointer and sizes, so the record moves as bytes.
    using is_trivially_relocatable = std::true_type;

    InstanceID m_Object = kInstanceIDNone;
    dynamic_array<InstanceID> m_Dependencies{MemLabelId(kMemResource)};

    static const char* GetTypeString() { return "ResourceManager_Dependency"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

class ResourceManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(ResourceManager)
  public:
    static constexpr PersistentTypeID kClassID = 147;
    // Paths in byte order; equal paths keep their stored order.
    using Container = std::multimap<EngineString, InstanceID>;
    using Range = std::pair<Container::const_iterator, Container::const_iterator>;

    ResourceManager(MemLabelId label, ObjectCreationMode mode);
    DECLARE_TRANSFER_FIELDS();
    bool IgnoredByUnusedAssetSweep() const override { return true; }

    Range GetAllResources() const { return {m_Container.begin(), m_Container.end()}; }
    // The entries stored under exactly the lower-cased path, in stored order.
    Range FindResourcesByPath(const EngineString& path) const;
    // Loads the dependency closure of the asset, script assets first; not the asset itself.
    void PreloadDependencies(InstanceID id);
    // Appends the asset and its dependency closure in depth-first pre-order, skipping ids the list
    // already holds. Loads nothing.
    void CollectDependencies(InstanceID id, dynamic_array<InstanceID>& list) const;

    // Filling the manager in code; readers sort the records themselves.
    void AddResource(const EngineString& path, InstanceID id) { m_Container.emplace(path, id); }
    dynamic_array<ResourceManager_Dependency>& GetDependentAssets() { return m_DependentAssets; }
    // By the instance id of m_Object, ascending; lookups assume this order.
    void SortDependentAssets();

    template <typename TransferFunction> void TransferLayout(TransferFunction& transfer);

  private:
    const ResourceManager_Dependency* FindDependencies(InstanceID id) const;
    void PreloadWalk(InstanceID id, bool scriptsOnly, dynamic_array<InstanceID>& visited);

    dynamic_array<ResourceManager_Dependency> m_DependentAssets{MemLabelId(kMemResource)};
    Container m_Container;
};

void RegisterResourceManagerClass(TypeRegistry& registry);
// Null when none is loaded.
ResourceManager* GetResourceManager();
