#pragma once
// A process-wide object that exists only between runtime start-up and shutdown. The slot is a
// static record; Setup (from a static initialiser) registers its creation and destruction with
// the start-up registry. The object is allocated under the slot's label and alignment. Creation
// and destruction run on the main thread; an object used from other threads guards its own
// contents, and its destructor can take that guard to wait for users still inside.
#include "Runtime/Allocator/MemoryLabels.h"

#include <atomic>
#include <cstdint>
#include <new>

class StaticObjectSlotBase
{
  public:
    static constexpr int32_t kNameCapacity = 32;

    enum SetupMode : int32_t
    {
        // Creates the object at once.
        kCreateNow = 0,
        // Creates the object when runtime start-up runs the registered initialisations.
        kCreateAtStartup = 1,
    };

    // Names are cut to 31 characters. Destruction is always registered.
    void Setup(const char* areaName, const char* objectName, int32_t mode, int32_t order);

    const char* GetAreaName() const { return m_AreaName; }
    const char* GetObjectName() const { return m_ObjectName; }
    MemLabelId GetLabel() const { return m_Label; }

  protected:
    using Construct = void* (*)(void* memory);
    using Destruct = void (*)(void* object);

    constexpr StaticObjectSlotBase(MemLabelId label, int32_t alignment, size_t size, Construct construct,
                                   Destruct destruct)
        : m_Label(label), m_Alignment(alignment), m_Size(size), m_Construct(construct), m_Destruct(destruct)
    {
    }
    // Unregisters at process exit; the object itself is destroyed by runtime shutdown.
    ~StaticObjectSlotBase();

    void CreateIfMissing();
    void Destroy();

    // Published once constructed and cleared before destruction, so other threads reading the
    // slot see either null or a complete object.
    std::atomic<void*> m_Object{nullptr};
    MemLabelId m_Label;
    int32_t m_Alignment;
    char m_AreaName[kNameCapacity] = {};
    char m_ObjectName[kNameCapacity] = {};

  private:
    static void InitializeSlot(void* slot);
    static void CleanupSlot(void* slot);

    size_t m_Size;
    Construct m_Construct;
    Destruct m_Destruct;
    int64_t m_Handle = -1;
};

template <typename T> class StaticObjectSlot : public StaticObjectSlotBase
{
  public:
    constexpr explicit StaticObjectSlot(MemLabelId label, int32_t alignment = alignof(T))
        : StaticObjectSlotBase(label, alignment, sizeof(T), &ConstructObject, &DestructObject)
    {
    }

    // Null before start-up and after shutdown.
    T* Get() const { return static_cast<T*>(m_Object.load(std::memory_order_acquire)); }
    // For an object that must answer before start-up and after shutdown: creates it on first use.
    // The first use is on the main thread.
    T& GetOrCreate()
    {
        // Inline fast path: callers such as the graphics capabilities sit on per-draw paths.
        if (T* object = Get())
            return *object;
        CreateIfMissing();
        return *Get();
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

  private:
    static void* ConstructObject(void* memory) { return new (memory) T(); }
    static void DestructObject(void* object) { static_cast<T*>(object)->~T(); }
};
