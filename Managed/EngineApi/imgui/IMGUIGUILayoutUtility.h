#pragma once
// VorunEngine.GUILayoutUtility: automatic layout's trees, one per object and one per window. In
// the Layout event the controls add entries to the open group of the current tree; the pass then
// places the tree, and the events that follow fetch the placed rectangles in the same order.
// Main thread.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/imgui/IMGUIGUILayoutEntry.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/ClassLibrary/CorlibStack.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct GUIContent;
struct GUILayoutGroup;
struct GUIStyle;

// The tree of one object or window: its top group, the open groups and the windows' groups.
struct LayoutRecord : System::Object
{
    GUILayoutGroup* root;
    System::Collections::Generic::Stack<GUILayoutGroup*>* groupStack;
    GUILayoutGroup* windowGroup;

    static LayoutRecord* New();
    // A new root pushed on a new stack, and a new window group.
    void Construct();
};

struct GUILayoutUtility : System::Object
{
    using Records = System::Collections::Generic::Dictionary<int32_t, LayoutRecord*>;

    static inline Records* layoutsById = nullptr;
    static inline Records* windowsById = nullptr;
    // The working record: its fields are those of the selected record, its root the open group.
    static inline LayoutRecord* currentLayout = nullptr;
    static inline Rect placeholderRect{0.0f, 0.0f, 1.0f, 1.0f};
    static inline GUIStyle* spacerStyle = nullptr;

    static void InitializeStatics();
    // What C# runs before the first use of the class's statics.
    static void EnsureInitialized();
    // Finds or makes the record of id among the windows' (isWindow) or the objects' records and
    // makes it current.
    static LayoutRecord* SelectIDList(int32_t id, bool isWindow);
    // Starts the pass of an object: a Layout event starts a new tree, others reuse the last one.
    static void Begin(int32_t instanceId);
    static void BeginWindow(int32_t windowId, GUIStyle* style, TorvicArrayOf<GUILayoutOption*>* options);
    // Places the current tree on the screen within the root's limits, then the windows' groups.
    static void Layout();
    // The same without the root's limits; an error when there is no tree.
    static void LayoutUnclamped();
    // A group of layoutType (GUILayoutGroup or derived) becomes the open group.
    static GUILayoutGroup* BeginLayoutGroup(GUIStyle* style, TorvicArrayOf<GUILayoutOption*>* options,
                                            System::Type* layoutType);
    // An error when no group is open; closing the last one leaves a fresh empty root.
    static void EndLayoutGroup();
    // Layout: records an entry sized for the content and gives the placeholder; Used: the
    // placeholder; otherwise the placed rectangle of the next entry.
    static Rect GetRect(GUIContent* content, GUIStyle* style, TorvicArrayOf<GUILayoutOption*>* options);
    // Made on first use; never stretches across.
    static GUIStyle* get_spacerStyle();
    static Rect Internal_GetWindowRect(int32_t windowId);
    static void Internal_MoveWindow(int32_t windowId, Rect r);
    static void INTERNAL_CALL_Internal_GetWindowRect(int32_t windowId, Rect& value);
    static void INTERNAL_CALL_Internal_MoveWindow(int32_t windowId, Rect& r);
};
} // namespace Managed::VorunEngine
