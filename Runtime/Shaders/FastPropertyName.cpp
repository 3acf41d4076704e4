/*
 * Turns shader property names into integer ids and ids back into names. Until the table exists,
 * Init only queues the target and its name; InitializeFastPropertyNames then creates the table,
 * gives the empty name id 0 and replays the queue. From then on Init looks the name up, and a new
 * name gets either a tagged built-in id or the next plain id. Plain names are also appended to
 * g_IndexToName, which GetName reads under the table's read lock.
 */
#include "Runtime/Shaders/FastPropertyName.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/ShaderStringTable.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <cstring>

namespace
{
constexpr const char* kNonInitName = "<noninit>";
constexpr uint32_t kPropertyNameHashMask = 0x0FFFFFFFu;
// Before start-up; the table grows past this when static initialisers ask for more.
constexpr int32_t kPendingInitsInline = 500;

struct PendingInit
{
    FastPropertyName* target;
    const char* name;
};

// Constant-initialised before any static initialiser runs, so requests can queue at any time.
// g_IndexToName and g_NextIndex change only under the write lock of g_NameToIndex.
constinit ShaderStringTable g_NameToIndex;
dynamic_array<const char*>* g_IndexToName = nullptr;
int32_t g_NextIndex = 0;
PendingInit g_PendingInits[kPendingInitsInline];
int32_t g_PendingInitCount = 0;
dynamic_array<PendingInit>* g_PendingOverflow = nullptr;

// Stores bare pointers, so the target must stay at its address, and the name alive, until the
// queue is replayed.
void QueuePendingInit(FastPropertyName* target, const char* name)
{
    if (g_PendingInitCount < kPendingInitsInline)
    {
        g_PendingInits[g_PendingInitCount++] = PendingInit{target, name};
        return;
    }
    // Made on first need behind a null pointer, which is ready before any constructor has run.
    if (g_PendingOverflow == nullptr)
        g_PendingOverflow = VORUN_NEW(dynamic_array<PendingInit>, kMemShader)(MemLabelId(kMemShader));
    g_PendingOverflow->push_back(PendingInit{target, name});
}

// The tag is ORed onto the table index: vector 3 gives 0x40000003. The tables are asked in the
// order vector, matrix, texture, and -1 means the name is in none of them.
int32_t FindBuiltinName(const char* name)
{
    int32_t tableIndex = 0;
    if (FindBuiltinVector(name, tableIndex))
        return FastPropertyName::kBuiltinVectorTag | tableIndex;
    if (FindBuiltinMatrix(name, tableIndex))
        return FastPropertyName::kBuiltinMatrixTag | tableIndex;
    if (FindBuiltinTexture(name, tableIndex))
        return FastPropertyName::kBuiltinTextureTag | tableIndex;
    return -1;
}

RegisterRuntimeInitializeAndCleanup g_FastPropertyNamesRegistration([](void*) { InitializeFastPropertyNames(); },
                                                                    [](void*) { CleanupFastPropertyNames(); }, -100);
} // namespace

void FastPropertyName::Init(const char* name)
{
    if (name == nullptr)
        name = "";
    if (!g_NameToIndex.Exists())
    {
        QueuePendingInit(this, name);
        return;
    }
    // GetName's answer for an unset id maps back to -1 here and takes no place in the table.
    if (std::strcmp(name, kNonInitName) == 0)
    {
        index = -1;
        return;
    }
    int32_t id = -1;
    if (g_NameToIndex.Find(name, id))
    {
        index = id;
        return;
    }
    // Looked up outside the write lock. Another thread may add the name between Find and this
    // insert; FindOrInsert then answers the id already stored.
    const int32_t builtin = FindBuiltinName(name);
    index = g_NameToIndex.FindOrInsert(name,
                                       [builtin](int32_t, const char* storedName)
                                       {
                                           // The tagged id is stored in the table too, so later
                                           // requests end at Find, and no plain id is used up.
                                           if (builtin != -1)
                                               return builtin;
                                           // Pushing and counting under one lock keeps each id
                                           // equal to its list position. The table's own copy is
                                           // listed because the caller's string may be temporary.
                                           g_IndexToName->push_back(storedName);
                                           return g_NextIndex++;
                                       });
}

const char* FastPropertyName::GetName() const
{
    // Must come first: -1 has both tag bits set and would otherwise be taken for a built-in
    // texture.
    if (index == -1)
        return kNonInitName;
    const int32_t tableIndex = index & ~kTagMask;
    switch (index & kTagMask)
    {
    case kBuiltinVectorTag: return GetBuiltinVectorName(tableIndex);
    case kBuiltinMatrixTag: return GetBuiltinMatrixName(tableIndex);
    case kBuiltinTextureTag: return GetBuiltinTextureName(tableIndex);
    default: break;
    }
    if (g_IndexToName == nullptr)
        return kNonInitName;
    const int32_t plainIndex = index;
    // The lock keeps a concurrent registration from growing the list during the read. Plain ids
    // have clear top bits, so they are never negative and the upper bound is enough.
    return g_NameToIndex.ReadLocked(
        [plainIndex]
        { return plainIndex < int32_t(g_IndexToName->size()) ? (*g_IndexToName)[plainIndex] : kNonInitName; });
}

void InitializeFastPropertyNames()
{
    BuildBuiltinParamNameIndex();
    if (g_NameToIndex.Exists())
        return;
    g_IndexToName = VORUN_NEW(dynamic_array<const char*>, kMemShader)(MemLabelId(kMemDynamicArray));
    g_NameToIndex.Create();
    // Registered before the queue is replayed, while g_NextIndex is still 0, which is what gives
    // the empty name id 0.
    FastPropertyName empty;
    empty.Init("");
    for (int32_t i = 0; i < g_PendingInitCount; ++i)
        g_PendingInits[i].target->Init(g_PendingInits[i].name);
    if (g_PendingOverflow != nullptr)
    {
        for (const PendingInit& pending : *g_PendingOverflow)
            pending.target->Init(pending.name);
    }
}

void CleanupFastPropertyNames()
{
    g_NameToIndex.Destroy();
    if (g_IndexToName != nullptr)
        VORUN_DELETE(g_IndexToName, kMemShader);
    // Lets the empty name take 0 again after a restart. The queue is not emptied, so the next
    // start-up resolves the earlier requests again.
    g_NextIndex = 0;
    ReleaseBuiltinParamNameIndex();
}

uint32_t GetPropertyNameHash(const char* name) { return CRC32(name, std::strlen(name)) & kPropertyNameHashMask; }

void FindPropertyByNameHash(uint32_t hash, FastPropertyName& result)
{
    result.index = -1;
    if (!g_NameToIndex.Exists())
        return;
    // Walks the whole table without stopping at a match, so the last name visited wins when
    // several share the hash.
    g_NameToIndex.ForEach(
        [hash, &result](const char* name, int32_t id)
        {
            if (GetPropertyNameHash(name) == hash)
                result.index = id;
        });
}
