#include "Samples/Demo/Scripts/PanelFocusController.h"

#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleDelegateField.h"
#include "Managed/EngineApi/core/CoreModuleRenderers.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/DemoScripts.h"
#include "Samples/Demo/Scripts/PlaneDetectionWatcher.h"
#include "Samples/Demo/Scripts/ScanGuidePanel.h"

namespace Managed::Demo
{
using VorunEngine::AR::NotNull;
using VorunEngine::AR::ScriptText;

namespace
{
constexpr char kHiddenTag[] = "HideInModelView";

void Log(const char* text) { VorunEngine::Debug::Log(reinterpret_cast<System::Object*>(ScriptText(text))); }
} // namespace

void PanelFocusController::add_changed(System::Action* value) { VorunEngine::CombineIntoDelegateField(changed, value); }
void PanelFocusController::remove_changed(System::Action* value)
{
    VorunEngine::RemoveFromDelegateField(changed, value);
}

void PanelFocusController::RaiseChanged()
{
    if (System::Action* handlers = changed; handlers != nullptr)
        System::TorvicInvokeDelegate(handlers);
}

void PanelFocusController::ResetToStart()
{
    selectedIndex = -1;
    NotNull(startPanel)->Begin();
}

void PanelFocusController::EnterModelView()
{
    Log("PanelFocusController: entering the model view");
    if (selectedIndex != -1)
        return;
    NotNull(startUi)->SetActive(false);
    NotNull(modelViewUi)->SetActive(true);
    OrientModel();
    HideTaggedRenderers();
}

void PanelFocusController::OrientModel()
{
    Log("PanelFocusController: turning the model to the viewer");
    VorunEngine::Transform* model = NotNull(modelRoot);
    model->LookAt(NotNull(NotNull(VorunEngine::Camera::get_main())->get_transform()));
    const VorunEngine::Vector3 angles = model->get_localEulerAngles();
    model->set_localEulerAngles(VorunEngine::Vector3{0.0f, angles.y, 0.0f});
    model->Rotate(0.0f, 180.0f, 0.0f);
}

void PanelFocusController::SetTaggedRenderers(bool enabled)
{
    TorvicArrayOf<VorunEngine::GameObject*>* tagged =
        NotNull(VorunEngine::GameObject::FindGameObjectsWithTag(ScriptText(kHiddenTag)));
    for (int32_t i = 0; i < TorvicArrayLength(tagged); ++i)
        NotNull(NotNull(TorvicArrayAt(tagged, i))->GetComponent<VorunEngine::Renderer>())->set_enabled(enabled);
}

TORVIC_CLASS(kDemoScriptAssembly, PanelFocusController, VorunEngine::MonoBehaviour, "Demo", "PanelFocusController",
             kTorvicTypePublic)
{
    using T = PanelFocusController;
    constexpr uint16_t kAccessor = kTorvicMethodPublic | kTorvicMethodSpecialName;
    StaticField("Instance", &T::Instance, kTorvicFieldPrivate);
    Field("changed", &T::changed, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("startPanel", &T::startPanel);
    Field("modelViewUi", &T::modelViewUi);
    Field("modelRoot", &T::modelRoot);
    Field("planeWatcher", &T::planeWatcher);
    Field("startUi", &T::startUi);
    Field("selectedIndex", &T::selectedIndex, kTorvicFieldPrivate);
    Method<&T::get_Instance>("get_Instance", kAccessor);
    Method<&T::add_changed>("add_changed", kAccessor);
    Method<&T::remove_changed>("remove_changed", kAccessor);
    Method<&T::RaiseChanged>("RaiseChanged");
    Method<&T::ResetToStart>("ResetToStart");
    Method<&T::EnterModelView>("EnterModelView");
    Method<&T::OrientModel>("OrientModel");
    Method<&T::HideTaggedRenderers>("HideTaggedRenderers");
    Method<&T::ShowTaggedRenderers>("ShowTaggedRenderers");
    Method<&T::Awake>("Awake", kTorvicMethodPrivate);
    Method<&T::Update>("Update", kTorvicMethodPrivate);
}
} // namespace Managed::Demo
