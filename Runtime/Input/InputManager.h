#pragma once
// The global manager (context slot 1) of the legacy input model: the named virtual axes, and the
// per-frame key, mouse and joystick state that feeds them. The shell's input callbacks set the
// state before the frame's EarlyUpdate; the player loop evaluates the axes and ends the frame
// (InputPlayerLoop.h). No locks.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Input/InputAxis.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_bitset.h"

#include <cstdint>

class InputManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(InputManager)
  public:
    static constexpr PersistentTypeID kClassID = 13;
    static constexpr int32_t kVersion = 2;
    // Row 0 is all joysticks combined, rows 1..16 one joystick each.
    static constexpr int32_t kJoystickRowCount = 17;
    static constexpr int32_t kJoystickAxisCount = 28;

    InputManager(MemLabelId label, ObjectCreationMode mode);
    ~InputManager() override = default;
    DECLARE_TRANSFER_FIELDS();

    // All axes destroyed, the composition string cleared, the default axes added.
    void Reset() override;
    // Clears all input state (ResetInputState).
    void CheckConsistency() override;

    // Class initialisation and clean-up: the key-name map.
    static void InitializeClass();
    static void CleanupClass();

    // The 15 default axes, then the submit-and-cancel group.
    void AddDefaultAxes();
    // "Submit" (return, joystick button 0), "Submit" (enter, space), "Cancel" (escape, joystick
    // button 1); also appended when data of manager version 1 or older is read.
    void AddSubmitCancelAxes();

    dynamic_array<InputAxis>& GetAxes() { return m_Axes; }
    const dynamic_array<InputAxis>& GetAxes() const { return m_Axes; }

    // State input. A code outside 0..669 is ignored.
    void SetKeyState(int32_t code, bool down);
    // Ignored for a row outside 0..16 or an axis outside 0..27.
    void SetJoystickAxis(int32_t row, int32_t axis, float value);
    // 0 outside the rows and axes.
    float GetJoystickAxis(int32_t row, int32_t axis) const;
    void SetMouseDelta(const Vector2f& delta) { m_MouseDelta = delta; }
    void SetMouseScrollDelta(const Vector2f& delta) { m_MouseScrollDelta = delta; }
    void SetMousePosition(const Vector2f& position) { m_MousePosition = position; }

    // The joystick merge, then every axis in order; deltaTime in seconds.
    void ProcessInput(float deltaTime);
    void UpdateAxis(InputAxis& axis, float deltaTime) const;
    // Went-down and went-up keys and the mouse and scroll deltas cleared.
    void InputEndFrame();
    // Every axis value, all key sets, every joystick value and the mouse and scroll deltas 0.
    void ResetInputState();

    // Queries. Codes outside 0..669 answer false.
    bool GetKey(int32_t code) const;
    bool GetKeyDown(int32_t code) const;
    bool GetKeyUp(int32_t code) const;
    // Among the axes of that name, the value of the largest magnitude (the first on a tie);
    // 0 when none has the name.
    float GetAxis(const EngineString& name) const;
    // The same over the raw values of key axes and the values of other axes.
    float GetAxisRaw(const EngineString& name) const;
    // A key axis of that name had any of its four keys go down this frame.
    bool GetButtonDown(const EngineString& name) const;
    const Vector2f& GetMousePosition() const { return m_MousePosition; }
    const Vector2f& GetMouseScrollDelta() const { return m_MouseScrollDelta; }

    // Set by the immediate-mode GUI while a text field wants keyboard input.
    bool GetTextFieldInput() const { return m_TextFieldInput; }
    void SetTextFieldInput(bool value) { m_TextFieldInput = value; }
    // PreUpdate remembers the flag; late in the frame, a text field that took the keyboard since
    // then drops all input.
    void RememberTextFieldInputAtFrameStart() { m_TextFieldInputAtFrameStart = m_TextFieldInput; }
    void ResetInputIfTextFieldTookKeyboard()
    {
        if (m_TextFieldInput && !m_TextFieldInputAtFrameStart)
            ResetInputState();
    }

    // After the shell's touch update: the frame's touches become the mouse (the average position,
    // "mouse 0" to "mouse 2" held by one to three fingers) and mouse events of the display in the
    // GUI event queue.
    void SimulateMouseWithTouches(int32_t displayIndex);
    const Vector2f& GetMouseDelta() const { return m_MouseDelta; }
    bool GetSimulateMouseWithTouches() const { return m_SimulateMouseWithTouches; }
    void SetSimulateMouseWithTouches(bool value) { m_SimulateMouseWithTouches = value; }
    int32_t GetIMECompositionMode() const { return m_IMECompositionMode; }
    void SetIMECompositionMode(int32_t mode) { m_IMECompositionMode = mode; }
    const Vector2f& GetCompositionCursorPos() const { return m_CompositionCursorPos; }
    void SetCompositionCursorPos(const Vector2f& position) { m_CompositionCursorPos = position; }
    const EngineString& GetCompositionString() const { return m_CompositionString; }

    // Set and cleared together by the quit request; the frame driver tests quit first.
    bool m_PlayerStopRequested = false;
    bool m_QuitRequested = false;

  private:
    bool KeyHeldOrWentDown(int32_t code) const;
    template <typename Value> float LargestAxisMagnitude(const EngineString& name, Value valueOf) const;
    void MergeJoysticks();

    dynamic_array<InputAxis> m_Axes{MemLabelId(kMemDynamicArray)};
    dynamic_bitset m_CurrentKeyState{kMemDefault};
    dynamic_bitset m_ThisFrameKeyDown{kMemDefault};
    dynamic_bitset m_ThisFrameKeyUp{kMemDefault};
    Vector2f m_MouseDelta{0.0f, 0.0f};
    Vector2f m_MouseScrollDelta{0.0f, 0.0f};
    // Engine screen pixels, origin at the bottom left.
    Vector2f m_MousePosition{0.0f, 0.0f};
    float m_JoystickAxes[kJoystickRowCount][kJoystickAxisCount] = {};
    EngineString m_CompositionString;
    Vector2f m_CompositionCursorPos{0.0f, 0.0f};
    bool m_TextFieldInput = false;
    bool m_TextFieldInputAtFrameStart = false;
    int32_t m_IMECompositionMode = 0;
    bool m_SimulateMouseWithTouches = true;
};

// Test support: the mouse emulation's memory of the previous call back to its start.
void ResetMouseEmulationState();

// The manager in context slot 1; null when the slot is empty.
InputManager* GetInputManagerPtr();
InputManager& GetInputManager();
