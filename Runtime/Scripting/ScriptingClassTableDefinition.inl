// The entries, descriptor and functions of one class table. Included by the table's source (no
// include guard) after its header and after it defines:
//   SCRIPTING_CLASS_TABLE_RECORD    the record type
//   SCRIPTING_CLASS_TABLE_ENTRIES   the entries file
//   SCRIPTING_CLASS_TABLE_ASSEMBLY  the assembly every entry is in
// It undefines the three.
#include "Runtime/Scripting/ScriptingClassTableMacros.h"

namespace
{
const ScriptingClassTableEntry kScriptingClassTableEntries[] = {
#define SCRIPTING_CLASS_ENTRY SCRIPTING_CLASS_TABLE_CLASS_ENTRY
#define SCRIPTING_METHOD_ENTRY SCRIPTING_CLASS_TABLE_METHOD_ENTRY
#include SCRIPTING_CLASS_TABLE_ENTRIES
#undef SCRIPTING_CLASS_ENTRY
#undef SCRIPTING_METHOD_ENTRY
};
constexpr uint32_t kScriptingClassTableCount = sizeof(kScriptingClassTableEntries) / sizeof(kScriptingClassTableEntries[0]);
static_assert(sizeof(SCRIPTING_CLASS_TABLE_RECORD) == kScriptingClassTableCount * sizeof(void*));

const ScriptingClassTableDescriptor kScriptingClassTableDescriptor = {
    SCRIPTING_CLASS_TABLE_ASSEMBLY, kScriptingClassTableEntries, kScriptingClassTableCount};
} // namespace

DEFINE_SCRIPTING_CLASS_TABLE_OF(SCRIPTING_CLASS_TABLE_RECORD, kScriptingClassTableDescriptor)

#undef SCRIPTING_CLASS_TABLE_RECORD
#undef SCRIPTING_CLASS_TABLE_ENTRIES
#undef SCRIPTING_CLASS_TABLE_ASSEMBLY
