/*
 * Flattens an object's type tree into a table of bindable fields, each identified by the CRC32 of
 * its dotted path and sorted by it for binary search. A native build keeps the fields inside the
 * object, a script build those inside the managed instance, where the scripting class also tells
 * enums from ints and supplies object references. Entries gather in a temporary vector and are
 * then copied behind the table into one block, so a single free releases both.
 */
#include "Runtime/Animation/Bindings/BoundFieldTable.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/Vintral/InPlaceAllocator.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Runtime/Utilities/CRC32.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
constexpr uint32_t kReferencePartFlag = 0x800000u;
constexpr uint32_t kBoolStorageFlag = 0x100u;
constexpr int32_t kManagedOffsetBit = int32_t(0x80000000u);

int32_t KindOfNode(const TypeTreeIterator& node)
{
    // Tested before the type, or a flagged int would count as a bindable one.
    if ((node.GetNode().m_MetaFlag & kReferencePartFlag) != 0)
        return kBoundNone;
    const char* type = node.GetType();
    if (std::strcmp(type, "float") == 0)
        return kBoundFloat;
    if (std::strcmp(type, "bool") == 0)
        return kBoundBool;
    // A UInt8 without the flag stays unbound.
    if (std::strcmp(type, "UInt8") == 0 && (node.GetNode().m_MetaFlag & kBoolStorageFlag) != 0)
        return kBoundBool;
    if (std::strcmp(type, "int") == 0)
        return kBoundInt;
    return kBoundNone;
}

struct Walk
{
    bool scriptMode;
    ScriptingClassPtr scriptClass;
    std::vector<BoundFieldEntry>& entries;

    // The CRC goes down the recursion unfinished. A child x of field a continues from a's state
    // with a dot and its own name, which hashes a.x; the state is only ended to make an id.
    void Node(const TypeTreeIterator& node, uint32_t parentCrc, bool topLevel)
    {
        const char* name = node.GetName();
        uint32_t crc = topLevel ? CRC32Begin() : CRC32Update(parentCrc, ".", 1);
        crc = CRC32Update(crc, name, std::strlen(name));
        const int32_t offset = node.GetByteOffset();
        // An offset of -1 has the top bit set as well, so it is ruled out first.
        const bool managed = offset != -1 && (offset & kManagedOffsetBit) != 0;
        int32_t kind = KindOfNode(node);
        if (offset != -1 && managed == scriptMode && kind != kBoundNone)
        {
            // The tree shows an enum as a plain int. Only top-level fields are looked up, since
            // the class at hand declares those and not the nested ones.
            if (scriptMode && kind == kBoundInt && topLevel)
                kind = EnumOrInt(name);
            // The marker bit is removed: 0x80000010 is stored as 0x10.
            entries.push_back({CRC32End(crc), offset & ~kManagedOffsetBit, kind, nullptr});
        }
        else if (scriptMode && topLevel && kind == kBoundNone)
        {
            AddObjectReference(name, CRC32End(crc));
        }
        // Children are visited whatever became of the node itself, so a struct without a kind
        // still yields its members.
        for (TypeTreeIterator child = node.Children(); child; child = child.Next())
            Node(child, crc, false);
    }

    int32_t EnumOrInt(const char* name) const
    {
        ScriptingFieldPtr field = ScriptingClassGetFieldByName(scriptClass, name);
        if (field == nullptr)
            return kBoundInt;
        ScriptingClassPtr fieldClass = ScriptingClassFromType(ScriptingFieldGetType(field));
        return fieldClass != nullptr && ScriptingClassIsEnum(fieldClass) ? kBoundEnum : kBoundInt;
    }

