#include "Runtime/Scripting/CoreModuleClassDeclarations.h"

#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <cstring>
#include <string>

namespace
{
const char* const kCoreModule = "VorunEngine.CoreModule.dll";

struct ParentRule
{
    const char* name;
    // In "VorunEngine" of the core module; null: the core library class below.
    const char* engineParent;
    const char* corlibParent;
};

// Engine-object classes derive from VorunEngine.Object; the rest from System.Object unless listed.
const ParentRule kParents[] = {
    {"Component", "Object", nullptr},
    {"Behaviour", "Component", nullptr},
    {"MonoBehaviour", "Behaviour", nullptr},
    {"Camera", "Behaviour", nullptr},
    {"ScriptableObject", "Object", nullptr},
    {"Texture", "Object", nullptr},
    {"Texture2D", "Texture", nullptr},
    {"RenderTexture", "Texture", nullptr},
    {"CustomRenderTexture", "RenderTexture", nullptr},
    {"AsyncOperation", "YieldInstruction", nullptr},
    {"ResourceRequest", "AsyncOperation", nullptr},
    {"Coroutine", "YieldInstruction", nullptr},
    {"WaitForEndOfFrame", "YieldInstruction", nullptr},
    {"WaitForFixedUpdate", "YieldInstruction", nullptr},
    {"WaitForSeconds", "YieldInstruction", nullptr},
    {"VorunException", nullptr, "Exception"},
    {"ContextMenu", nullptr, "Attribute"},
    {"HideInInspector", nullptr, "Attribute"},
    {"SerializePrivateVariables", nullptr, "Attribute"},
    {"PreferBinarySerialization", nullptr, "Attribute"},
    {"RPC", nullptr, "Attribute"},
    {"ImageEffectAfterScale", nullptr, "Attribute"},
    {"ImageEffectOpaque", nullptr, "Attribute"},
    {"ImageEffectTransformsToLDR", nullptr, "Attribute"},
    {"DefaultExecutionOrder", nullptr, "Attribute"},
    {"AssemblyIsEditorAssembly", nullptr, "Attribute"},
};

TorvicClass* CorlibClass(const char* name) { return torvic_class_from_name(torvic_get_corlib(), "System", name); }

TorvicClass* EnsureClass(TorvicImage* image, const char* nameSpace, const char* className);

TorvicClass* ParentOf(TorvicImage* image, const char* nameSpace, const char* name)
{
    if (std::strcmp(nameSpace, "VorunEngine") != 0)
    {
        const size_t length = std::strlen(name);
        const bool attribute = length > 9 && std::strcmp(name + length - 9, "Attribute") == 0;
        return attribute ? CorlibClass("Attribute") : nullptr;
    }
    for (const ParentRule& rule : kParents)
    {
        if (std::strcmp(rule.name, name) != 0)
            continue;
        return rule.engineParent != nullptr ? EnsureClass(image, "VorunEngine", rule.engineParent)
                                            : CorlibClass(rule.corlibParent);
    }
    const size_t length = std::strlen(name);
    return length > 9 && std::strcmp(name + length - 9, "Attribute") == 0 ? CorlibClass("Attribute") : nullptr;
}

// The class of a table entry; "Outer/Inner" defines the outer class first.
TorvicClass* EnsureClass(TorvicImage* image, const char* nameSpace, const char* className)
{
    const char* slash = std::strchr(className, '/');
    if (slash != nullptr)
    {
        const std::string outerName(className, slash);
        TorvicClass* outer = EnsureClass(image, nameSpace, outerName.c_str());
        return torvic_class_define(image, nameSpace, slash + 1, nullptr, kTorvicTypeNestedPublic, outer);
    }
    if (TorvicClass* existing = torvic_class_from_name(image, nameSpace, className))
        return existing;
    TorvicClass* parent = ParentOf(image, nameSpace, className);
    TorvicClass* klass = torvic_class_define(image, nameSpace, className, parent, kTorvicTypePublic);
    if (std::strcmp(className, "Object") == 0 && std::strcmp(nameSpace, "VorunEngine") == 0 && klass->fields.empty())
    {
        // The native object pointer of every engine wrapper, right after the header.
        TorvicClassBuilderBase(klass).AddField("m_CachedPtr", TorvicTypeOfClass(TorvicIntPtrClass(), false),
                                               static_cast<int32_t>(kTorvicObjectHeaderSize), kTorvicFieldPrivate,
                                               nullptr);
        klass->instanceSize = static_cast<int32_t>(kTorvicObjectHeaderSize + sizeof(void*));
    }
    return klass;
}

TorvicObject* ReturnNothing(const TorvicMethod*, void*, void**) { return nullptr; }

// A stand-in that does nothing, for a table method no compiled class provides.
void EnsureStaticMethod(TorvicClass* klass, const char* name)
{
    for (const TorvicMethod* method : klass->methods)
    {
        if (std::strcmp(method->name, name) == 0)
            return;
    }
    TorvicClassBuilderBase(klass).AddMethod(name, TorvicTypeOfClass(CorlibClass("Void"), false), {}, false,
                                            kTorvicMethodPublic | kTorvicMethodStatic, ReturnNothing, nullptr, -1);
}
} // namespace

void DeclareMissingCoreModuleClasses()
{
    TorvicImage* image = torvic_image_create(kCoreModule);
    const ScriptingClassTableDescriptor& table = GetCoreScriptingClassesDescriptor();
    for (uint32_t i = 0; i < table.count; ++i)
    {
        const ScriptingClassTableEntry& entry = table.entries[i];
        TorvicClass* klass = EnsureClass(image, entry.nameSpace, entry.className);
        if (entry.methodName != nullptr)
            EnsureStaticMethod(klass, entry.methodName);
    }
}
