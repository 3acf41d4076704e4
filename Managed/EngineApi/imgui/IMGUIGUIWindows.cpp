// GUI.CallWindowDelegate and the window function's delegate type.
#include "Managed/EngineApi/imgui/IMGUIAssembly.h"
#include "Managed/EngineApi/imgui/IMGUIEvent.h"
#include "Managed/EngineApi/imgui/IMGUIGUI.h"
#include "Managed/EngineApi/imgui/IMGUIGUILayout.h"
#include "Managed/EngineApi/imgui/IMGUIGUILayoutUtility.h"
#include "Managed/EngineApi/imgui/IMGUIGUIStyle.h"
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine
{
// The third parameter is unnamed and ignored. The caller's skin is saved first, the window's skin
// covers only the window function and the closing layout step, and the saved one is put back last.
void GUI::CallWindowDelegate(WindowFunction* func, int32_t id, int32_t, GUISkin* skin, int32_t forceRect, float width,
                             float height, GUIStyle* style)
{
    GUILayoutUtility::SelectIDList(id, true);
    GUISkin* previous = get_skin();
    if (Event::get_current()->get_type() == EventType::Layout)
    {
        TorvicArrayOf<GUILayoutOption*>* options = nullptr;
        // For a Layout event a non-zero forceRect pins the window's group to width and height
        // through two options; zero passes an empty array, so no size is forced. Other event types
        // open the group with the none style and no options.
        if (forceRect != 0)
        {
            options = System::Collections::Generic::TorvicNewArrayOf<GUILayoutOption*>(2);
            TorvicArrayAt(options, 0) = GUILayout::Width(width);
            TorvicArrayAt(options, 1) = GUILayout::Height(height);
        }
        else
            options = System::Collections::Generic::TorvicNewArrayOf<GUILayoutOption*>(0);
        GUILayoutUtility::BeginWindow(id, style, options);
    }
    else
        GUILayoutUtility::BeginWindow(id, GUIStyle::get_none(),
                                      System::Collections::Generic::TorvicNewArrayOf<GUILayoutOption*>(0));
    set_skin(skin);
    if (func == nullptr)
        TorvicRaiseNullReference();
    System::TorvicInvokeDelegate(func, id);
    // The event type is read again here rather than kept from above, so the choice follows the
    // event as the window function left it.
    if (Event::get_current()->get_type() == EventType::Layout)
        GUILayoutUtility::Layout();
    set_skin(previous);
}

TORVIC_CLASS(kIMGUIAssembly, WindowFunction, System::MulticastDelegate, "", "WindowFunction",
             kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    NestedIn<GUI>();
}
} // namespace Managed::VorunEngine
