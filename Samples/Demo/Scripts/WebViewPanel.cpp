/*
 * Binds a native web view to a component and puts a fading panel and a toggle button on top of it.
 * The native view is made by the first call that needs it, and later calls reuse the same pointer
 * until the component is destroyed. A show with a completion hands the native side a function
 * pointer and a handle number; OnShown turns that number back into the component and runs the
 * completion. The handle is freed by whichever comes first: the callback, a refused show, hiding
 * or destruction. The panel reaches the view through its game object, whose activation shows and
 * hides it.
 */
#include "Samples/Demo/Scripts/WebViewPanel.h"

#include "Managed/EngineApi/core/CoreModuleApplication.h"
#include "Managed/EngineApi/core/CoreModuleScreen.h"
#include "Managed/EngineApi/imgui/IMGUIGUI.h"
#include "Managed/EngineApi/ui/UIModuleCanvasGroup.h"
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"
#include "Platform/Torvic/ClassLibrary/CorlibInteropServices.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/AppNames.h"
#include "Samples/Demo/Scripts/DemoScripts.h"
#include "Samples/Demo/Scripts/UiPresetAnimator.h"

#include <atomic>
#include <string>
#include <type_traits>

namespace Managed::Demo
{
using System::Runtime::InteropServices::Marshal;
using VorunEngine::AR::NewObject;
using VorunEngine::AR::NotNull;
using VorunEngine::AR::ScriptText;

namespace
{
// The web view bridge's exported functions, bound by name on first use.
void* NativeCreate()
{
    // The static slot keeps the binding from one call to the next. Its type supplies the signature
    // used for the export, so both must agree in arguments and result; the same holds for each
    // wrapper below.
    static std::atomic<std::add_pointer_t<void*()>> slot;
    return TorvicInternalCall(slot, "VorunWebViewCreate")();
}

void NativeDestroy(void* view)
{
    static std::atomic<std::add_pointer_t<void(void*)>> slot;
    TorvicInternalCall(slot, "VorunWebViewDestroy")(view);
}

void NativeSetFrame(void* view, float x, float y, float width, float height)
{
    static std::atomic<std::add_pointer_t<void(void*, float, float, float, float)>> slot;
    TorvicInternalCall(slot, "VorunWebViewSetFrame")(view, x, y, width, height);
}

void NativeLoadURL(void* view, TorvicString* url)
{
    static std::atomic<std::add_pointer_t<void(void*, const char*)>> slot;
    auto* native = TorvicInternalCall(slot, "VorunWebViewLoadURL");
    // StringToHGlobalAnsi gives its caller ownership of an unmanaged copy. It is freed right after
    // the call, so the pointer is good only while the native function runs.
    void* text = Marshal::StringToHGlobalAnsi(url);
    native(view, static_cast<const char*>(text));
    Marshal::FreeHGlobal(text);
}

int32_t NativeShow(void* view, int32_t fade, int32_t direction, float duration, void* completion, void* context)
{
    static std::atomic<std::add_pointer_t<int32_t(void*, int32_t, int32_t, float, void*, void*)>> slot;
    return TorvicInternalCall(slot, "VorunWebViewShow")(view, fade, direction, duration, completion, context);
}

void NativeSetVisible(void* view, int32_t visible)
{
    static std::atomic<std::add_pointer_t<void(void*, int32_t)>> slot;
    TorvicInternalCall(slot, "VorunWebViewSetVisible")(view, visible);
}

constexpr float kShowDuration = 0.4f;
} // namespace

void WebViewShown::Invoke(void* context) { System::TorvicInvokeDelegate(this, context); }

TorvicString* NativeWebView::LocalFileURL(TorvicString* name)
{
    const std::string url = "file://" + TorvicStringToUtf8(VorunEngine::Application::get_streamingAssetsPath()) + "/" +
                            TorvicStringToUtf8(name);
    return torvic_string_new_utf8(url.data(), url.size());
}

// If creation fails, NotNull raises and m_View stays null, so the next use tries again.
void* NativeWebView::View()
{
    if (m_View == nullptr)
        m_View = NativeCreate();
    return NotNull(m_View);
}

void NativeWebView::SetFrame(float x, float y, float width, float height)
{
    NativeSetFrame(View(), x, y, width, height);
}

void NativeWebView::LoadURL(TorvicString* url) { NativeLoadURL(View(), url); }

bool NativeWebView::Show(bool fade, int32_t direction, float duration, System::Action* completion)
{
    void* entry = nullptr;
    void* context = nullptr;
    // While a show is under way the view refuses another, so its completion would never run.
    if (completion != nullptr && m_ShownHandle == 0)
    {
        // One delegate serves every component, since the context tells them apart. The static
        // field also keeps it alive: a function pointer made from a delegate does not stop the
        // delegate from being collected.
        if (s_OnShown == nullptr)
        {
            auto* handler = NewObject<WebViewShown>();
            handler->method = TorvicMethodOf<&NativeWebView::OnShown>();
            handler->method_ptr = handler->method->directCall;
            s_OnShown = handler;
        }
        entry = Marshal::GetFunctionPointerForDelegate(s_OnShown);
        // Completion and handle are stored before the native call, because a show without a fade
        // may call back from inside it, and OnShown accepts only a handle that matches this field.
        m_ShownCompletion = completion;
        // The native side holds just a number, so the handle is what keeps this component
        // reachable until the show ends.
        m_ShownHandle = torvic_gchandle_new(this, false);
        context = reinterpret_cast<void*>(static_cast<uintptr_t>(m_ShownHandle));
    }
    // Entry and context stay null when no completion was given or an earlier show still owns the
    // handle. That is why a refusal drops the pending show only when context is set: otherwise it
    // would cancel the earlier show's completion.
    const bool shown = NativeShow(View(), fade ? 1 : 0, direction, duration, entry, context) != 0;
    // Already showing: the completion is never called.
    if (!shown && context != nullptr)
        TakeShown();
    // Shown while inactive: the view waits for the game object.
    if (!get_isActiveAndEnabled())
        Hide();
    // Reports whether the native view accepted the show, even if Hide has just put it out of sight
    // and dropped the completion.
    return shown;
}

void NativeWebView::OnShown(void* context)
{
    const auto handle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(context));
    auto* view = reinterpret_cast<NativeWebView*>(torvic_gchandle_get_target(handle));
    // A call for a show already dropped finds no target or a different handle, and does nothing.
    // TakeShown clears the state before the completion runs, so the completion may itself begin a
    // new show with its own completion.
    System::Action* completion = view != nullptr && view->m_ShownHandle == handle ? view->TakeShown() : nullptr;
    if (completion != nullptr)
        System::TorvicInvokeDelegate(completion);
}

