#include "Managed/EngineApi/imgui/IMGUIGUILayoutUtility.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleScreen.h"
#include "Managed/EngineApi/imgui/IMGUIAssembly.h"
#include "Managed/EngineApi/imgui/IMGUIEvent.h"
#include "Managed/EngineApi/imgui/IMGUIGUIContent.h"
#include "Managed/EngineApi/imgui/IMGUIGUILayoutGroup.h"
#include "Managed/EngineApi/imgui/IMGUIGUILayoutSizers.h"
#include "Managed/EngineApi/imgui/IMGUIGUIStyle.h"
#include "Managed/EngineApi/imgui/IMGUIGUIUtility.h"
#include "Managed/EngineApi/imgui/IMGUINewObject.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <algorithm>
#include <atomic>
#include <string>

namespace Managed::VorunEngine
{
namespace
{
EventType CurrentEventType() { return Event::get_current()->get_type(); }

// A top-level group placed at its own position, within the limits it had before calculating.
void LayoutSingleGroup(GUILayoutGroup* g)
{
    const float keptMinWidth = g->minWidth;
    const float keptMaxWidth = g->maxWidth;
    g->VirtualCalcWidth();
    g->VirtualSetHorizontal(g->rect.x, LayoutClamp(g->maxWidth, keptMinWidth, keptMaxWidth));
    const float keptMinHeight = g->minHeight;
    const float keptMaxHeight = g->maxHeight;
    g->VirtualCalcHeight();
    g->VirtualSetVertical(g->rect.y, LayoutClamp(g->maxHeight, keptMinHeight, keptMaxHeight));
}

void LayoutWindowGroup(GUILayoutGroup* windowGroup)
{
    const int32_t count = windowGroup->entries->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        GUILayoutEntry* e = windowGroup->entries->get_Item(i);
        if (!torvic_class_is_subclass_of(e->klass, TorvicClassOf<GUILayoutGroup>(), false))
            TorvicThrow(TorvicClassOf<System::InvalidCastException>(), "Specified cast is not valid.");
        LayoutSingleGroup(reinterpret_cast<GUILayoutGroup*>(e));
    }
    windowGroup->ResetCursor();
}

// The root group placed from the top left corner at the given size.
void LayoutRoot(GUILayoutGroup* root, float width, float height)
{
    root->VirtualCalcWidth();
    root->VirtualSetHorizontal(0.0f, width);
    root->VirtualCalcHeight();
    root->VirtualSetVertical(0.0f, height);
}

GUILayoutGroup* CreateGroupOfType(System::Type* layoutType)
{
    TorvicClass* klass = layoutType != nullptr ? layoutType->_impl : nullptr;
    if (klass == nullptr || !torvic_class_is_subclass_of(klass, TorvicClassOf<GUILayoutGroup>(), false))
        TorvicThrow(TorvicClassOf<System::ArgumentException>(),
                    "A layout group must be a GUILayoutGroup or derived from it");
    return reinterpret_cast<GUILayoutGroup*>(System::Activator::CreateInstance(layoutType));
}

// The Layout event's new tree: the root alone on the stack and no windows yet.
void StartTree(LayoutRecord* record, GUILayoutGroup* root)
{
    LayoutRecord* current = GUILayoutUtility::currentLayout;
    current->root = record->root = root;
    current->groupStack->Clear();
    current->groupStack->Push(root);
    current->windowGroup = record->windowGroup = GUILayoutGroup::New();
}

// The tree the last Layout event built.
void ReuseTree(LayoutRecord* record)
{
    LayoutRecord* current = GUILayoutUtility::currentLayout;
    current->root = record->root;
    current->groupStack = record->groupStack;
    current->windowGroup = record->windowGroup;
}

void LogLayoutError(const char* text)
{
    Debug::LogError(
        reinterpret_cast<System::Object*>(torvic_string_new_utf8(text, std::char_traits<char>::length(text))));
}
} // namespace

LayoutRecord* LayoutRecord::New()
{
    auto* record = NewIMGUIObject<LayoutRecord>();
    record->Construct();
    return record;
}

void LayoutRecord::Construct()
{
    root = GUILayoutGroup::New();
    groupStack = System::Collections::Generic::Stack<GUILayoutGroup*>::New();
    windowGroup = GUILayoutGroup::New();
    groupStack->Push(root);
}

void GUILayoutUtility::InitializeStatics()
{
    layoutsById = Records::New();
    windowsById = Records::New();
    currentLayout = LayoutRecord::New();
    placeholderRect = Rect{0.0f, 0.0f, 1.0f, 1.0f};
}

void GUILayoutUtility::EnsureInitialized() { torvic_class_init(TorvicClassOf<GUILayoutUtility>()); }

