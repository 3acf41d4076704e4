// The touch-to-mouse emulation of the input manager: the shell's frame touches become the mouse
// state and the GUI's mouse events.
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputKeyNames.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/Touch.h"
#include "Runtime/Input/TouchSource.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr int32_t kEmulatedButtons = 3;
// Compared with squared lengths, so a move counts once it is longer than about 0.001 pixels.
constexpr float kMovementThreshold = 0.000001f;
constexpr float kFarAway = std::numeric_limits<float>::max();

// Carried from one call to the next and shared by the whole process, so tests must reset it
// between cases.
struct MouseEmulationState
{
    int32_t previousDown = 0;
    Vector2f previousPosition{0.0f, 0.0f};
    // Two entries, since the third button sets a key but queues no GUI event.
    bool previousPressed[2] = {false, false};
};
MouseEmulationState g_Emulation;

float SquaredLength(const Vector2f& v) { return v.x * v.x + v.y * v.y; }

GUIEvent MakeMouseEvent(const InputManager& input, int32_t displayIndex, int32_t down)
{
    GUIEvent event(displayIndex);
    const Vector2f& position = input.GetMousePosition();
    // The manager keeps y from the bottom and the GUI counts from the top: at height 100, y 70
    // becomes 30. The delta below keeps its sign.
    event.mousePosition = Vector2f(position.x, static_cast<float>(GetScreenManager().GetHeight()) - position.y);
    event.delta = input.GetMouseDelta();
    event.pressure = 1.0f;
    event.clickCount = 1;
    Touch touch;
    for (int32_t i = 0; i < down; ++i)
        if (GetInputTouch(i, &touch))
            event.clickCount = std::max(event.clickCount, touch.tapCount);
    return event;
}

void QueueButtonEvent(const InputManager& input, int32_t displayIndex, int32_t down, int32_t button, bool pressed)
{
    GUIEventManager& queue = GetGUIEventManager();
    GUIEvent event = MakeMouseEvent(input, displayIndex, down);
    event.button = button;
    event.type = pressed ? GUIEvent::kMouseDown : GUIEvent::kMouseUp;
    queue.QueueEvent(event);
    if (!pressed)
    {
        // The release is followed by an up far away, so nothing stays hovered under the finger.
        GUIEvent away(displayIndex);
        away.type = GUIEvent::kMouseUp;
        away.mousePosition = Vector2f(kFarAway, kFarAway);
        queue.QueueEvent(away);
    }
}
} // namespace

void InputManager::SimulateMouseWithTouches(int32_t displayIndex)
{
    const int32_t down = CountInputActiveTouches();
    bool pressed[kEmulatedButtons];
    for (int32_t b = 0; b < kEmulatedButtons; ++b)
    {
        // Computed before the flag is tested, so the GUI events still flow when key simulation is
        // off.
        pressed[b] = b < down;
        if (!m_SimulateMouseWithTouches)
            continue;
        // Going from two fingers to one releases button 1 alone. Button 0 is set down again, which
        // is no new key-down while it is held.
        if (b < down)
            SetKeyState(kFirstMouseButtonKey + b, true);
        else if (b < g_Emulation.previousDown)
            SetKeyState(kFirstMouseButtonKey + b, false);
    }
    g_Emulation.previousDown = down;

    const int32_t count = GetInputTouchCount();
    Vector2f sum(0.0f, 0.0f);
    Touch touch;
    for (int32_t i = 0; i < count; ++i)
    {
        if (!GetInputTouch(i, &touch))
            continue;
        if (touch.phase == kTouchCanceled)
        {
            // The break keeps later touches from adding to this value, though it is still divided
            // by the touch count below.
            sum = Vector2f(kFarAway, kFarAway);
            break;
        }
        if (touch.type == kTouchTypeIndirect)
            continue;
        sum.x += touch.position.x;
        sum.y += touch.position.y;
    }
    if (count > 0)
    {
        const Vector2f position(sum.x / static_cast<float>(count), sum.y / static_cast<float>(count));
        m_MousePosition = position;
        m_MouseDelta =
            Vector2f(position.x - g_Emulation.previousPosition.x, position.y - g_Emulation.previousPosition.y);
        m_MouseScrollDelta = Vector2f(0.0f, 0.0f);
        // Kept when the last finger lifts, so the next touch's delta starts from the old position.
        g_Emulation.previousPosition = position;
    }

    GUIEventManager& queue = GetGUIEventManager();
    // Without touches the deltas are left as they were, so InputEndFrame must have cleared them or
    // the old movement would be queued again.
    if (SquaredLength(m_MouseDelta) + SquaredLength(m_MouseScrollDelta) > kMovementThreshold)
    {
        GUIEvent event = MakeMouseEvent(*this, displayIndex, down);
        event.type = GUIEvent::kMouseMove;
        event.button = 0;
        // A drag needs the button held in the previous call too. The frame of the press therefore
        // queues a plain move and then the down.
        if (pressed[0] && g_Emulation.previousPressed[0])
            event.type = GUIEvent::kMouseDrag;
        // Tested last, so button 1 wins when both are held.
        if (pressed[1] && g_Emulation.previousPressed[1])
        {
            event.type = GUIEvent::kMouseDrag;
            event.button = 1;
        }
        queue.QueueEvent(event);
    }
    // Runs after the move event, which still needs the previous pressed state.
    for (int32_t b = 0; b < 2; ++b)
        if (pressed[b] != g_Emulation.previousPressed[b])
        {
            QueueButtonEvent(*this, displayIndex, down, b, pressed[b]);
            g_Emulation.previousPressed[b] = pressed[b];
        }
}

void ResetMouseEmulationState() { g_Emulation = MouseEmulationState(); }
