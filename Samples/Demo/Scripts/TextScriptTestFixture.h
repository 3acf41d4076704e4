#pragma once
// Test-only: the app's text scripts over real rich-text components of the package (the package's
// text world with a font of the digits, letters and marks the scripts show), a main camera, and
// stand-ins for what the engine's managers would give: the real-time clock (`Now`) and the frame
// time (`DeltaTime`), the resource
// folders (`Resource`: path to object, the read-out's font and material at the start), the
// preference store (`Prefs`, `PrefsFail` refusing every write), the input (`Pointer`, the mouse
// position, and `HeldKeys`, the key codes held down) and the screen (`ScreenWidth` by
// `ScreenHeight`, 800 x 600 at the start). Main thread.
#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Managed/Quillo/QLR_CanvasText.h"
#include "Managed/Quillo/QuilloTestFixture.h"
#include "Managed/UI/UIScrollbar.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class Camera;
namespace Managed::VorunEngine
{
struct Font;
}

class TextScriptTest : public QuilloTest
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // The tagged main camera at the origin looking down +z, destroyed with its children after the
    // test.
    Managed::VorunEngine::Camera* MainCamera();
    // A script of the class on a new inactive object (under the canvas when asked), for its fields
    // to be set before Wake activates the object as the engine wakes a loaded scene's.
    template <class T> T* Script(const char* name, bool underCanvas = false)
    {
        return reinterpret_cast<T*>(ScriptOf(TorvicClassOf<T>(), name, underCanvas));
    }
    void* ScriptOf(TorvicClass* klass, const char* name, bool underCanvas);
    // Destroyed with what it holds after the test, as the engine destroys a scene.
    void Wake(Managed::VorunEngine::MonoBehaviour* script, bool enabled = true);
    // A UI scrollbar under the canvas.
    Managed::VorunEngine::UI::Scrollbar* NewScrollbar();
    // An engine font of 16 points without glyphs, destroyed after the test.
    Managed::VorunEngine::Font* EngineFont();
    // A UI text under the canvas, woken with the fixture's font.
    Managed::Quillo::QLR_CanvasText* CanvasLabel(const char* name);
    // Glyph boxes of their full size (font scale 1) on lines 100 apart, for a pointer to fall in.
    void UseFullSizeGlyphs();
    // The screen point over the middle of the character's box, seen through the camera (none: an
    // overlay canvas, whose world coordinates are screen pixels).
    static Managed::VorunEngine::Vector3 ScreenPointOver(Managed::Quillo::QLR_Text* text, int32_t character,
                                                         Managed::VorunEngine::Camera* camera = nullptr);
    // The messages the body logs, in order.
    template <class F> static std::vector<std::string> MessagesLoggedBy(F body)
    {
        LogCapture log;
        body();
        std::vector<std::string> messages;
        for (const CapturedLogEntry& entry : log.GetEntries())
            messages.push_back(entry.message);
        return messages;
    }
    // Whether an active game object of the name is in the scene.
    static bool HasObjectNamed(const char* name);

    static inline float s_Now = 0.0f;
    static inline float s_DeltaTime = 0.0f;
    static inline std::map<std::string, Managed::VorunEngine::Object*> s_Resources;
    static inline std::map<std::u16string, int32_t> s_Prefs;
    static inline bool s_PrefsFail = false;
    static inline Managed::VorunEngine::Vector3 s_Pointer{};
    static inline std::set<int32_t> s_HeldKeys;
    static inline int32_t s_ScreenWidth = 800;
    static inline int32_t s_ScreenHeight = 600;

    Managed::Quillo::QLR_FontAsset* m_Font = nullptr;
};
