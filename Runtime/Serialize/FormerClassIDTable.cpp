#include "Runtime/Serialize/FormerClassIDTable.h"

#include "Runtime/BaseClasses/RuntimeType.h"
#include "Runtime/Utilities/EngineHashMap.h"

const RuntimeTypeAttributeKind kFormerClassIDListAttribute("FormerClassIDList");
const RuntimeTypeAttributeKind kFormerClassIDAttribute("FormerClassID");

namespace
{
EngineHashMap<int32_t, int32_t>& GetTable()
{
    static EngineHashMap<int32_t, int32_t> table(kMemSerialization);
    return table;
}
} // namespace

void BuildFormerClassIDTable()
{
    EngineHashMap<int32_t, int32_t>& table = GetTable();
    table.clear();
    const uint32_t count = RuntimeType::GetRuntimeTypeCount();
    for (uint32_t i = 0; i < count; ++i)
    {
        const RuntimeType* type = RuntimeType::GetTypeByIndex(i);
        if (type == nullptr)
            continue;
        if (const auto* list = static_cast<const int32_t*>(type->FindAttribute(kFormerClassIDListAttribute)))
            for (int32_t k = 0; k < list[0]; ++k)
                table.insert(list[1 + k], type->persistentTypeID);
        if (const auto* former = static_cast<const int32_t*>(type->FindAttribute(kFormerClassIDAttribute)))
            table.insert(*former, type->persistentTypeID);
    }
}

void ClearFormerClassIDTable() { GetTable().clear(); }

int32_t RemapFormerClassID(int32_t classID)
{
    if (classID < 0)
        return -1;
    EngineHashMap<int32_t, int32_t>& table = GetTable();
    auto found = table.find(classID);
    return found == table.end() ? classID : found->value;
}