void NativeWebView::Hide()
{
    // Uses the field and not View(), so hiding never creates a view; callers make sure that one
    // exists.
    NativeSetVisible(m_View, 0);
    TakeShown();
}

// Safe to repeat: a second call frees nothing and answers null. Hide and OnDestroy ignore the
// answer, which drops the completion without running it.
System::Action* NativeWebView::TakeShown()
{
    System::Action* completion = m_ShownCompletion;
    if (m_ShownHandle != 0)
        torvic_gchandle_free(m_ShownHandle);
    m_ShownHandle = 0;
    m_ShownCompletion = nullptr;
    return completion;
}

void NativeWebView::OnEnable()
{
    // Enabling or disabling a component that was never used makes no native view.
    if (m_View != nullptr)
        NativeSetVisible(m_View, 1);
}

void NativeWebView::OnDisable()
{
    if (m_View != nullptr)
        Hide();
}

void NativeWebView::OnDestroy()
{
    if (m_View != nullptr)
        NativeDestroy(m_View);
    // Cleared so that a later OnDisable does not reach the destroyed view.
    m_View = nullptr;
    TakeShown();
}

void WebViewPanel::Awake()
{
    canvasGroup = get_gameObject()->GetComponentInChildren<VorunEngine::CanvasGroup>();
    TorvicString* url = NativeWebView::LocalFileURL(ScriptText(kWebPanelPage));
    NativeWebView* view = NotNull(NotNull(webViewObject)->GetComponent<NativeWebView>());
    const auto width = static_cast<float>(VorunEngine::Screen::get_width());
    const auto height = static_cast<float>(VorunEngine::Screen::get_height());
    // Leaves 40 on both sides, 220 before the view and 30 after it: a 1024 by 768 screen gives a
    // width of 944 and a height of 518.
    view->SetFrame(40.0f, 220.0f, width - 80.0f, height - 250.0f);
    view->LoadURL(url);
    view->Show(false, 0, kShowDuration, nullptr);
}

void WebViewPanel::Start()
{
    // Needs the canvas group that Awake looked up.
    SetAlpha(0.0f);
    get_gameObject()->SetActive(false);
}

void WebViewPanel::Open()
{
    // Opacity is zeroed before activation, so the panel cannot appear at its old opacity before
    // the fade begins.
    SetAlpha(0.0f);
    get_gameObject()->SetActive(true);
    NotNull(webViewObject)->SetActive(true);
    // The ends are fractions here, as this class's SetAlpha passes its value on undivided.
    AnimateFloatEased(get_gameObject(), 0.0f, 1.0f, fadeTime, kAlphaStep);
}

