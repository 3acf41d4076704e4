#include "Managed/PluginScripts/TrackerDebugLog.h"

#include "Managed/PluginScripts/PluginScriptsAssembly.h"
#include "Managed/PluginScripts/PluginScriptsObjects.h"

#include <string>

namespace Managed
{
namespace
{
constexpr char kPrefix[] = "AnalyticsTracker: ";
constexpr char kPlainFormat[] = "{0}";
constexpr char kEntriesFormat[] = "{0} {1}";
constexpr char kKeySeparator[] = ": ";
constexpr char kEntrySeparator[] = ", ";

TorvicArrayOf<System::Object*>* Arguments(int32_t count)
{
    auto* arguments =
        reinterpret_cast<TorvicArrayOf<System::Object*>*>(torvic_array_new(TorvicClassOf<System::Object>(), count));
    if (arguments == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    return arguments;
}
TorvicArrayOf<System::Object*>* NoArguments() { return Arguments(0); }
} // namespace

void TrackerDebugLog::InitializeStatics() { prefix = ScriptText(kPrefix); }

void TrackerDebugLog::Write(TorvicString*, TorvicArrayOf<System::Object*>*) {}

void TrackerDebugLog::Write() { Write(ScriptText(kPlainFormat), NoArguments()); }

void TrackerDebugLog::Announce() { NoArguments(); }

void TrackerDebugLog::WriteDictionary(System::Object* value, Entries* entries)
{
    TorvicArrayOf<System::Object*>* arguments = Arguments(entries == nullptr || entries->get_Count() == 0 ? 1 : 2);
    TorvicArrayAt(arguments, 0) = value;
    if (TorvicArrayLength(arguments) == 1)
    {
        Write(ScriptText(kPlainFormat), arguments);
        return;
    }
    std::string text;
    entries->ForEachEntry(
        [&](TorvicString* key, System::Object* entry)
        {
            if (!text.empty())
                text += kEntrySeparator;
            TorvicString* shown = entry != nullptr ? TorvicCallVirtual<&System::Object::ToString>(entry) : nullptr;
            text += (key != nullptr ? TorvicStringToUtf8(key) : std::string()) + kKeySeparator +
                    (shown != nullptr ? TorvicStringToUtf8(shown) : std::string());
        });
    TorvicArrayAt(arguments, 1) = reinterpret_cast<System::Object*>(ScriptText(text));
    Write(ScriptText(kEntriesFormat), arguments);
}

TORVIC_CLASS(kPluginScriptsAssembly, TrackerDebugLog, System::Object, "", "TrackerDebugLog",
             kTorvicTypePublic | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    StaticField("prefix", &TrackerDebugLog::prefix, kTorvicFieldPrivate);
    StaticConstructor<&TrackerDebugLog::InitializeStatics>();
    Method<static_cast<void (*)(TorvicString*, TorvicArrayOf<System::Object*>*)>(&TrackerDebugLog::Write)>("Write");
    Method<static_cast<void (*)()>(&TrackerDebugLog::Write)>("Write");
    Method<&TrackerDebugLog::Announce>("Announce");
    Method<&TrackerDebugLog::WriteDictionary>("WriteDictionary");
}
} // namespace Managed
