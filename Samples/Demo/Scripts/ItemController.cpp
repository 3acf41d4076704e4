/*
 * Looks up the focus controller once in Start and keeps the pointer for the screen's later use,
 * then describes the class to the managed runtime with Open and Close entered as virtual, so
 * derived screens can override them.
 */
#include "Samples/Demo/Scripts/ItemController.h"

#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Samples/Demo/Scripts/DemoScripts.h"
#include "Samples/Demo/Scripts/PanelFocusController.h"

namespace Managed::Demo
{
void ItemController::Start() { focusController = PanelFocusController::get_Instance(); }

TORVIC_CLASS(kDemoScriptAssembly, ItemController, VorunEngine::MonoBehaviour, "Demo", "ItemController",
             kTorvicTypePublic)
{
    using T = ItemController;
    Field("focusController", &T::focusController, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&T::Start>("Start", kTorvicMethodPrivate);
    Virtual<&T::Open>("Open");
    Virtual<&T::Close>("Close");
}
} // namespace Managed::Demo
