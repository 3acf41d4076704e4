#pragma once
// The base of every engine object: its instance id, flags word, event list and managed-wrapper
// slot, and the global tables from instance id to object and from class to objects.
//
// Threads: the tables are changed only under the object-creation lock and only on the main
// thread, which therefore reads them without the lock (ResolvePPtr, FindObjectsOfType). Loading
// threads produce objects unregistered and hand them over to the main thread, and look ids up
// with IDToPointerThreadSafe.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ObjectEvent.h"
#include "Runtime/BaseClasses/RuntimeType.h"
#include "Runtime/Scripting/GCHandle/ScriptingGCHandle.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Serialize/Transfer/ObjectPersistence.h"
#include "Runtime/Serialize/Transfer/TransferKindList.h"

#include <cstddef>
#include <cstdint>

// Declares a class's TransferFields overrides for the five kinds; IMPLEMENT_TRANSFER_FIELDS
// (Runtime/Serialize/Transfer/TransferKinds.h) defines them from the class's transfer template.
#define VORUN_DECLARE_TRANSFER_FIELDS_OVERRIDE(Kind, ...) void TransferFields(Kind& transfer) override;
#define DECLARE_TRANSFER_FIELDS()                                                                                      \
    VORUN_TRANSFER_KINDS(VORUN_DECLARE_TRANSFER_FIELDS_OVERRIDE)                                                       \
    static_assert(true)

// Type indices must stay below this for the per-type object sets.
constexpr uint32_t kMaxRuntimeTypeIndexForObjectSets = 1024;

// IDToPointerThreadSafe options.
enum IDToPointerOptions : uint32_t
{
    kIDToPointerLocked = 1u << 0,
};

class Object
{
  public:
    explicit Object(MemLabelId label);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // The virtual interface, in slot order.
    virtual void CleanupOnMainThread() {}
    virtual void OnCreatedOrLoaded(int32_t mode) {}
    virtual void OnCreatedOrLoadedOnLoadingThread() {}
    virtual void CheckConsistency() {}
    virtual void Reset() {}
    virtual void ContextualReset() {}
    // True: asking for the managed wrapper yields null instead of creating one.
    virtual bool PreventsAutomaticScriptingWrapper() const { return false; }
    virtual const RuntimeType* GetTypeDescriptor() const { return &s_RuntimeType; }
    virtual const char* GetName() const { return ""; }
    virtual void SetName(const char* name) {}
    virtual bool IgnoredByUnusedAssetSweep() const { return false; }
    virtual void SetHideFlags(int32_t flags);
    virtual size_t GetMemoryUsage() const { return 0; }
    // A managed object takes a strong handle on it; null detaches the current wrapper.
    virtual void BindManagedObject(ScriptingObjectPtr managed);
    // Only the script behaviour class answers true.
    virtual bool IsScriptBehaviourQuery() const { return false; }
    // Each class runs its own field transfer of that kind after its base class's; Object's
    // own transfer has no fields.
#define VORUN_DECLARE_TRANSFER_FIELDS_SLOT(Kind, ...)                                                                  \
    virtual void TransferFields(Kind& transfer) {}
    VORUN_TRANSFER_KINDS_WITH_GAP(VORUN_DECLARE_TRANSFER_FIELDS_SLOT, virtual void TransferEntryPointReserved(){})
#undef VORUN_DECLARE_TRANSFER_FIELDS_SLOT
    virtual void TransferEntryPointReservedLast() {}

    static RuntimeType s_RuntimeType;
    static const RuntimeType* GetClassType() { return &s_RuntimeType; }
    static Object* ProduceInstance(MemLabelId label, ObjectCreationMode mode);
    static void RegisterClass(TypeRegistry& registry);

    InstanceID GetInstanceID() const { return m_InstanceID; }
    MemLabelId GetMemoryLabel() const { return MemLabelId(static_cast<int32_t>(m_Flags & kLabelMask)); }
    int32_t GetHideFlags() const { return static_cast<int32_t>((m_Flags >> kHideFlagsShift) & kHideFlagsMask); }
    bool IsPersistent() const { return (m_Flags & kPersistentBit) != 0; }
    RuntimeTypeIndex GetRuntimeTypeIndex() const { return m_Flags >> kTypeIndexShift; }
    bool Is(const RuntimeType* type) const { return RuntimeType::IsDerivedFrom(GetRuntimeTypeIndex(), type); }
    const ScriptingGCHandle& GetGCHandle() const { return m_MonoReference; }
    ObjectEventNode* GetEventList() const { return m_EventList; }

    static constexpr size_t GetOffsetOfInstanceIdMember() { return 8; }

