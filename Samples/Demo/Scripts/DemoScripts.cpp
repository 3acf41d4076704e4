#include "Samples/Demo/Scripts/DemoScripts.h"

#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/ConsoleOutput.h"

namespace
{
constexpr const char* kCoreModuleAssembly = "VorunEngine.CoreModule.dll";

const char* BoolText(bool value) { return value ? "True" : "False"; }

// The layout of a script behaviour: the engine's MonoBehaviour fields, none of its own.
struct LifecycleLogger : Managed::System::Object
{
    void* m_CachedPtr;

    void Start() { PrintToConsole("LifecycleLogger: Start\n"); }
    void OnApplicationFocus(bool focused)
    {
        PrintToConsole("LifecycleLogger: OnApplicationFocus(%s)\n", BoolText(focused));
    }
    void OnApplicationPause(bool paused)
    {
        PrintToConsole("LifecycleLogger: OnApplicationPause(%s)\n", BoolText(paused));
    }
    void OnApplicationQuit() { PrintToConsole("LifecycleLogger: OnApplicationQuit\n"); }
};
} // namespace

void DefineDemoScriptClasses()
{
    ScriptingImagePtr image = torvic_image_create(kDemoScriptAssembly);
    if (ScriptingClassFromName(image, "Demo", "LifecycleLogger") != nullptr)
        return;
    ScriptingClassPtr monoBehaviour =
        torvic_class_from_name(torvic_image_loaded(kCoreModuleAssembly), "VorunEngine", "MonoBehaviour");
    ScriptingClassPtr klass = torvic_class_define(image, "Demo", "LifecycleLogger", monoBehaviour, kTorvicTypePublic);
    TorvicClassBuilder<LifecycleLogger> builder(klass);
    builder.Method<&LifecycleLogger::Start>("Start");
    builder.Method<&LifecycleLogger::OnApplicationFocus>("OnApplicationFocus");
    builder.Method<&LifecycleLogger::OnApplicationPause>("OnApplicationPause");
    builder.Method<&LifecycleLogger::OnApplicationQuit>("OnApplicationQuit");
    klass->instanceSize = static_cast<int32_t>(sizeof(LifecycleLogger));
}
