// The native side of the managed VorunEngine.NoAllocHelpers. Any thread.
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <iterator>

namespace
{
// The list's item array itself (no copy), or null for a null list.
ScriptingArrayPtr ExtractArrayFromList(ScriptingObjectPtr list)
{
    if (list == nullptr)
        return nullptr;
    return reinterpret_cast<Managed::System::Collections::Generic::List_1*>(list)->_items;
}

const InternalCallDefinition kNoAllocHelpersCalls[] = {
    {"VorunEngine.NoAllocHelpers::ExtractArrayFromList", reinterpret_cast<const void*>(&ExtractArrayFromList)},
};
const InternalCallTable g_NoAllocHelpersCalls(0, kNoAllocHelpersCalls, std::size(kNoAllocHelpersCalls));
} // namespace