LayoutRecord* GUILayoutUtility::SelectIDList(int32_t id, bool isWindow)
{
    EnsureInitialized();
    Records* records = isWindow ? windowsById : layoutsById;
    LayoutRecord* record = nullptr;
    if (!records->TryGetValue(id, record))
    {
        record = LayoutRecord::New();
        records->set_Item(id, record);
    }
    ReuseTree(record);
    return record;
}

void GUILayoutUtility::Begin(int32_t instanceId)
{
    LayoutRecord* record = SelectIDList(instanceId, false);
    if (CurrentEventType() == EventType::Layout)
        StartTree(record, GUILayoutGroup::New());
    else
        ReuseTree(record);
}

void GUILayoutUtility::BeginWindow(int32_t windowId, GUIStyle* style, TorvicArrayOf<GUILayoutOption*>* options)
{
    LayoutRecord* record = SelectIDList(windowId, true);
    if (CurrentEventType() == EventType::Layout)
    {
        GUILayoutGroup* root = GUILayoutGroup::New();
        if (style != nullptr)
            root->set_style(style);
        root->windowID = windowId;
        if (options != nullptr)
            root->VirtualApplyOptions(options);
        StartTree(record, root);
    }
    else
    {
        ReuseTree(record);
    }
}

void GUILayoutUtility::Layout()
{
    EnsureInitialized();
    GUILayoutGroup* root = currentLayout->root;
    if (root->windowID == -1)
    {
        const float pixelsPerPoint = GUIUtility::get_pixelsPerPoint();
        root->VirtualCalcWidth();
        root->VirtualSetHorizontal(0.0f,
                                   std::min(static_cast<float>(Screen::get_width()) / pixelsPerPoint, root->maxWidth));
        root->VirtualCalcHeight();
        root->VirtualSetVertical(0.0f,
                                 std::min(static_cast<float>(Screen::get_height()) / pixelsPerPoint, root->maxHeight));
    }
    else
    {
        LayoutSingleGroup(root);
    }
    LayoutWindowGroup(currentLayout->windowGroup);
}

void GUILayoutUtility::LayoutUnclamped()
{
    EnsureInitialized();
    GUILayoutGroup* root = currentLayout->root;
    if (root == nullptr)
    {
        LogLayoutError("GUILayout: there is no layout to lay out");
        return;
    }
    const float pixelsPerPoint = GUIUtility::get_pixelsPerPoint();
    LayoutRoot(root, static_cast<float>(Screen::get_width()) / pixelsPerPoint,
               static_cast<float>(Screen::get_height()) / pixelsPerPoint);
    LayoutWindowGroup(currentLayout->windowGroup);
}

GUILayoutGroup* GUILayoutUtility::BeginLayoutGroup(GUIStyle* style, TorvicArrayOf<GUILayoutOption*>* options,
                                                   System::Type* layoutType)
{
    EnsureInitialized();
    GUILayoutGroup* g = nullptr;
    const EventType type = CurrentEventType();
    if (type == EventType::Layout || type == EventType::Used)
    {
        g = CreateGroupOfType(layoutType);
        g->set_style(style);
        if (options != nullptr)
            g->VirtualApplyOptions(options);
        currentLayout->root->Add(g);
    }
    else
    {
        GUILayoutEntry* e = currentLayout->root->GetNext();
        if (!torvic_class_is_subclass_of(e->klass, TorvicClassOf<GUILayoutGroup>(), false))
        {
            const std::string message = "GUILayout: Mismatched LayoutGroup." +
                                        std::to_string(static_cast<int32_t>(Event::get_current()->get_type()));
            TorvicThrow(TorvicClassOf<System::ArgumentException>(), message.c_str());
        }
        g = reinterpret_cast<GUILayoutGroup*>(e);
        g->ResetCursor();
    }
    currentLayout->groupStack->Push(g);
    currentLayout->root = g;
    return g;
}

void GUILayoutUtility::EndLayoutGroup()
{
    EnsureInitialized();
    if (currentLayout->groupStack->get_Count() == 0)
    {
        LogLayoutError("GUILayout: more groups were closed than opened");
        return;
    }
    currentLayout->groupStack->Pop();
    currentLayout->root =
        currentLayout->groupStack->get_Count() > 0 ? currentLayout->groupStack->Peek() : GUILayoutGroup::New();
}

