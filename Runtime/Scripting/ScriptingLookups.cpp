#include "Runtime/Scripting/ScriptingLookups.h"

#include "Platform/Torvic/TorvicApi.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <atomic>
#include <cstring>
#include <string>

namespace
{
std::atomic<ScriptingAssemblyImageFinder> g_ImageFinder{nullptr};
std::atomic<ScriptingClassInAssemblyFinder> g_ClassFinder{nullptr};

ScriptingImagePtr ImageForAssembly(const char* assembly)
{
    if (ScriptingAssemblyImageFinder finder = g_ImageFinder.load(std::memory_order_acquire))
        return finder(assembly);
    return torvic_image_loaded(assembly);
}

void PostError(const EngineString& message)
{
    LogEntry entry;
    entry.message = message.c_str();
    entry.mode = kLogModeError;
    PostLogEntry(entry);
}
} // namespace

void SetScriptingAssemblyImageFinder(ScriptingAssemblyImageFinder finder)
{
    g_ImageFinder.store(finder, std::memory_order_release);
}

void SetScriptingClassInAssemblyFinder(ScriptingClassInAssemblyFinder finder)
{
    g_ClassFinder.store(finder, std::memory_order_release);
}

ScriptingClassPtr FindScriptingClassInAssembly(const char* assembly, const char* namespaze, const char* name)
{
    if (ScriptingClassInAssemblyFinder finder = g_ClassFinder.load(std::memory_order_acquire))
        return finder(assembly, namespaze, name);
    return ScriptingClassFromName(ImageForAssembly(assembly), namespaze, name);
}

ScriptingClassPtr FindScriptingClass(const char* assembly, const char* namespaze, const char* name)
{
    if (name == nullptr)
        return nullptr;
    if (std::strchr(name, '/') == nullptr)
        return FindScriptingClassInAssembly(assembly, namespaze, name);
    std::string path(name);
    size_t start = 0;
    size_t slash = path.find('/');
    ScriptingClassPtr current = FindScriptingClassInAssembly(assembly, namespaze, path.substr(0, slash).c_str());
    while (current != nullptr && slash != std::string::npos)
    {
        start = slash + 1;
        slash = path.find('/', start);
        const std::string segment = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        ScriptingClassPtr match = nullptr;
        for (TorvicClass* nested : current->nestedTypes)
            if (segment == nested->name)
            {
                match = nested;
                break;
            }
        current = match;
    }
    return current;
}

ScriptingClassPtr RequireScriptingClass(const char* assembly, const char* namespaze, const char* name)
{
    ScriptingClassPtr klass = FindScriptingClass(assembly, namespaze, name);
    if (klass == nullptr)
        PostError(FormatString("Unable to find type [%s]%s.%s", assembly, namespaze, name));
    return klass;
}

ScriptingMethodPtr FindScriptingMethod(const char* assembly, const char* namespaze, const char* className,
                                       const char* methodName)
{
    return ScriptingClassFindMethodByName(FindScriptingClass(assembly, namespaze, className), methodName);
}

ScriptingMethodPtr RequireScriptingMethod(const char* assembly, const char* namespaze, const char* className,
                                          const char* methodName)
{
    ScriptingMethodPtr method = FindScriptingMethod(assembly, namespaze, className, methodName);
    if (method == nullptr)
        PostError(FormatString("Unable to find method %s in [%s]%s.%s", methodName, assembly, namespaze, className));
    return method;
}

ScriptingMethodPtr FindScriptingMethodInAssembly(const char* assembly, const char* namespaze, const char* className,
                                                 const char* methodName)
{
    return ScriptingClassFindMethodByName(FindScriptingClassInAssembly(assembly, namespaze, className), methodName);
}

ScriptingMethodMatch ScriptingClassFindMethod(ScriptingClassPtr klass, const char* name, int32_t count, int32_t filter,
                                              const ScriptingTypePtr* parameterTypes)
{
    for (; klass != nullptr; klass = klass->parent, parameterTypes = nullptr)
    {
        for (const TorvicMethod* method : klass->methods)
        {
            if (std::strcmp(method->name, name) != 0)
                continue;
            if (count != -1)
            {
                if (method->parameterCount != count)
                    continue;
                bool typesMatch = true;
                for (int32_t i = 0; parameterTypes != nullptr && i < count && typesMatch; ++i)
                    typesMatch = method->parameters[static_cast<size_t>(i)]->klass == parameterTypes[i]->klass &&
                                 method->parameters[static_cast<size_t>(i)]->byRef == parameterTypes[i]->byRef;
                if (!typesMatch)
                    continue;
            }
            if (method->isGenericDefinition && !method->isGenericInstance)
                continue;
            if ((filter &
                 (kScriptingMethodInstanceOnly | kScriptingMethodStaticOnly | kScriptingMethodParameterless)) == 0)
                return {method, false};
            const bool instance = ScriptingMethodIsInstance(method);
            if ((filter & kScriptingMethodInstanceOnly) && !instance)
                continue;
            if ((filter & kScriptingMethodStaticOnly) && instance)
                continue;
            if ((filter & kScriptingMethodParameterless) && method->parameterCount != 0)
                continue;
            return {method, instance};
        }
        if (filter & kScriptingMethodThisClassOnly)
            break;
    }
    return {};
}

ScriptingMethodPtr ScriptingClassFindMethodByNameAndCount(ScriptingClassPtr klass, const char* name, int32_t count)
{
    return ScriptingClassFindMethod(klass, name, count, 0).method;
}

ScriptingMethodPtr ScriptingClassFindMethodByName(ScriptingClassPtr klass, const char* name)
{
    if (klass == nullptr || name == nullptr)
        return nullptr;
    return ScriptingClassFindMethod(klass, name, -1, 0).method;
}

ScriptingMethodPtr ScriptingClassFindMethodInHierarchy(ScriptingClassPtr klass, const char* name, int32_t filter)
{
    return ScriptingClassFindMethod(klass, name, -1, filter).method;
}

ScriptingMethodPtr ScriptingClassFindMethodBelowBase(const char* name, ScriptingClassPtr klass,
                                                     ScriptingClassPtr stopClass)
{
    for (; klass != nullptr && klass != stopClass; klass = klass->parent)
        if (ScriptingMethodPtr method = ScriptingClassFindMethod(klass, name, -1, kScriptingMethodThisClassOnly).method)
            return method;
    return nullptr;
}

ScriptingClassPtr ScriptingClassFirstNonGenericAncestor(ScriptingClassPtr klass, ScriptingClassPtr stopClass)
{
    while (klass != nullptr && klass->isGenericDefinition && klass != stopClass)
        klass = klass->parent;
    return klass;
}
