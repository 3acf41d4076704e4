/*
 * Expands the module's .def list into a constant table of rows and wraps it, with the assembly
 * name and row count, in the one descriptor that both the class-table macro and the getter use.
 */
#include "Modules/VorunWebRequest/VorunWebRequestScriptingClasses.h"

namespace
{
const ScriptingClassTableEntry kVorunWebRequestEntries[] = {
#define SCRIPTING_CLASS_ENTRY SCRIPTING_CLASS_TABLE_CLASS_ENTRY
#define SCRIPTING_METHOD_ENTRY SCRIPTING_CLASS_TABLE_METHOD_ENTRY
#include "Modules/VorunWebRequest/VorunWebRequestScriptingClassEntries.def"
#undef SCRIPTING_CLASS_ENTRY
#undef SCRIPTING_METHOD_ENTRY
};
// Adding or dropping a .def row without updating the count stops the build here.
static_assert(sizeof(kVorunWebRequestEntries) / sizeof(kVorunWebRequestEntries[0]) ==
              kVorunWebRequestScriptingClassesCount);

const ScriptingClassTableDescriptor kVorunWebRequestDescriptor = {
    "VorunEngine.VorunWebRequestModule.dll", kVorunWebRequestEntries, kVorunWebRequestScriptingClassesCount};
} // namespace

DEFINE_SCRIPTING_CLASS_TABLE(VorunWebRequestScriptingClasses, kVorunWebRequestDescriptor)

const ScriptingClassTableDescriptor& GetVorunWebRequestScriptingClassesDescriptor()
{
    return kVorunWebRequestDescriptor;
}