void WebViewPanel::Close()
{
    // Deactivating the object reaches NativeWebView::OnDisable, which hides the native view. The
    // fade below works on the canvas group alone.
    NotNull(webViewObject)->SetActive(false);
    AnimateFloatEased(get_gameObject(), 1.0f, 0.0f, fadeTime, kAlphaStep, 0.0f, "Deactivate");
}

void WebViewPanel::SetAlpha(float a) { NotNull(canvasGroup)->set_alpha(a); }

void GuiToggleButton::SetState(bool on)
{
    NotNull(firstTarget)->SetActive(on);
    NotNull(secondTarget)->SetActive(!on);
}

void GuiToggleButton::OnGUI()
{
    VorunEngine::Rect rect;
    // Flush with the right edge: on a screen 1024 wide the button starts at 874.
    rect.Construct(static_cast<float>(VorunEngine::Screen::get_width()) - 150.0f, 0.0f, 150.0f, 100.0f);
    if (!VorunEngine::GUI::Button(rect, ScriptText(state == 0 ? kToggleFirstLabel : kToggleSecondLabel)))
        return;
    // State 0 means the first target is on. A press moves 0 to 1, which turns the first off and
    // the second on and changes the label; the next press goes back to 0. Until a press, neither
    // target is touched.
    state = (state + 1) % 2;
    SetState(state == 0);
}

TORVIC_CLASS(kDemoScriptAssembly, WebViewShown, System::MulticastDelegate, "Demo", "WebViewShown",
             kTorvicTypePublic | kTorvicTypeSealed)
{
    Method<&WebViewShown::Invoke>("Invoke", kTorvicMethodPublic | kTorvicMethodVirtual);
}

TORVIC_CLASS(kDemoScriptAssembly, NativeWebView, VorunEngine::MonoBehaviour, "Demo", "NativeWebView", kTorvicTypePublic)
{
    using T = NativeWebView;
    StaticField("s_OnShown", &T::s_OnShown, kTorvicFieldPrivate);
    // The pointer, the completion and the handle have meaning only in the running process, so they
    // are kept out of serialization.
    Field("m_View", &T::m_View, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("m_ShownCompletion", &T::m_ShownCompletion, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("m_ShownHandle", &T::m_ShownHandle, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&T::LocalFileURL>("LocalFileURL");
    Method<&T::SetFrame>("SetFrame");
    Method<&T::LoadURL>("LoadURL");
    Method<&T::Show>("Show");
    Method<&T::OnEnable>("OnEnable", kTorvicMethodPrivate);
    Method<&T::OnDisable>("OnDisable", kTorvicMethodPrivate);
    Method<&T::OnDestroy>("OnDestroy", kTorvicMethodPrivate);
    Method<&T::OnShown>("OnShown", kTorvicMethodPrivate);
    System::Runtime::InteropServices::TorvicReverseCallback<&T::OnShown>();
}

TORVIC_CLASS(kDemoScriptAssembly, WebViewPanel, VorunEngine::MonoBehaviour, "Demo", "WebViewPanel", kTorvicTypePublic)
{
    using T = WebViewPanel;
    Field("fadeTime", &T::fadeTime);
    Field("canvasGroup", &T::canvasGroup);
    Field("webViewObject", &T::webViewObject);
    Constructor<&T::Construct>();
    Method<&T::Awake>("Awake", kTorvicMethodPrivate);
    Method<&T::Start>("Start", kTorvicMethodPrivate);
    Method<&T::Open>("Open");
    Method<&T::Close>("Close");
    Method<&T::SetAlpha>("SetAlpha");
    // Close names this method as its tween's finish, so the registered name must match that
    // string.
    Method<&T::Deactivate>("Deactivate");
}

TORVIC_CLASS(kDemoScriptAssembly, GuiToggleButton, VorunEngine::MonoBehaviour, "Demo", "GuiToggleButton",
             kTorvicTypePublic)
{
    using T = GuiToggleButton;
    Field("firstTarget", &T::firstTarget);
    Field("secondTarget", &T::secondTarget);
    Field("state", &T::state);
    Method<&T::Start>("Start", kTorvicMethodPrivate);
    Method<&T::Update>("Update", kTorvicMethodPrivate);
    Method<&T::SetState>("SetState");
    Method<&T::OnGUI>("OnGUI", kTorvicMethodPrivate);
}
} // namespace Managed::Demo
