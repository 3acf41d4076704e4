/*
 * Spins a UI graphic by writing a rotation matrix into its material, once for each step of a
 * coroutine. Awake finds the graphic and keeps its material, Start returns a SpinRoutine bound to
 * the component, and each MoveNext of that routine calls Spin. Awake has to run before the first
 * step, because Spin needs the material. The angles come from the game time alone, so no rotation
 * is stored between steps.
 */
#include "Samples/Demo/Scripts/UiMaterialSpinner.h"

#include "Managed/EngineApi/core/CoreModuleQuaternionAndMatrix.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/UI/UIGraphic.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/DemoScripts.h"

namespace Managed::Demo
{
using VorunEngine::AR::NotNull;

namespace
{
constexpr char kSpinProperty[] = "_SpinMatrix";
} // namespace

// What the compiler makes of Start's `while (true) { Spin(); yield return null; }`.
struct SpinRoutine : System::Object
{
    int32_t state;
    System::Object* current;
    // Set by Start before the routine is handed out; MoveNext needs it on the first step.
    UiMaterialSpinner* owner;

    // Spins first and yields afterwards, so the first step already writes a matrix. The null yield
    // asks to be resumed on the next frame, and the constant true keeps the coroutine going.
    bool MoveNext()
    {
        NotNull(owner)->Spin();
        current = nullptr;
        state = 1;
        return true;
    }
    System::Object* get_Current() { return current; }
    void Reset() { TorvicThrow(TorvicClassOf<System::NotSupportedException>(), nullptr); }
    void Dispose() { state = -2; }
};

void UiMaterialSpinner::Awake()
{
    graphic = GetComponent<VorunEngine::UI::Graphic>();
    spinMaterial = NotNull(graphic)->get_material();
}

// Nothing spins yet at this point; the work begins when the returned routine is first stepped.
System::Collections::IEnumerator* UiMaterialSpinner::Start()
{
    auto* routine = VorunEngine::AR::NewObject<SpinRoutine>();
    routine->owner = this;
    return reinterpret_cast<System::Collections::IEnumerator*>(routine);
}

void UiMaterialSpinner::Spin()
{
    const float t = VorunEngine::Time::get_time();
    // The spin fields are speeds in degrees per second: with spinZ at 90, a time of 2 gives 180
    // degrees. The frame rate does not change the speed.
    const VorunEngine::Quaternion rotation = VorunEngine::Quaternion::Euler(t * spinX, t * spinY, t * spinZ);
    // No offset and unit scale, so the matrix is a pure rotation about the origin.
    const VorunEngine::Matrix4x4 matrix = VorunEngine::Matrix4x4::TRS({0, 0, 0}, rotation, {1, 1, 1});
    NotNull(spinMaterial)->SetMatrix(VorunEngine::AR::ScriptText(kSpinProperty), matrix);
}

TORVIC_CLASS(kDemoScriptAssembly, UiMaterialSpinner, VorunEngine::MonoBehaviour, "Demo", "UiMaterialSpinner",
             kTorvicTypePublic)
{
    using T = UiMaterialSpinner;
    Field("spinX", &T::spinX);
    Field("spinY", &T::spinY);
    Field("spinZ", &T::spinZ);
    // Awake looks up both references again, so neither is serialized.
    Field("graphic", &T::graphic, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("spinMaterial", &T::spinMaterial, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&T::Awake>("Awake", kTorvicMethodPrivate);
    Method<&T::Start>("Start", kTorvicMethodPrivate);
    Method<&T::Spin>("Spin", kTorvicMethodPrivate);
}

TORVIC_CLASS(kDemoScriptAssembly, SpinRoutine, System::Object, "", "<Start>d__6",
             kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    NestedIn<UiMaterialSpinner>();
    // Registering the interfaces is what lets callers step and dispose the routine through the
    // pointer that Start casts.
    Implements<System::Collections::IEnumerator>();
    Implements<System::IDisposable>();
    Field("<>1__state", &SpinRoutine::state, kTorvicFieldPrivate);
    Field("<>2__current", &SpinRoutine::current, kTorvicFieldPrivate);
    Field("<>4__this", &SpinRoutine::owner, kTorvicFieldPublic);
    Virtual<&SpinRoutine::MoveNext>("MoveNext");
    Virtual<&SpinRoutine::get_Current>("get_Current");
    Virtual<&SpinRoutine::Reset>("Reset");
    Virtual<&SpinRoutine::Dispose>("Dispose");
}
} // namespace Managed::Demo
