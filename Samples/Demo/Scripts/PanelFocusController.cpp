/*
 * Drives the screens by calling the panels and switching UI objects, while selectedIndex and
 * currentItem record where the user is. ResetToStart clears both, EnterModelView goes on only
 * while selectedIndex is -1, and OpenItem and CloseItem form a pair around currentItem.
 * SelectIndex and BackToModel work in two steps, the second one handed to After as a delegate on
 * this object. References to panels and objects pass through NotNull before use, so an unassigned
 * one raises a null reference at that step, with the earlier steps already done.
 */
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
#include "Samples/Demo/Scripts/ItemController.h"
#include "Samples/Demo/Scripts/PlaneDetectionWatcher.h"
#include "Samples/Demo/Scripts/ScanGuidePanel.h"
#include "Samples/Demo/Scripts/StagedVariantPanel.h"
#include "Samples/Demo/Scripts/StaggeredOptionGroup.h"
#include "Samples/Demo/Scripts/SurfacePlacer.h"
#include "Samples/Demo/Scripts/TimerService.h"
#include "Samples/Demo/Scripts/WebViewPanel.h"

namespace Managed::Demo
{
using VorunEngine::AR::HandlerOn;
using VorunEngine::AR::NotNull;
using VorunEngine::AR::ScriptText;

namespace
{
constexpr char kHiddenTag[] = "HideInModelView";

// Debug::Log takes an object, so the literal is first made into a managed string and then cast.
void LogFocus(const char* text) { VorunEngine::Debug::Log(reinterpret_cast<System::Object*>(ScriptText(text))); }
} // namespace

void PanelFocusController::add_changed(System::Action* value) { VorunEngine::CombineIntoDelegateField(changed, value); }
void PanelFocusController::remove_changed(System::Action* value)
{
    VorunEngine::RemoveFromDelegateField(changed, value);
}

void PanelFocusController::RaiseChanged()
{
    // The local copy makes the null test and the call use the same delegate. With no subscriber
    // the field is null and nothing is raised.
    if (System::Action* handlers = changed; handlers != nullptr)
        System::TorvicInvokeDelegate(handlers);
}

void PanelFocusController::ResetToStart()
{
    NotNull(stagedPanel)->Hide();
    stagedPanel->HideSecondary(0.0f);
    NotNull(staggeredGroup)->HideAll();
    // Forgetting the item means CloseItem needs another OpenItem first; -1 on the next line is the
    // "nothing selected" value that EnterModelView tests for.
    currentItem = nullptr;
    selectedIndex = -1;
    NotNull(startPanel)->Begin();
}

void PanelFocusController::EnterModelView()
{
    LogFocus("PanelFocusController: entering the model view");
    // Any selected index, 0 included, ends the call here, after the log line but before any UI
    // changes.
    if (selectedIndex != -1)
        return;
    NotNull(startUi)->SetActive(false);
    NotNull(modelViewUi)->SetActive(true);
    OrientModel();
    NotNull(stagedPanel)->Show();
    HideTaggedRenderers();
}

// The index must lie within items and the entry must not be null. currentItem is stored before
// Open runs, since CloseItem later closes whatever is stored here; selectedIndex is not touched.
void PanelFocusController::OpenItem(int32_t index)
{
    NotNull(stagedPanel)->HideSecondary(0.0f);
    currentItem = TorvicArrayAt(NotNull(items), index);
    TorvicCallVirtual<&ItemController::Open>(NotNull(currentItem));
    // The placer's active flag stays off while the item is open; CloseItem turns it on again.
    NotNull(NotNull(planeWatcher)->placer)->active = false;
    NotNull(modelViewUi)->SetActive(false);
}

// Undoes OpenItem: shows the secondary panel and the model view UI again and reactivates the
// placer. Called before any OpenItem, or after ResetToStart, it raises a null reference on its
// first line.
void PanelFocusController::CloseItem()
{
    TorvicCallVirtual<&ItemController::Close>(NotNull(currentItem));
    NotNull(stagedPanel)->ShowSecondary(0.0f);
    NotNull(modelViewUi)->SetActive(true);
    NotNull(NotNull(planeWatcher)->placer)->active = true;
}

void PanelFocusController::SelectIndex(int32_t index)
{
    // Stored at once, not after the delay, so EnterModelView is already blocked while the staged
    // panel hides. SelectIndex(2) sets 2 and hides now, and ShowDetails follows a second later.
    selectedIndex = index;
    NotNull(stagedPanel)->Hide();
    After(1.0f, HandlerOn<System::Action, &PanelFocusController::ShowDetails>(this));
}

void PanelFocusController::BackToModel()
{
    NotNull(staggeredGroup)->HideAll();
    NotNull(stagedPanel)->HideSecondary(0.0f);
    After(1.0f, HandlerOn<System::Action, &PanelFocusController::ShowStagedPanel>(this));
}

void PanelFocusController::ShowDetails()
{
    NotNull(staggeredGroup)->Reveal();
    NotNull(stagedPanel)->ShowSecondary(0.0f);
}

void PanelFocusController::ShowStagedPanel() { NotNull(stagedPanel)->Show(); }

void PanelFocusController::OpenWebPanel() { NotNull(webPanel)->Open(); }

// Works in three steps: look at the camera, keep only the yaw, then turn half round. If LookAt
// gives local angles of (20, 130, 0), the model ends at a yaw of 310 with no pitch or roll.
void PanelFocusController::OrientModel()
{
    LogFocus("PanelFocusController: turning the model to the viewer");
    VorunEngine::Transform* model = NotNull(modelRoot);
    model->LookAt(NotNull(NotNull(VorunEngine::Camera::get_main())->get_transform()));
    const VorunEngine::Vector3 angles = model->get_localEulerAngles();
    // Without this the model would lean toward a camera held above or below it.
    model->set_localEulerAngles(VorunEngine::Vector3{0.0f, angles.y, 0.0f});
    // LookAt points the forward axis at the camera; the half turn points the model's back axis
    // there instead.
    model->Rotate(0.0f, 180.0f, 0.0f);
}

// Looks the tag up anew on each call, so objects tagged since the last call are included. Only the
// renderer is switched, not the object itself.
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
    // Flags for the get_, add_ and remove_ methods, marking them as property or event accessors
    // rather than ordinary methods.
    constexpr uint16_t kAccessor = kTorvicMethodPublic | kTorvicMethodSpecialName;
    StaticField("Instance", &T::Instance, kTorvicFieldPrivate);
    Field("changed", &T::changed, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("stagedPanel", &T::stagedPanel);
    Field("startPanel", &T::startPanel);
    Field("staggeredGroup", &T::staggeredGroup);
    Field("items", &T::items);
    Field("modelViewUi", &T::modelViewUi);
    Field("modelRoot", &T::modelRoot);
    Field("planeWatcher", &T::planeWatcher);
    Field("webPanel", &T::webPanel);
    Field("startUi", &T::startUi);
    Field("currentItem", &T::currentItem, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("selectedIndex", &T::selectedIndex, kTorvicFieldPrivate);
    Method<&T::get_Instance>("get_Instance", kAccessor);
    Method<&T::add_changed>("add_changed", kAccessor);
    Method<&T::remove_changed>("remove_changed", kAccessor);
    Method<&T::RaiseChanged>("RaiseChanged");
    Method<&T::NotifyChanged>("NotifyChanged");
    Method<&T::ResetToStart>("ResetToStart");
    Method<&T::EnterModelView>("EnterModelView");
    Method<&T::OrientModel>("OrientModel");
    Method<&T::OpenItem>("OpenItem");
    Method<&T::CloseItem>("CloseItem");
    Method<&T::SelectIndex>("SelectIndex");
    Method<&T::BackToModel>("BackToModel");
    Method<&T::ShowDetails>("ShowDetails");
    Method<&T::ShowStagedPanel>("ShowStagedPanel");
    Method<&T::OpenWebPanel>("OpenWebPanel");
    Method<&T::HideTaggedRenderers>("HideTaggedRenderers");
    Method<&T::ShowTaggedRenderers>("ShowTaggedRenderers");
    Method<&T::Awake>("Awake", kTorvicMethodPrivate);
    Method<&T::Update>("Update", kTorvicMethodPrivate);
}
} // namespace Managed::Demo
