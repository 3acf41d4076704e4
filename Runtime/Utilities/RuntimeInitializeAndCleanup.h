#pragma once
// The start-up and shutdown registry. Each unit registers its initialisation and cleanup work,
// with an order number, from its static initialiser; runtime start-up runs every initialisation
// in ascending order and runtime shutdown every cleanup in descending order. Registration and
// execution happen on one thread at a time (static initialisation, then the main thread).
#include <cstdint>

class RuntimeInitializeAndCleanupTable
{
  public:
    using Function = void (*)(void* userData);
    static constexpr int32_t kMaxEntries = 2000;

    struct Entry
    {
        int32_t order;
        void* userData;
        Function initialize;
        Function cleanup;
        int64_t handle;
        bool initialized;
    };

    constexpr RuntimeInitializeAndCleanupTable() = default;

    // Either function may be null. At the limit it logs an error and ends the process (-1).
    int64_t Register(Function initialize, Function cleanup, int32_t order, void* userData);
    // Moves the last entry into the freed place; an unknown handle changes nothing.
    void Unregister(int64_t handle);
    // Entries registered by an initialisation function run later in the same pass.
    void ExecuteInitializations();
    // Clears every entry's initialised flag, so a later pass would initialise it again.
    void ExecuteCleanup();

    int32_t GetCount() const { return m_Count; }
    const Entry& GetEntry(int32_t index) const { return m_Entries[index]; }

  private:
    void SortByOrder();

    Entry m_Entries[kMaxEntries] = {};
    int32_t m_Count = 0;
};

// The process-wide registry. A static instance of this class registers on construction and
// unregisters on destruction at process exit.
class RegisterRuntimeInitializeAndCleanup
{
  public:
    using Function = RuntimeInitializeAndCleanupTable::Function;

    RegisterRuntimeInitializeAndCleanup(Function initialize, Function cleanup, int32_t order = 0,
                                        void* userData = nullptr);
    ~RegisterRuntimeInitializeAndCleanup();
    RegisterRuntimeInitializeAndCleanup(const RegisterRuntimeInitializeAndCleanup&) = delete;
    RegisterRuntimeInitializeAndCleanup& operator=(const RegisterRuntimeInitializeAndCleanup&) = delete;

    static int64_t Register(Function initialize, Function cleanup, int32_t order, void* userData);
    static void Unregister(int64_t handle);
    static void ExecuteInitializations();
    static void ExecuteCleanup();

    static RuntimeInitializeAndCleanupTable& GetTable();

  private:
    int64_t m_Handle;
};