    // Creation and registration.
    static Object* Produce(const RuntimeType* expectedBase, const RuntimeType* type, InstanceID id, MemLabelId label,
                           ObjectCreationMode mode);
    static void AllocateAndAssignInstanceID(Object* object);
    static void AllocateAndAssignInstanceIDNoLock(Object* object);
    // Main thread; the caller holds the object-creation lock.
    static void RegisterInstanceID(Object* object);
    static void RegisterInstanceIDLocked(Object* object);
    static void UpdateTypeIndexAndRegister(Object* object);
    // Changes nothing: starts loading what registering the object of this id touches (its id's
    // table bucket, its class's set bucket and the object's first line), for a loop a few objects
    // ahead of its registrations.
    static void PrefetchRegistration(const Object* object, InstanceID id, const RuntimeType* type);
    // For a loader that stores a known id before handing the object over.
    void SetInstanceIDAndTypeIndex(InstanceID id);
    static void SetIsPersistent(Object* object, bool persistent);
    // Destructs and frees an object already taken out of the tables; any thread once the object
    // is unregistered.
    static void DeleteUnregistered(Object* object);
    // Main thread, under the object-creation lock: fires the destroy events, takes the object out
    // of the tables, runs its main-thread cleanup, clears its instance id and detaches its managed
    // wrapper. Afterwards nothing else refers to it, and DeleteUnregistered may run elsewhere.
    static void UnregisterForDestroy(Object* object);

    // Lookup.
    static Object* IDToPointerThreadSafe(InstanceID id, uint32_t options);
    static Object* ResolveForTransfer(InstanceID id, bool threaded);
    // Zeroes every id already in the table.
    static void ClearLoadedInstanceIDs(InstanceID* ids, size_t count);
    static void FindObjectsOfType(const RuntimeType* type, dynamic_array<Object*>& out, bool sortByInstanceID);
    static void FindAllObjectIDsOfType(const RuntimeType* type, dynamic_array<InstanceID>& out, bool sortByInstanceID);
    static size_t GetLoadedObjectCount();

    // Events.
    static void AddEvent(Object* object, ObjectEventCallback callback, void* userData);
    static void RemoveEvent(Object* object, ObjectEventCallback callback, void* userData);
    static bool HasEvent(const Object* object, ObjectEventCallback callback, const void* userData);
    static void InvokeEvent(Object* object, int32_t kind);

  private:
    static constexpr uint32_t kLabelMask = 0xFFFu;
    static constexpr uint32_t kHideFlagsShift = 13;
    static constexpr uint32_t kHideFlagsMask = 0x7Fu;
    static constexpr uint32_t kPersistentBit = 1u << 20;
    static constexpr uint32_t kTypeIndexShift = 21;
    static constexpr uint32_t kTypeIndexAllOnes = 0x7FFu;

    void SetTypeIndexFromDescriptor();
    void ReleaseAllEvents();

    InstanceID m_InstanceID = kInstanceIDNone;
    // Bits 0-11 allocation label, 12 unused, 13-19 hide flags, 20 persistent, 21-31 type index.
    uint32_t m_Flags;
    ObjectEventNode* m_EventList = nullptr;
    ScriptingGCHandle m_MonoReference;
};

// The object-creation lock guards the tables and registration.
void LockObjectCreation();
void UnlockObjectCreation();

// Negative even ids from one counter: -12, -14, ... The scene manager draws handles from it too.
int64_t AllocateNextInstanceID();

// Main thread, without locking: the registered object, else a load from persistent storage.
Object* ResolvePPtr(InstanceID id);
// Main thread, without locking: the registered object or null; nothing is loaded.
Object* LookUpRegistered(InstanceID id);
// Changes nothing: starts loading the table bucket a look-up of the id reads first.
void PrefetchLookUp(InstanceID id);
// Ids <= 0 give null: a run-time object that is gone stays gone.
Object* ReadObjectFromPersistentStorage(InstanceID id);
bool IsInstanceIDAvailable(InstanceID id);
// The installed persistence, else the in-memory behaviour: no serialized identities, nothing
// to load, and unpersisting clears the registered object's persistent bit.
ObjectPersistence& GetObjectPersistence();

// Destruction, main thread. The NoLock form is for callers holding the object-creation lock and
// does not tell the persistent manager.
void DestroySingleObject(Object* object);
void DestroySingleObjectNoLock(Object* object);

// Always true: nothing in the player stops the world.
bool IsWorldPlaying();

// Runtime start-up and shutdown of the object unit (registered with the start-up registry).
void InitializeObjectTables();
void CleanupObjectTables();
