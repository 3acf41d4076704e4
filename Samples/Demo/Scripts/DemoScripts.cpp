#include "Samples/Demo/Scripts/DemoScripts.h"

#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/ConsoleOutput.h"
#include "Runtime/Utilities/FormatString.h"

#include <atomic>
#include <string>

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

// The managed VorunEngine.Touch.
struct TouchRecord
{
    int32_t fingerId;
    float position[2];
    float rawPosition[2];
    float positionDelta[2];
    float timeDelta;
    int32_t tapCount;
    int32_t phase;
    int32_t type;
    float pressure;
    float maximumPossiblePressure;
    float radius;
    float radiusVariance;
    float altitudeAngle;
    float azimuthAngle;
};
static_assert(sizeof(TouchRecord) == 68);

// Reads the input through the engine's calls, as the script's C# would.
struct TouchLogger : Managed::System::Object
{
    void* m_CachedPtr;

    static int32_t TouchCount()
    {
        static std::atomic<int32_t (*)()> slot;
        return TorvicInternalCall(slot, "VorunEngine.Input::get_touchCount()")();
    }
    static void GetTouch(int32_t index, TouchRecord& touch)
    {
        static std::atomic<void (*)(int32_t, TouchRecord*)> slot;
        TorvicInternalCall(slot, "VorunEngine.Input::INTERNAL_CALL_GetTouch(System.Int32,VorunEngine.Touch&)")(index,
                                                                                                               &touch);
    }
    static bool GetMouseButton(int32_t button)
    {
        static std::atomic<bool (*)(int32_t)> slot;
        return TorvicInternalCall(slot, "VorunEngine.Input::GetMouseButton(System.Int32)")(button);
    }
    static void GetMousePosition(float (&position)[3])
    {
        static std::atomic<void (*)(float*)> slot;
        TorvicInternalCall(slot, "VorunEngine.Input::INTERNAL_get_mousePosition(VorunEngine.Vector3&)")(position);
    }

    void Update()
    {
        static const char kPhases[] = "BMSEC";
        std::string line = "TouchLogger:";
        const int32_t count = TouchCount();
        for (int32_t i = 0; i < count; ++i)
        {
            TouchRecord touch;
            GetTouch(i, touch);
            const char phase = touch.phase >= 0 && touch.phase <= 4 ? kPhases[touch.phase] : '?';
            line += FormatString(" %d%c(%g,%g d%g,%g)", touch.fingerId, phase, touch.position[0], touch.position[1],
                                 touch.positionDelta[0], touch.positionDelta[1])
                        .c_str();
        }
        float mouse[3];
        GetMousePosition(mouse);
        line += FormatString(" mouse %d%d at %g,%g", GetMouseButton(0) ? 1 : 0, GetMouseButton(1) ? 1 : 0, mouse[0],
                             mouse[1])
                    .c_str();
        PrintToConsole("%s\n", line.c_str());
    }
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

    ScriptingClassPtr touchLogger = torvic_class_define(image, "Demo", "TouchLogger", monoBehaviour, kTorvicTypePublic);
    TorvicClassBuilder<TouchLogger> touchBuilder(touchLogger);
    touchBuilder.Method<&TouchLogger::Update>("Update");
    touchLogger->instanceSize = static_cast<int32_t>(sizeof(TouchLogger));
}
