// The internal-call table: native functions bound to managed methods by name. Written at
// start-up, read when a compiled method resolves its call on first use.
#include "Platform/Torvic/TorvicApi.h"

#include <cstring>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>

namespace
{
struct InternalCallTable
{
    std::shared_mutex mutex;
    // Ordered by exact name; transparent comparison so lookups need no string copy.
    std::map<std::string, const void*, std::less<>> functions;
};

InternalCallTable& Table()
{
    static InternalCallTable* table = new InternalCallTable();
    return *table;
}
} // namespace

void torvic_add_internal_call(const char* name, const void* function)
{
    InternalCallTable& table = Table();
    std::unique_lock lock(table.mutex);
    table.functions.insert_or_assign(std::string(name), function);
}

const void* torvic_resolve_icall(const char* signature)
{
    if (signature == nullptr)
        return nullptr;
    InternalCallTable& table = Table();
    std::shared_lock lock(table.mutex);
    std::string_view full(signature);
    if (auto it = table.functions.find(full); it != table.functions.end())
        return it->second;
    const size_t paren = full.find('(');
    if (paren == std::string_view::npos)
        return nullptr;
    if (auto it = table.functions.find(full.substr(0, paren)); it != table.functions.end())
        return it->second;
    return nullptr;
}