    // A top-level field whose managed class maps to an engine type other than the two roots.
    void AddObjectReference(const char* name, uint32_t id)
    {
        ScriptingFieldPtr field = ScriptingClassGetFieldByName(scriptClass, name);
        if (field == nullptr)
            return;
        ScriptingClassPtr fieldClass = ScriptingClassFromType(ScriptingFieldGetType(field));
        if (fieldClass == nullptr || ScriptingClassIsValueType(fieldClass))
            return;
        const RuntimeType* mapped = FindNativeTypeForScriptingClass(fieldClass);
        if (mapped == nullptr || mapped == Object::GetClassType() || mapped == MonoBehaviour::GetClassType())
            return;
        const int32_t offset = ScriptingFieldGetOffset(field);
        if (offset < 0)
            return;
        entries.push_back({id, offset, kBoundObjectReference, mapped});
    }
};

// A null script class selects the native build.
BoundFieldTable* BuildTable(const TypeTree& tree, const RuntimeType* type, ScriptingClassPtr scriptClass)
{
    std::vector<BoundFieldEntry> entries;
    Walk walk{scriptClass != nullptr, scriptClass, entries};
    // Starts below the root, so the root's name is not part of any path.
    for (TypeTreeIterator field = tree.Root().Children(); field; field = field.Next())
        walk.Node(field, CRC32Begin(), true);
    // FindBoundField relies on this order.
    std::sort(entries.begin(), entries.end(),
              [](const BoundFieldEntry& a, const BoundFieldEntry& b) { return a.id < b.id; });

    const size_t size = entries.size() * sizeof(BoundFieldEntry) + sizeof(BoundFieldTable);
    void* block = VORUN_MALLOC_ALIGNED(kMemAnimation, size, 16);
    if (block == nullptr)
        return nullptr;
    vintral::memory::InPlaceAllocator pieces(block, size);
    // Must be the first piece taken, because FreeBoundFieldTable frees the block by the table's
    // address.
    auto* table = new (pieces.Allocate(sizeof(BoundFieldTable), 8)) BoundFieldTable{scriptClass, type, 0, nullptr};
    table->count = static_cast<uint32_t>(entries.size());
    table->entries = static_cast<BoundFieldEntry*>(pieces.Allocate(sizeof(BoundFieldEntry) * entries.size(), 8));
    if (!entries.empty())
        std::memcpy(table->entries, entries.data(), sizeof(BoundFieldEntry) * entries.size());
    return table;
}
} // namespace

BoundFieldTable* BuildNativeFieldTable(Object& object)
{
    TypeTree tree(kMemTempAlloc);
    BuildTypeTreeForObject(object, tree, 0);
    return BuildTable(tree, object.GetTypeDescriptor(), nullptr);
}

BoundFieldTable* BuildScriptFieldTable(Object& behaviour, ScriptingObjectPtr instance)
{
    ScriptingClassPtr klass = ScriptingObjectGetClass(instance);
    TypeTree tree(kMemTempAlloc);
    TypeTreeBuilder builder(tree, 0, &behaviour, static_cast<size_t>(behaviour.GetTypeDescriptor()->size));
    // The range has to be known before the transfer visits the fields, so that those inside the
    // instance can be told from native ones.
    builder.SetManagedInstanceRange(instance, static_cast<size_t>(ScriptingClassGetInstanceSize(klass)));
    TransferObjectRoot(behaviour, builder);
    return BuildTable(tree, behaviour.GetTypeDescriptor(), klass);
}

void FreeBoundFieldTable(BoundFieldTable* table)
{
    if (table != nullptr)
        VORUN_FREE(kMemAnimation, table);
}

const BoundFieldEntry* FindBoundField(const BoundFieldTable& table, uint32_t id)
{
    const BoundFieldEntry* begin = table.entries;
    const BoundFieldEntry* end = begin + table.count;
    const BoundFieldEntry* found =
        std::lower_bound(begin, end, id, [](const BoundFieldEntry& e, uint32_t value) { return e.id < value; });
    // The search stops at the first id not below the wanted one. Among 3, 8 and 12, asking for 9
    // lands on 12, so equality is still checked.
    return found != end && found->id == id ? found : nullptr;
}
