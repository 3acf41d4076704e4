#pragma once
// Demo.NativeWebView wraps a native web view of the web view bridge: the URL of a page in the
// streaming-assets folder, the frame, the load and the show; the view hides and reveals with the
// component's game object. Demo.WebViewPanel shows a local page in one behind a fading UI panel,
// and Demo.GuiToggleButton switches between two objects from an immediate-mode GUI button in the
// top-right corner. Main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"

namespace Managed::VorunEngine
{
struct CanvasGroup;
}

namespace Managed::Demo
{
// The page the panel shows, in the streaming-assets folder.
inline constexpr char kWebPanelPage[] = "panel.html";
inline constexpr char kToggleFirstLabel[] = "Show second";
inline constexpr char kToggleSecondLabel[] = "Show first";

// The native completion of a show: its context.
struct WebViewShown : System::MulticastDelegate
{
    void Invoke(void* context);
};

struct NativeWebView : VorunEngine::MonoBehaviour
{
    static inline WebViewShown* s_OnShown = nullptr;
    void* m_View;
    // The show under way: its completion and the handle on this component that the native side
    // calls back with. The component owns both until the call comes or the show is dropped.
    System::Action* m_ShownCompletion;
    uint32_t m_ShownHandle;

    // "file://" + the streaming-assets folder + "/" + the name.
    static TorvicString* LocalFileURL(TorvicString* name);
    void SetFrame(float x, float y, float width, float height);
    void LoadURL(TorvicString* url);
    // False when the view was already showing. The completion (may be null) runs at the fade's
    // end, at once with both animation options off; never when the view hides or goes first.
    bool Show(bool fade, int32_t direction, float duration, System::Action* completion);
    void OnEnable();
    void OnDisable();
    void OnDestroy();

    // The native completion: runs the completion of the show under way of the component whose
    // handle is the context.
    static void OnShown(void* context);

  private:
    // Made on first use.
    void* View();
    // Hiding stops a fade, and the show's completion with it.
    void Hide();
    // Ends the show under way: frees its handle and answers its completion (null when none).
    System::Action* TakeShown();
};

struct WebViewPanel : VorunEngine::MonoBehaviour
{
    float fadeTime;
    VorunEngine::CanvasGroup* canvasGroup;
    VorunEngine::GameObject* webViewObject;

    void Construct() { fadeTime = 0.5f; }
    // Configures, loads and shows the web view once.
    void Awake();
    void Start();
    void Open();
    // Hides the web view at once; the panel fades out from 1 and then deactivates.
    void Close();
    void SetAlpha(float a);
    void Deactivate() { get_gameObject()->SetActive(false); }
};

struct GuiToggleButton : VorunEngine::MonoBehaviour
{
    VorunEngine::GameObject* firstTarget;
    VorunEngine::GameObject* secondTarget;
    int32_t state;

    void Start() {}
    void Update() {}
    void SetState(bool on);
    void OnGUI();
};
} // namespace Managed::Demo
