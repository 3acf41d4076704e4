/*
 * Defines script classes at run time whose native methods append their names to one shared call
 * log. LoggingScriptClass binds the fields and methods of the C++ struct to the managed class, and
 * the instance helpers then view a behaviour's managed object as that struct.
 */
#include "Runtime/Mono/BehaviourTestScripts.h"

#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

using Managed::BehaviourTests::LoggingScript;

std::vector<std::string>& ScriptCalls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

void LoggingScript::Awake()
{
    // Recorded before the throw, so a failing Awake still shows in the log.
    Record("Awake");
    if (s_ThrowInAwake)
        TorvicThrow(TorvicClassOf<System::InvalidOperationException>(), "awake failed");
}

void LoggingScript::Record(const std::string& call)
{
    // With the label "a", Update is logged as "Update a"; a null or empty label leaves plain
    // "Update".
    const EngineString text = label != nullptr ? ScriptingStringToCore(label) : EngineString();
    ScriptCalls().push_back(text.empty() ? call : call + " " + text.c_str());
}

ScriptingClassPtr LoggingScriptClass(const char* name)
{
    ScriptingImagePtr image = torvic_image_create(kBehaviourTestAssembly);
    // A class already defined under this name is returned, so repeated calls do not define it
    // twice.
    if (ScriptingClassPtr existing = ScriptingClassFromName(image, kBehaviourTestNamespace, name))
        return existing;
    ScriptingClassPtr klass = torvic_class_define(image, kBehaviourTestNamespace, name,
                                                  GetCoreScriptingClasses()->MonoBehaviour, kTorvicTypePublic);
    TorvicClassBuilder<LoggingScript> builder(klass);
    builder.Field("health", &LoggingScript::health);
    builder.Field("speed", &LoggingScript::speed);
    builder.Field("label", &LoggingScript::label);
    builder.Constructor<&LoggingScript::Construct>();
    builder.Method<&LoggingScript::Awake>("Awake");
    builder.Method<&LoggingScript::OnEnable>("OnEnable");
    builder.Method<&LoggingScript::Start>("Start");
    builder.Method<&LoggingScript::Update>("Update");
    builder.Method<&LoggingScript::LateUpdate>("LateUpdate");
    builder.Method<&LoggingScript::OnRenderObject>("OnRenderObject");
    builder.Method<&LoggingScript::OnDisable>("OnDisable");
    builder.Method<&LoggingScript::OnDestroy>("OnDestroy");
    builder.Method<&LoggingScript::Receive>("Receive");
    builder.Method<&LoggingScript::Tick>("Tick");
    // Instances must have room for the whole struct, since ScriptInstance casts the object to it.
    klass->instanceSize = static_cast<int32_t>(sizeof(LoggingScript));
    return klass;
}

// Valid only for a behaviour that has an instance of a class made by LoggingScriptClass; the cast
// checks neither.
LoggingScript& ScriptInstance(const MonoBehaviour& behaviour)
{
    return *reinterpret_cast<LoggingScript*>(behaviour.GetInstance());
}

void SetScriptLabel(const MonoBehaviour& behaviour, const char* label)
{
    ScriptInstance(behaviour).label = reinterpret_cast<TorvicString*>(ScriptingStringNew(label));
}
