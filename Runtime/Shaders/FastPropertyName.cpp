#include "Runtime/Shaders/FastPropertyName.h"

#include <map>
#include <string>
#include <vector>

namespace
{
struct PropertyNameTable
{
    std::map<std::string, int32_t> ids;
    std::vector<const std::string*> names;
    std::map<int32_t, int32_t> globalTextures;
};

PropertyNameTable& GetTable()
{
    static PropertyNameTable s_Table;
    return s_Table;
}
} // namespace

void FastPropertyName::Init(const char* name)
{
    PropertyNameTable& table = GetTable();
    const auto inserted = table.ids.emplace(name != nullptr ? name : "", static_cast<int32_t>(table.names.size()));
    if (inserted.second)
        table.names.push_back(&inserted.first->first);
    index = inserted.first->second;
}

const char* FastPropertyName::GetName() const
{
    const PropertyNameTable& table = GetTable();
    if (index < 0 || index >= static_cast<int32_t>(table.names.size()))
        return "";
    return table.names[index]->c_str();
}

void SetGlobalTexture(FastPropertyName name, int32_t textureID) { GetTable().globalTextures[name.index] = textureID; }

int32_t GetGlobalTexture(FastPropertyName name)
{
    const PropertyNameTable& table = GetTable();
    const auto found = table.globalTextures.find(name.index);
    return found != table.globalTextures.end() ? found->second : 0;
}
