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

// (exception, out message, out stack trace): "Class: message"; the runtime keeps no stack traces.
TorvicObject* ExtractExceptionText(const TorvicMethod*, void*, void** args)
{
    TorvicObject* exception = static_cast<TorvicObject*>(args[0]);
    TorvicString** messageOut = static_cast<TorvicString**>(args[1]);
    TorvicString** traceOut = static_cast<TorvicString**>(args[2]);
    std::string text = exception != nullptr ? exception->klass->name : "";
    TorvicClass* exceptionClass = CorlibClass("Exception");
    TorvicField* messageField =
        exceptionClass != nullptr ? torvic_class_get_field_from_name(exceptionClass, "_message") : nullptr;
    if (exception != nullptr && messageField != nullptr &&
        torvic_class_is_subclass_of(exception->klass, exceptionClass, false))
    {
        TorvicString* message =
            *reinterpret_cast<TorvicString**>(reinterpret_cast<unsigned char*>(exception) + messageField->offset);
        if (message != nullptr && message->length > 0)
            text += std::string(": ") + ScriptingStringToCore(message).c_str();
    }
    *messageOut = torvic_string_new_utf8(text.data(), text.size());
    *traceOut = torvic_string_empty();
    return nullptr;
}

// (stack trace, strip flag) → the trace unchanged.
TorvicObject* ReturnFirstArgument(const TorvicMethod*, void*, void** args)
{
    return static_cast<TorvicObject*>(args[0]);
}

TorvicObject* ReturnEmptyString(const TorvicMethod*, void*, void**)
{
    return reinterpret_cast<TorvicObject*>(torvic_string_empty());
}

struct MethodBody
{
    const char* className;
    const char* methodName;
    TorvicInvoker invoker;
    const char* returnClass;
    const char* parameterClasses[3];
};

const MethodBody kBodies[] = {
    {"StackTraceUtility",
     "ExtractStringFromExceptionInternal",
     ExtractExceptionText,
     "Void",
     {"Object", "String&", "String&"}},
    {"StackTraceUtility", "PostprocessStacktrace", ReturnFirstArgument, "String", {"String", "Boolean"}},
    {"StackTraceUtility", "ExtractStackTrace", ReturnEmptyString, "String", {}},
    {"StackTraceUtility", "SetProjectFolder", ReturnNothing, "Void", {"String"}},
};

const TorvicType* CorlibType(const char* name)
{
    const size_t length = std::strlen(name);
    const bool byRef = name[length - 1] == '&';
    const std::string bare(name, byRef ? length - 1 : length);
    return TorvicTypeOfClass(CorlibClass(bare.c_str()), byRef);
}

void EnsureStaticMethod(TorvicClass* klass, const char* name)
{
    for (const TorvicMethod* method : klass->methods)
    {
        if (std::strcmp(method->name, name) == 0)
            return;
    }
    const MethodBody* body = nullptr;
    for (const MethodBody& candidate : kBodies)
    {
        if (std::strcmp(candidate.className, klass->name) == 0 && std::strcmp(candidate.methodName, name) == 0)
            body = &candidate;
    }
    std::vector<const TorvicType*> parameters;
    if (body != nullptr)
    {
        for (const char* parameter : body->parameterClasses)
        {
            if (parameter != nullptr)
                parameters.push_back(CorlibType(parameter));
        }
    }
    TorvicClassBuilderBase(klass).AddMethod(name, CorlibType(body != nullptr ? body->returnClass : "Void"),
                                            std::move(parameters), false, kTorvicMethodPublic | kTorvicMethodStatic,
                                            body != nullptr ? body->invoker : ReturnNothing, nullptr, -1);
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