Rect GUILayoutUtility::GetRect(GUIContent* content, GUIStyle* style, TorvicArrayOf<GUILayoutOption*>* options)
{
    GUIUtility::CheckOnGUI();
    EnsureInitialized();
    const EventType type = CurrentEventType();
    if (type == EventType::Layout)
    {
        if (style == nullptr)
            TorvicRaiseNullReference();
        if (style->get_isHeightDependentOnWidth())
        {
            currentLayout->root->Add(GUIWordWrapSizer::New(style, content, options));
            return placeholderRect;
        }
        Vector2 constraints{0.0f, 0.0f};
        const int32_t count = options != nullptr ? TorvicArrayLength(options) : 0;
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutOption* option = TorvicArrayAt(options, i);
            if (option == nullptr)
                TorvicRaiseNullReference();
            if (option->type == static_cast<int32_t>(GUILayoutOptionType::maxWidth))
                constraints.x = option->FloatValue();
            else if (option->type == static_cast<int32_t>(GUILayoutOptionType::maxHeight))
                constraints.y = option->FloatValue();
        }
        const Vector2 size = style->CalcSizeWithConstraints(content, constraints);
        currentLayout->root->Add(GUILayoutEntry::New(size.x, size.x, size.y, size.y, style, options));
        return placeholderRect;
    }
    if (type == EventType::Used)
        return placeholderRect;
    return currentLayout->root->GetNext()->rect;
}

GUIStyle* GUILayoutUtility::get_spacerStyle()
{
    EnsureInitialized();
    if (spacerStyle == nullptr)
        spacerStyle = GUIStyle::New();
    spacerStyle->set_stretchWidth(false);
    return spacerStyle;
}

Rect GUILayoutUtility::Internal_GetWindowRect(int32_t windowId)
{
    Rect value{};
    INTERNAL_CALL_Internal_GetWindowRect(windowId, value);
    return value;
}

void GUILayoutUtility::Internal_MoveWindow(int32_t windowId, Rect r) { INTERNAL_CALL_Internal_MoveWindow(windowId, r); }

void GUILayoutUtility::INTERNAL_CALL_Internal_GetWindowRect(int32_t windowId, Rect& value)
{
    static std::atomic<void (*)(int32_t, Rect*)> slot;
    TorvicInternalCall(
        slot, "VorunEngine.GUILayoutUtility::INTERNAL_CALL_Internal_GetWindowRect(System.Int32,VorunEngine.Rect&)")(
        windowId, &value);
}

void GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow(int32_t windowId, Rect& r)
{
    static std::atomic<void (*)(int32_t, Rect*)> slot;
    TorvicInternalCall(
        slot, "VorunEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow(System.Int32,VorunEngine.Rect&)")(
        windowId, &r);
}

TORVIC_CLASS(kIMGUIAssembly, LayoutRecord, System::Object, "VorunEngine", "LayoutRecord",
             kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    NestedIn<GUILayoutUtility>();
    Field("root", &LayoutRecord::root, kIMGUIInternalField);
    Field("groupStack", &LayoutRecord::groupStack, kIMGUIInternalField);
    Field("windowGroup", &LayoutRecord::windowGroup, kIMGUIInternalField);
    Constructor<&LayoutRecord::Construct>();
}

TORVIC_CLASS(kIMGUIAssembly, GUILayoutUtility, System::Object, "VorunEngine", "GUILayoutUtility", kIMGUIClass)
{
    using T = GUILayoutUtility;
    StaticField("layoutsById", &T::layoutsById, kTorvicFieldPrivate);
    StaticField("windowsById", &T::windowsById, kTorvicFieldPrivate);
    StaticField("currentLayout", &T::currentLayout, kIMGUIInternalField);
    StaticField("placeholderRect", &T::placeholderRect, kIMGUIInternalField);
    StaticField("spacerStyle", &T::spacerStyle, kTorvicFieldPrivate);
    StaticConstructor<&T::InitializeStatics>();
    Method<&T::SelectIDList>("SelectIDList", kIMGUIInternal);
    Method<&T::Begin>("Begin", kIMGUIInternal);
    Method<&T::BeginWindow>("BeginWindow", kIMGUIInternal);
    Method<&T::Layout>("Layout", kIMGUIInternal);
    Method<&T::LayoutUnclamped>("LayoutUnclamped", kIMGUIInternal);
    Method<&T::BeginLayoutGroup>("BeginLayoutGroup", kIMGUIInternal);
    Method<&T::EndLayoutGroup>("EndLayoutGroup", kIMGUIInternal);
    Method<&T::GetRect>("GetRect", kIMGUIInternal);
    Method<&T::get_spacerStyle>("get_spacerStyle", kIMGUIInternal | kTorvicMethodSpecialName);
    Method<&T::Internal_GetWindowRect>("Internal_GetWindowRect", kTorvicMethodPrivate);
    Method<&T::Internal_MoveWindow>("Internal_MoveWindow", kTorvicMethodPrivate);
    Method<&T::INTERNAL_CALL_Internal_GetWindowRect>("INTERNAL_CALL_Internal_GetWindowRect", kTorvicMethodPrivate);
    Method<&T::INTERNAL_CALL_Internal_MoveWindow>("INTERNAL_CALL_Internal_MoveWindow", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine
