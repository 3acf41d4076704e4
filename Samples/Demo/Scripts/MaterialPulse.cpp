/*
 * Two scripts that work from frame time. One takes its renderer's material in Awake, then from
 * Start runs a coroutine that writes a sampled curve value into it; the other adds a text
 * component to its own object in Awake and rewrites that text in Update. The coroutine keeps its
 * place on the curve in the script's curveTime, so two pulses running on one script would share
 * it. Awake has to come first in both, as it sets the pointers the later steps use.
 */
#include "Samples/Demo/Scripts/MaterialPulse.h"

#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/DemoScripts.h"
#include "Samples/Demo/Scripts/TextScriptRoutines.h"
#include "Samples/Demo/Scripts/TextScriptSupport.h"

#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/Quillo/QLR_ShaderProperties.h"

#include <cmath>

namespace Managed::Demo
{
namespace
{
struct PulseRoutine : TextScriptRoutine
{
    MaterialPulse* owner;

    bool MoveNext()
    {
        if (state < 0)
            return false;
        // Just the first step draws a starting point; later steps resume with state 1, passed to
        // Yield below, and carry on from the stored time.
        if (state == 0)
            owner->curveTime = VorunEngine::Random::Range(0.0f, 1.0f);
        const float value = VorunEngine::AR::NotNull(owner->pulseCurve)->Evaluate(owner->curveTime);
        VorunEngine::AR::NotNull(owner->material)->SetFloat(Quillo::QLR_ShaderProperties::FaceDilateId, value);
        // The time advances after the value is written, so the first frame shows the starting
        // point itself. With a frame of 0.5 s and a draw of 0.2, the curve time grows by 0.1.
        owner->curveTime += VorunEngine::Time::get_deltaTime() * VorunEngine::Random::Range(0.2f, 0.3f);
        auto* wait = reinterpret_cast<VorunEngine::WaitForEndOfFrame*>(
            torvic_object_new(TorvicClassOf<VorunEngine::WaitForEndOfFrame>()));
        if (wait == nullptr)
            TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
        wait->Construct();
        return Yield(1, wait);
    }
};
} // namespace

void MaterialPulse::Awake()
{
    targetRenderer = GetComponent<VorunEngine::Renderer>();
    material = VorunEngine::AR::NotNull(targetRenderer)->get_material();
}

void MaterialPulse::Start() { StartCoroutine(Pulse()); }

System::Collections::IEnumerator* MaterialPulse::Pulse()
{
    return reinterpret_cast<System::Collections::IEnumerator*>(NewTextScriptRoutine<PulseRoutine>(this));
}

void RunningTimeText::Awake()
{
    text = get_gameObject()->AddComponent<Quillo::QLR_WorldText>();
    text->set_autoSizeContainer(true);
    text->set_fontSize(48.0f);
    text->set_alignment(514);
    text->set_wordWrapping(false);
}

void RunningTimeText::Update()
{
    // The text is written before the frame time is added, so the first update shows 0.0. Only the
    // shown value wraps: an elapsed time of 1000 displays as 0.0 while the field keeps counting.
    text->AssignFormattedText(AppText(kFormat), std::fmod(elapsed, 1000.0f));
    elapsed += VorunEngine::Time::get_deltaTime();
}

TORVIC_CLASS(kDemoScriptAssembly, MaterialPulse, VorunEngine::MonoBehaviour, "Demo", "MaterialPulse", kTorvicTypePublic)
{
    Field("targetRenderer", &MaterialPulse::targetRenderer, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("material", &MaterialPulse::material, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("pulseCurve", &MaterialPulse::pulseCurve);
    Field("curveTime", &MaterialPulse::curveTime, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&MaterialPulse::Awake>("Awake", kTorvicMethodPrivate);
    Method<&MaterialPulse::Start>("Start", kTorvicMethodPrivate);
    Method<&MaterialPulse::Pulse>("Pulse", kTorvicMethodPrivate);
}

TORVIC_CLASS(kDemoScriptAssembly, PulseRoutine, System::Object, "", "<Pulse>d__5",
             kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    NestedIn<MaterialPulse>();
    DescribeTextScriptRoutine(*this);
}

TORVIC_CLASS(kDemoScriptAssembly, RunningTimeText, VorunEngine::MonoBehaviour, "Demo", "RunningTimeText",
             kTorvicTypePublic)
{
    Field("text", &RunningTimeText::text, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("elapsed", &RunningTimeText::elapsed, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&RunningTimeText::Awake>("Awake", kTorvicMethodPrivate);
    Method<&RunningTimeText::Update>("Update", kTorvicMethodPrivate);
}
} // namespace Managed::Demo
