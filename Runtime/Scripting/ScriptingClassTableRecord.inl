// The record of one class table, from its entries file. Included by the table's header (no
// include guard) after it defines:
//   SCRIPTING_CLASS_TABLE_RECORD   the record type (XRScriptingClasses)
//   SCRIPTING_CLASS_TABLE_ENTRIES  the entries file ("Modules/XR/XRScriptingClassEntries.def")
//   SCRIPTING_CLASS_TABLE_COUNT    the number of slots
// It declares the record, its accessor, builder and clean-up (DECLARE_SCRIPTING_CLASS_TABLE) and
// Get<Record>Descriptor, and undefines the three.
#include "Runtime/Scripting/ScriptingClassTableMacros.h"

struct SCRIPTING_CLASS_TABLE_RECORD
{
#define SCRIPTING_CLASS_ENTRY SCRIPTING_CLASS_TABLE_CLASS_FIELD
#define SCRIPTING_METHOD_ENTRY SCRIPTING_CLASS_TABLE_METHOD_FIELD
#include SCRIPTING_CLASS_TABLE_ENTRIES
#undef SCRIPTING_CLASS_ENTRY
#undef SCRIPTING_METHOD_ENTRY
};
static_assert(sizeof(SCRIPTING_CLASS_TABLE_RECORD) == SCRIPTING_CLASS_TABLE_COUNT * sizeof(void*));

DECLARE_SCRIPTING_CLASS_TABLE_OF(SCRIPTING_CLASS_TABLE_RECORD)

#undef SCRIPTING_CLASS_TABLE_RECORD
#undef SCRIPTING_CLASS_TABLE_ENTRIES
#undef SCRIPTING_CLASS_TABLE_COUNT
