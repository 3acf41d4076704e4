/*
 * Collects class records at registration, then arranges them as a numbered tree so that questions
 * about derivation become range checks on indices. RegisterType fills the id, name and callback
 * tables; Initialize builds the tree from the registered classes, numbers it, fills the index
 * table and derives the attribute sets from that table. Queries that work on indices therefore
 * need Initialize to have run, while id lookups work as soon as a class is registered. The tables
 * share pointers to records they do not own, whereas placeholders and attribute sets belong to the
 * registry. The static RuntimeType functions at the end forward to the process-wide instance.
 */
#include "Runtime/BaseClasses/TypeRegistry.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{
// Mode of the id-conflict error.
constexpr int32_t kTypeConflictLogMode = 0x8011;

TypeRegistry* g_TypeRegistry = nullptr;

// Folds A to Z only, whatever the locale: 'Q' becomes 'q', while digits and bytes outside ASCII
// pass through.
char FoldAsciiCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringAsciiCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (FoldAsciiCase(*a) != FoldAsciiCase(*b))
            return false;
    // The loop stops when either string ends, so both must have ended together: "Mesh" against
    // "MeshFilter" leaves a terminator against 'F' and fails.
    return *a == *b;
}

// Links are indices into the builder's node array, not pointers, because the array may move as it
// grows; -1 ends a list.
struct ClassTreeNode
{
    RuntimeType* type;
    int32_t firstChild;
    int32_t nextSibling;
};

class ClassTreeBuilder
{
  public:
    explicit ClassTreeBuilder(MemLabelId label) : m_Nodes(label), m_NodeOfType(label) {}

    // Returns the existing node for a type added before, so callers may pass overlapping sets.
    // Bases are added first and so get lower node indices than their derived classes, which
    // Initialize relies on to find the roots.
    int32_t Add(RuntimeType* type)
    {
        auto found = m_NodeOfType.find(type);
        if (found != m_NodeOfType.end())
            return found->value;
        const int32_t baseNode = type->base ? Add(const_cast<RuntimeType*>(type->base)) : -1;
        // Must be read after the recursive call, which may have appended nodes itself.
        const int32_t node = static_cast<int32_t>(m_Nodes.size());
        m_Nodes.push_back({type, -1, -1});
        m_NodeOfType.insert(type, node);
        if (baseNode >= 0)
            LinkSortedByName(baseNode, node);
        return node;
    }

    // Pre-order, children in name order; returns the subtree's class count.
    uint32_t Number(int32_t node, RuntimeTypeIndex& next)
    {
        RuntimeType* type = m_Nodes[node].type;
        type->runtimeTypeIndex = next++;
        uint32_t count = 1;
        for (int32_t child = m_Nodes[node].firstChild; child >= 0; child = m_Nodes[child].nextSibling)
            count += Number(child, next);
        // The count includes the class itself, so a subtree fills a gapless index range: a class
        // at 10 with three leaf children gets count 4 and covers 10 to 13.
        type->descendantCount = count;
        return count;
    }

    size_t GetNodeCount() const { return m_Nodes.size(); }
    RuntimeType* GetType(int32_t node) const { return m_Nodes[node].type; }

  private:
    void LinkSortedByName(int32_t parent, int32_t node)
    {
        const char* name = m_Nodes[node].type->className;
        // Walks the link to be changed rather than the node, so inserting at the head is no
        // special case. Adding "Camera" to Animator, GUILayer passes Animator and stops before
        // GUILayer. The pointer leads into m_Nodes, so no node may be appended while it is in use.
        int32_t* link = &m_Nodes[parent].firstChild;
        while (*link >= 0 && std::strcmp(m_Nodes[*link].type->className, name) < 0)
            link = &m_Nodes[*link].nextSibling;
        m_Nodes[node].nextSibling = *link;
        *link = node;
    }

    dynamic_array<ClassTreeNode> m_Nodes;
    EngineHashMap<RuntimeType*, int32_t> m_NodeOfType;
};
} // namespace

