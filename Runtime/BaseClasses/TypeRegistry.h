#pragma once
// The registry of engine classes: lookup by name and by persistent type id, placeholders for ids
// no class claims, the numbering, and the static class callbacks. Registration, numbering and the
// callbacks run on the main thread during start-up and shutdown; afterwards the registry is
// read-only except for the placeholder map, which loading threads extend under its lock.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/BaseClasses/RuntimeType.h"
#include "Runtime/BaseClasses/RuntimeTypeAttributeKind.h"
#include "Runtime/Files/ReadWriteLock.h"
#include "Runtime/Utilities/EngineHashMap.h"
#include "Runtime/Utilities/dynamic_bitset.h"

#include <map>

struct TypeCallbacks
{
    using Function = void (*)();
    Function initialize = nullptr;
    // The graphics start-up callback: runs once the graphics device and its capabilities exist.
    Function postInitialize = nullptr;
    Function cleanup = nullptr;

    bool Any() const { return initialize || postInitialize || cleanup; }
};

struct TypeRegistrationRecord
{
    RuntimeType type;
    // The class's static record; registration copies `type` into it.
    RuntimeType* destination = nullptr;
    TypeCallbacks callbacks;
};

// Class names are hashed with 32-bit FNV-1a and compared byte-wise.
struct ClassNameHashPolicy
{
    static constexpr unsigned kStartShift = 3;
    static uint32_t Hash(const char* name);
    static bool Equal(const char* a, const char* b);
};

class TypeRegistry
{
  public:
    explicit TypeRegistry(MemLabelId label = kMemBaseObject);
    ~TypeRegistry();
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    // A persistent type id already taken logs the conflict; the later class wins the id.
    void RegisterType(const TypeRegistrationRecord& record);
    // Numbers every registered class, once, after all registrations and before any object exists.
    void Initialize();

    const RuntimeType* FindTypeByName(const char* name, bool caseInsensitive) const;
    const RuntimeType* FindTypeByPersistentTypeID(PersistentTypeID id) const;
    const RuntimeType* GetDeserializationStub(PersistentTypeID id);
    // Null outside the numbered range.
    const RuntimeType* GetTypeByIndex(RuntimeTypeIndex index) const;
    uint32_t GetTypeCount() const { return static_cast<uint32_t>(m_TypeTable.size()); }
    void FindAllDerivedClasses(const RuntimeType* type, dynamic_array<const RuntimeType*>& out,
                               bool onlyNonAbstract) const;
    // Filled by Initialize for the kinds known at that time.
    bool HasAttribute(RuntimeTypeIndex index, const RuntimeTypeAttributeKind& kind) const;

    // Ascending persistent type id.
    void CallInitializeClass();
    void CallPostInitializeClass();
    // Descending persistent type id.
    void CallCleanupClass();

  private:
    void BuildAttributeSets();

    MemLabelId m_Label;
    // Indexed by runtime type index.
    dynamic_array<const RuntimeType*> m_TypeTable;
    EngineHashMap<PersistentTypeID, RuntimeType*> m_TypesByID;
    // Classes registered without a persistent type id (-1): numbered and named, never found by id.
    dynamic_array<RuntimeType*> m_TypesWithoutID;
    EngineHashMap<const char*, RuntimeType*, ClassNameHashPolicy> m_TypesByName;
    std::map<PersistentTypeID, TypeCallbacks> m_Callbacks;
    EngineHashMap<PersistentTypeID, RuntimeType*> m_Placeholders;
    ReadWriteLock m_PlaceholderLock;
    // One bit set over the type indices per known attribute kind.
    dynamic_array<dynamic_bitset*> m_ClassesWithAttribute;
};

// The process-wide registry, created at runtime start-up by the object unit; null outside.
TypeRegistry* GetTypeRegistryPtr();
TypeRegistry& GetTypeRegistry();
void CreateTypeRegistry();
void DestroyTypeRegistry();
