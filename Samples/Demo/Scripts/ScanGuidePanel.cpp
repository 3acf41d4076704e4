#include "Samples/Demo/Scripts/ScanGuidePanel.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/AppNames.h"
#include "Samples/Demo/Scripts/DemoScripts.h"
#include "Samples/Demo/Scripts/PanelFocusController.h"
#include "Samples/Demo/Scripts/PlaneDetectionWatcher.h"
#include "Samples/Demo/Scripts/SurfacePlacer.h"
#include "Samples/Demo/Scripts/TimerService.h"
#include "Samples/Demo/Scripts/UiPresetAnimator.h"

namespace Managed::Demo
{
using VorunEngine::AR::HandlerOn;
using VorunEngine::AR::NotNull;
using VorunEngine::AR::ScriptText;

namespace
{
void LogScanGuide(const char* text) { VorunEngine::Debug::Log(reinterpret_cast<System::Object*>(ScriptText(text))); }
} // namespace

void ScanGuidePanel::Construct() { fadeTime = 0.5f; }

void ScanGuidePanel::Awake()
{
    instance = this;
    get_gameObject()->SetActive(false);
}

void ScanGuidePanel::Play(UiPresetAnimator* hint, const char* preset, float delay)
{
    PlayPresetOn(hint, preset, fadeTime, delay);
}

void ScanGuidePanel::Begin()
{
    get_gameObject()->SetActive(true);
    NotNull(NotNull(watcher)->placer)->active = true;
    VorunEngine::Debug::Log(reinterpret_cast<System::Object*>(scanHint));
    Play(scanHint, kShowPreset, 0.0f);
    NotNull(placeButton)->SetActive(false);
    watcher->add_PlanesFound(HandlerOn<System::Action, &ScanGuidePanel::OnPlanesFound>(this));
    watcher->add_PlanesLost(HandlerOn<System::Action, &ScanGuidePanel::OnPlanesLost>(this));
}

void ScanGuidePanel::StopListening()
{
    NotNull(watcher)->remove_PlanesFound(HandlerOn<System::Action, &ScanGuidePanel::OnPlanesFound>(this));
    watcher->remove_PlanesLost(HandlerOn<System::Action, &ScanGuidePanel::OnPlanesLost>(this));
}

void ScanGuidePanel::OnPlanesFound()
{
    LogScanGuide("ScanGuidePanel: planes found");
    Play(scanHint, kHidePreset, 0.0f);
    Play(placeHint, kShowPreset, fadeTime);
    NotNull(placer)->placementEnabled = true;
    NotNull(placeButton)->SetActive(true);
}

void ScanGuidePanel::OnPlanesLost()
{
    LogScanGuide("ScanGuidePanel: planes lost");
    Play(scanHint, kShowPreset, 1.0f);
    Play(placeHint, kHidePreset, 0.0f);
    NotNull(placer)->placementEnabled = false;
    NotNull(placeButton)->SetActive(false);
}

void ScanGuidePanel::OnPlaceButton()
{
    LogScanGuide("ScanGuidePanel: placing the model");
    NotNull(placer)->PlaceAtScreenCentre();
    NotNull(placeButton)->SetActive(false);
    Conclude();
}

void ScanGuidePanel::Conclude()
{
    Play(placeHint, kHidePreset, 0.0f);
    Finish();
    placed = true;
    if (s_Nothing == nullptr)
    {
        s_Nothing = VorunEngine::AR::NewObject<System::Action>();
        s_Nothing->method = TorvicMethodOf<&ScanGuidePanel::Nothing>();
    }
    After(1.0f, s_Nothing);
}

void ScanGuidePanel::Finish()
{
    Play(scanHint, kHidePreset, 0.0f);
    Play(placeHint, kHidePreset, 0.0f);
    After(1.0f, HandlerOn<System::Action, &ScanGuidePanel::HidePanel>(this));
}

void ScanGuidePanel::HidePanel() { get_gameObject()->SetActive(false); }

void ScanGuidePanel::AdvanceFlow() { NotNull(PanelFocusController::get_Instance())->EnterModelView(); }

TORVIC_CLASS(kDemoScriptAssembly, ScanGuidePanel, VorunEngine::MonoBehaviour, "Demo", "ScanGuidePanel",
             kTorvicTypePublic)
{
    using T = ScanGuidePanel;
    StaticField("instance", &T::instance, kTorvicFieldPrivate);
    StaticField("s_Nothing", &T::s_Nothing, kTorvicFieldPrivate);
    Field("scanHint", &T::scanHint);
    Field("placeHint", &T::placeHint);
    Field("placeButton", &T::placeButton);
    Field("fadeTime", &T::fadeTime);
    Field("placed", &T::placed);
    Field("watcher", &T::watcher);
    Field("placer", &T::placer);
    Constructor<&T::Construct>();
    Method<&T::get_Instance>("get_Instance", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&T::Awake>("Awake", kTorvicMethodPrivate);
    Method<&T::Begin>("Begin");
    Method<&T::OnDisable>("OnDisable", kTorvicMethodPrivate);
    Method<&T::StopListening>("StopListening");
    Method<&T::OnPlanesFound>("OnPlanesFound");
    Method<&T::OnPlanesLost>("OnPlanesLost");
    Method<&T::OnPlaceButton>("OnPlaceButton");
    Method<&T::Conclude>("Conclude");
    Method<&T::Finish>("Finish");
    Method<&T::HidePanel>("HidePanel");
    Method<&T::AdvanceFlow>("AdvanceFlow");
    Method<&T::Nothing>("Nothing", kTorvicMethodPrivate);
}
} // namespace Managed::Demo