uint32_t ClassNameHashPolicy::Hash(const char* name)
{
    uint32_t hash = 2166136261u;
    // Read as unsigned so that bytes above 127 hash alike whether plain char is signed or not.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p)
    {
        hash ^= *p;
        hash *= 16777619u;
    }
    return hash;
}

bool ClassNameHashPolicy::Equal(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

TypeRegistry::TypeRegistry(MemLabelId label)
    : m_Label(label), m_TypeTable(label), m_TypesByID(label), m_TypesWithoutID(label), m_TypesByName(label),
      m_Placeholders(label), m_ClassesWithAttribute(label)
{
}

TypeRegistry::~TypeRegistry()
{
    for (dynamic_bitset*& classes : m_ClassesWithAttribute)
        VORUN_DELETE(classes, m_Label);
    for (auto& entry : m_Placeholders)
        VORUN_DELETE(entry.value, m_Label);
}

void TypeRegistry::RegisterType(const TypeRegistrationRecord& record)
{
    const RuntimeType& type = record.type;
    if (type.persistentTypeID == -1)
    {
        // No id: nothing to conflict with, and the loader never asks for it.
        *record.destination = type;
        // Registering the same record again refreshes its contents but must not list it twice.
        if (std::find(m_TypesWithoutID.begin(), m_TypesWithoutID.end(), record.destination) == m_TypesWithoutID.end())
            m_TypesWithoutID.push_back(record.destination);
        if (!type.isStripped)
            m_TypesByName.insert(record.destination->className, record.destination);
        return;
    }
    auto existing = m_TypesByID.find(type.persistentTypeID);
    if (existing != m_TypesByID.end())
    {
        // Built before the erase because it needs the name of the class losing the id.
        const EngineString message =
            FormatString("ClassID %d (%s) conflicts with that of another class (%s). Please resolve the conflict.",
                         type.persistentTypeID, type.className, existing->value->className);
        PostLogMessage(message.c_str(), kTypeConflictLogMode, 0, "", __LINE__);
        // An insert leaves an existing key's value in place, so the old entry has to go before the
        // later class can take the id.
        m_TypesByID.erase(existing);
    }

    RuntimeType* destination = record.destination;
    *destination = type;
    // The tables keep the destination, not the record passed in, which may be a temporary of the
    // caller.
    m_TypesByID.insert(type.persistentTypeID, destination);
    if (record.callbacks.Any())
        m_Callbacks[type.persistentTypeID] = record.callbacks;
    if (!type.isStripped)
        m_TypesByName.insert(destination->className, destination);
}

void TypeRegistry::Initialize()
{
    ClassTreeBuilder tree(m_Label);
    // Object first, so it is the first root and gets index 0.
    for (auto& entry : m_TypesByID)
        if (entry.value->base == nullptr && std::strcmp(entry.value->className, "Object") == 0 &&
            !entry.value->isStripped)
            tree.Add(entry.value);
    // Siblings are ordered by name, but roots other than Object are numbered in the order in which
    // these loops reach them.
    for (auto& entry : m_TypesByID)
        if (!entry.value->isStripped)
            tree.Add(entry.value);
    for (RuntimeType* type : m_TypesWithoutID)
        if (!type->isStripped)
            tree.Add(type);

    // The undefined index doubles as the "not yet numbered" mark for the next loop, so indices
    // already in the records are cleared first.
    for (size_t node = 0; node < tree.GetNodeCount(); ++node)
        tree.GetType(static_cast<int32_t>(node))->runtimeTypeIndex = RuntimeType::kUndefinedTypeIndex;
    RuntimeTypeIndex next = 0;
    // Since bases precede derived classes, a node still unmarked here is a root; numbering it
    // covers its whole subtree, whose nodes are then skipped.
    for (size_t node = 0; node < tree.GetNodeCount(); ++node)
        if (tree.GetType(static_cast<int32_t>(node))->runtimeTypeIndex == RuntimeType::kUndefinedTypeIndex)
            tree.Number(static_cast<int32_t>(node), next);

    // Each node was numbered once, so next equals the node count and the loop below leaves no null
    // slot.
    m_TypeTable.resize_initialized(next, nullptr);
    for (size_t node = 0; node < tree.GetNodeCount(); ++node)
    {
        const RuntimeType* type = tree.GetType(static_cast<int32_t>(node));
        m_TypeTable[type->runtimeTypeIndex] = type;
    }
    BuildAttributeSets();
}

void TypeRegistry::BuildAttributeSets()
{
    for (dynamic_bitset*& classes : m_ClassesWithAttribute)
        VORUN_DELETE(classes, m_Label);
    m_ClassesWithAttribute.clear();
    for (int32_t kind = 0; kind < RuntimeTypeAttributeKind::GetKnownKindCount(); ++kind)
    {
        dynamic_bitset* classes = VORUN_NEW(dynamic_bitset, m_Label)(m_Label);
        classes->resize(m_TypeTable.size(), false);
        // Appended in kind order, so the position in the array is the kind index.
        m_ClassesWithAttribute.push_back(classes);
    }
    for (const RuntimeType* type : m_TypeTable)
    {
        // Only the class's own list is read; an attribute on a base does not mark its derived
        // classes.
        for (size_t i = 0; i < type->attributeCount; ++i)
        {
            const RuntimeTypeAttributeKind* kind = type->attributes[i].kind;
            // Kinds outside the known list are not recorded.
            for (const RuntimeTypeAttributeKind* known = RuntimeTypeAttributeKind::GetFirstKnownKind();
                 known != nullptr; known = known->GetNextKnownKind())
                if (known == kind)
                    m_ClassesWithAttribute[known->GetKindIndex()]->set(type->runtimeTypeIndex);
        }
    }
}

bool TypeRegistry::HasAttribute(RuntimeTypeIndex index, const RuntimeTypeAttributeKind& kind) const
{
    // A kind whose index lies beyond the sets built by Initialize reads as absent.
    const int32_t kindIndex = kind.GetKindIndex();
    if (kindIndex < 0 || static_cast<size_t>(kindIndex) >= m_ClassesWithAttribute.size())
        return false;
    const dynamic_bitset& classes = *m_ClassesWithAttribute[kindIndex];
    return index < classes.size() && classes.test(index);
}

// Kinds are matched by address and the first match wins. A match whose data is null cannot be told
// from no match.
const void* RuntimeType::FindAttribute(const RuntimeTypeAttributeKind& kind) const
{
    for (size_t i = 0; i < attributeCount; ++i)
        if (attributes[i].kind == &kind)
            return attributes[i].data;
    return nullptr;
}

const RuntimeType* TypeRegistry::FindTypeByName(const char* name, bool caseInsensitive) const
{
    // Checked first because both lookups below read through the pointer.
    if (name == nullptr)
        return nullptr;
    if (!caseInsensitive)
    {
        auto found = m_TypesByName.find(name);
        return found == m_TypesByName.end() ? nullptr : found->value;
    }
    // The hash depends on case, so this has to scan the entries. If two names differ only in case,
    // the one the map yields first is returned.
    for (auto& entry : m_TypesByName)
        if (EqualsIgnoringAsciiCase(entry.key, name))
            return entry.value;
    return nullptr;
}

const RuntimeType* TypeRegistry::FindTypeByPersistentTypeID(PersistentTypeID id) const
{
    auto found = m_TypesByID.find(id);
    return found == m_TypesByID.end() ? nullptr : found->value;
}

const RuntimeType* TypeRegistry::GetDeserializationStub(PersistentTypeID id)
{
    if (const RuntimeType* registered = FindTypeByPersistentTypeID(id))
        return registered;
    {
        ReadWriteLock::AutoReadLock lock(m_PlaceholderLock);
        auto found = m_Placeholders.find(id);
        if (found != m_Placeholders.end())
            return found->value;
    }
    // Allocated with no lock held, so several threads may get this far for the same id.
    RuntimeType* placeholder = VORUN_NEW(RuntimeType, m_Label)();
    placeholder->className = "[UNREGISTERED]";
    placeholder->persistentTypeID = id;
    placeholder->size = -1;

    ReadWriteLock::AutoWriteLock lock(m_PlaceholderLock);
    auto [it, inserted] = m_Placeholders.insert(id, placeholder);
    // Another thread stored its placeholder between the two locks. This one was never handed out,
    // so it can be deleted, and all callers share the stored one.
    if (!inserted)
        VORUN_DELETE(placeholder, m_Label);
    return it->value;
}

const RuntimeType* TypeRegistry::GetTypeByIndex(RuntimeTypeIndex index) const
{
    return index < m_TypeTable.size() ? m_TypeTable[index] : nullptr;
}

// Appends to out without clearing it. The class itself comes first, unless it is abstract and
// abstract classes are being skipped.
void TypeRegistry::FindAllDerivedClasses(const RuntimeType* type, dynamic_array<const RuntimeType*>& out,
                                         bool onlyNonAbstract) const
{
    if (type == nullptr || type->runtimeTypeIndex == RuntimeType::kUndefinedTypeIndex)
        return;
    const RuntimeTypeIndex end = type->runtimeTypeIndex + type->descendantCount;
    for (RuntimeTypeIndex index = type->runtimeTypeIndex; index < end && index < m_TypeTable.size(); ++index)
    {
        const RuntimeType* candidate = m_TypeTable[index];
        if (!onlyNonAbstract || !candidate->isAbstract)
            out.push_back(candidate);
    }
}

void TypeRegistry::CallInitializeClass()
{
    for (auto& [id, callbacks] : m_Callbacks)
        if (callbacks.initialize)
            callbacks.initialize();
}

void TypeRegistry::CallPostInitializeClass()
{
    for (auto& [id, callbacks] : m_Callbacks)
        if (callbacks.postInitialize)
            callbacks.postInitialize();
}

void TypeRegistry::CallCleanupClass()
{
    for (auto it = m_Callbacks.rbegin(); it != m_Callbacks.rend(); ++it)
        if (it->second.cleanup)
            it->second.cleanup();
}

TypeRegistry* GetTypeRegistryPtr() { return g_TypeRegistry; }
// Dereferences without a check, so it may be called only between creation and destruction; the
// pointer form lets a caller test for that.
TypeRegistry& GetTypeRegistry() { return *g_TypeRegistry; }

void CreateTypeRegistry()
{
    if (g_TypeRegistry == nullptr)
        g_TypeRegistry = VORUN_NEW(TypeRegistry, kMemBaseObject)(kMemBaseObject);
}

void DestroyTypeRegistry()
{
    VORUN_DELETE(g_TypeRegistry, kMemBaseObject);
    g_TypeRegistry = nullptr;
}

const RuntimeType* RuntimeType::FindTypeByName(const char* name, bool caseInsensitive)
{
    return GetTypeRegistry().FindTypeByName(name, caseInsensitive);
}
const RuntimeType* RuntimeType::FindTypeByPersistentTypeID(PersistentTypeID id)
{
    return GetTypeRegistry().FindTypeByPersistentTypeID(id);
}
const RuntimeType* RuntimeType::GetDeserializationStubForPersistentTypeID(PersistentTypeID id)
{
    return GetTypeRegistry().GetDeserializationStub(id);
}
const RuntimeType* RuntimeType::GetTypeByIndex(RuntimeTypeIndex index)
{
    return GetTypeRegistry().GetTypeByIndex(index);
}
void RuntimeType::FindAllDerivedClasses(const RuntimeType* type, dynamic_array<const RuntimeType*>& out,
                                        bool onlyNonAbstract)
{
    GetTypeRegistry().FindAllDerivedClasses(type, out, onlyNonAbstract);
}
uint32_t RuntimeType::GetRuntimeTypeCount() { return GetTypeRegistry().GetTypeCount(); }
