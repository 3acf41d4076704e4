/*
 * Holds the origin as a managed static that starts at a built-in default and can be replaced while
 * running. Both accessors initialize the class first, and UrlFor reads through the getter, so a
 * new origin applies to URLs built afterwards.
 */
#include "Managed/PluginScripts/PluginScriptsOrigin.h"

#include "Managed/PluginScripts/PluginScriptsAssembly.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <cstring>

namespace Managed
{
namespace
{
constexpr char kDefaultOrigin[] = "http://127.0.0.1:8780";
} // namespace

void PluginScriptsOrigin::InitializeStatics()
{
    // The size leaves out the literal's terminating zero.
    origin = torvic_string_new_utf8(kDefaultOrigin, sizeof(kDefaultOrigin) - 1);
}

TorvicString* PluginScriptsOrigin::get_Origin()
{
    torvic_class_init(TorvicClassOf<PluginScriptsOrigin>());
    return origin;
}

void PluginScriptsOrigin::set_Origin(TorvicString* value)
{
    // Initializing first matters here: otherwise a later first read would run InitializeStatics
    // and overwrite the value just set.
    torvic_class_init(TorvicClassOf<PluginScriptsOrigin>());
    if (value == nullptr)
        TorvicThrow(TorvicClassOf<System::ArgumentNullException>(), nullptr);
    origin = value;
}

TorvicString* PluginScriptsOrigin::UrlFor(const char* path)
{
    // Joined as is, with no slash added or removed.
    const std::string url = TorvicStringToUtf8(get_Origin()) + path;
    return torvic_string_new_utf8(url.data(), url.size());
}

TORVIC_CLASS(kPluginScriptsAssembly, PluginScriptsOrigin, System::Object, "", "PluginScriptsOrigin",
             kTorvicTypePublic | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    StaticField("origin", &PluginScriptsOrigin::origin, kTorvicFieldPrivate);
    StaticConstructor<&PluginScriptsOrigin::InitializeStatics>();
    Method<&PluginScriptsOrigin::get_Origin>("get_Origin", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&PluginScriptsOrigin::set_Origin>("set_Origin", kTorvicMethodPublic | kTorvicMethodSpecialName);
}
} // namespace Managed
