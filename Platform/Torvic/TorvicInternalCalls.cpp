// The internal-call table: native functions bound to managed methods by name. Written at
// start-up, read when a compiled method resolves its call on first use; the callers' slots are
// kept so that a replacement reaches them.
#include "Platform/Torvic/TorvicApi.h"

#include <cstring>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

namespace
{
// A caller's slot bound to a signature, stored again when the signature's function changes.
struct BoundSlot
{
    std::string signature;
    void* slot;
    void (*store)(void* slot, const void* function);
};

struct InternalCallTable
{
    std::shared_mutex mutex;
    // Ordered by exact name; transparent comparison so lookups need no string copy.
    std::map<std::string, const void*, std::less<>> functions;
    std::vector<BoundSlot> bound;
};

InternalCallTable& Table()
{
    static InternalCallTable* table = new InternalCallTable();
    return *table;
}

// The text before the signature's first '(', or none.
std::string_view ShortName(std::string_view signature)
{
    const size_t paren = signature.find('(');
    return paren == std::string_view::npos ? std::string_view() : signature.substr(0, paren);
}

// Under the table's lock.
const void* Resolve(const InternalCallTable& table, std::string_view signature)
{
    if (auto it = table.functions.find(signature); it != table.functions.end())
        return it->second;
    const std::string_view name = ShortName(signature);
    if (name.empty())
        return nullptr;
    if (auto it = table.functions.find(name); it != table.functions.end())
        return it->second;
    return nullptr;
}
} // namespace

void torvic_add_internal_call(const char* name, const void* function)
{
    InternalCallTable& table = Table();
    std::unique_lock lock(table.mutex);
    table.functions.insert_or_assign(std::string(name), function);
}

const void* torvic_replace_internal_call(const char* name, const void* function)
{
    InternalCallTable& table = Table();
    std::unique_lock lock(table.mutex);
    const void* previous = nullptr;
    if (auto it = table.functions.find(std::string_view(name)); it != table.functions.end())
    {
        previous = it->second;
        if (function == nullptr)
            table.functions.erase(it);
    }
    if (function != nullptr)
        table.functions.insert_or_assign(std::string(name), function);
    const std::string_view replaced(name);
    for (const BoundSlot& bound : table.bound)
        if (bound.signature == replaced || ShortName(bound.signature) == replaced)
            bound.store(bound.slot, Resolve(table, bound.signature));
    return previous;
}

const void* torvic_resolve_icall(const char* signature)
{
    if (signature == nullptr)
        return nullptr;
    InternalCallTable& table = Table();
    std::shared_lock lock(table.mutex);
    return Resolve(table, signature);
}

const void* torvic_bind_icall(const char* signature, void* slot, void (*store)(void* slot, const void* function))
{
    if (signature == nullptr)
        return nullptr;
    InternalCallTable& table = Table();
    std::unique_lock lock(table.mutex);
    const void* function = Resolve(table, signature);
    if (function != nullptr)
    {
        store(slot, function);
        table.bound.push_back({signature, slot, store});
    }
    return function;
}
