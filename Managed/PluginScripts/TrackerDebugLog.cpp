#include "Managed/PluginScripts/TrackerDebugLog.h"

#include "Managed/PluginScripts/PluginScriptsAssembly.h"
#include "Managed/PluginScripts/PluginScriptsObjects.h"

namespace Managed
{
namespace
{
constexpr char kPrefix[] = "AnalyticsTracker: ";
constexpr char kPlainFormat[] = "{0}";

TorvicArrayOf<System::Object*>* NoArguments()
{
    auto* arguments =
        reinterpret_cast<TorvicArrayOf<System::Object*>*>(torvic_array_new(TorvicClassOf<System::Object>(), 0));
    if (arguments == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    return arguments;
}
} // namespace

void TrackerDebugLog::InitializeStatics() { prefix = ScriptText(kPrefix); }

void TrackerDebugLog::Write(TorvicString*, TorvicArrayOf<System::Object*>*) {}

void TrackerDebugLog::Write() { Write(ScriptText(kPlainFormat), NoArguments()); }

void TrackerDebugLog::Announce() { NoArguments(); }

TORVIC_CLASS(kPluginScriptsAssembly, TrackerDebugLog, System::Object, "", "TrackerDebugLog",
             kTorvicTypePublic | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    StaticField("prefix", &TrackerDebugLog::prefix, kTorvicFieldPrivate);
    StaticConstructor<&TrackerDebugLog::InitializeStatics>();
    Method<static_cast<void (*)(TorvicString*, TorvicArrayOf<System::Object*>*)>(&TrackerDebugLog::Write)>("Write");
    Method<static_cast<void (*)()>(&TrackerDebugLog::Write)>("Write");
    Method<&TrackerDebugLog::Announce>("Announce");
}
} // namespace Managed
