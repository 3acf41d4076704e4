/*
 * Turns raw key, mouse and joystick state into named axis values and button queries. During a
 * frame SetKeyState and SetJoystickAxis record input, ProcessInput evaluates every axis from it,
 * the getters read the results, and InputEndFrame drops what belongs to that frame alone. Key
 * state is three bit sets indexed by key code: held now, went down this frame and went up this
 * frame. Axes are found by name, and several may share one, in which case the strongest value
 * wins.
 */
#include "Runtime/Input/InputManager.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Primitives/VorunAssert.h"

#include <cmath>
#include <cstring>

IMPLEMENT_OBJECT_CLASS_FULL(InputManager, GlobalGameManager, "InputManager", "", "Core", InputManager::kClassID,
                            kClassFlagsNone,
                            (TypeCallbacks{&InputManager::InitializeClass, nullptr, &InputManager::CleanupClass}))

namespace
{
// One row of the built-in axes. Keys are given by name and become codes in AppendAxes; an empty
// name becomes 0, no key.
struct DefaultAxis
{
    const char* name;
    const char* positive;
    const char* negative;
    const char* altPositive;
    const char* altNegative;
    int32_t type;
    int32_t axis;
    float gravity;
    float dead;
    float sensitivity;
    bool snap;
    bool invert;
};

// clang-format off
constexpr DefaultAxis kDefaultAxes[] = {
    {"Horizontal",        "right",             "left", "d",                 "a", 0, 0, 3.0f,    0.001f, 3.0f,    true,  false},
    {"Vertical",          "up",                "down", "w",                 "s", 0, 0, 3.0f,    0.001f, 3.0f,    true,  false},
    {"Fire1",             "left ctrl",         "",     "mouse 0",           "",  0, 0, 1000.0f, 0.001f, 1000.0f, false, false},
    {"Fire2",             "left alt",          "",     "mouse 1",           "",  0, 0, 1000.0f, 0.001f, 1000.0f, false, false},
    {"Fire3",             "left shift",        "",     "mouse 2",           "",  0, 0, 1000.0f, 0.001f, 1000.0f, false, false},
    {"Jump",              "space",             "",     "",                  "",  0, 0, 1000.0f, 0.001f, 1000.0f, false, false},
    {"Mouse X",           "",                  "",     "",                  "",  1, 0, 0.0f,    0.0f,   0.1f,    false, false},
    {"Mouse Y",           "",                  "",     "",                  "",  1, 1, 0.0f,    0.0f,   0.1f,    false, false},
    {"Mouse ScrollWheel", "",                  "",     "",                  "",  1, 2, 0.0f,    0.0f,   0.1f,    false, false},
    {"Horizontal",        "",                  "",     "",                  "",  2, 0, 0.0f,    0.19f,  1.0f,    false, false},
    {"Vertical",          "",                  "",     "",                  "",  2, 1, 0.0f,    0.19f,  1.0f,    false, true},
    {"Fire1",             "joystick button 0", "",     "",                  "",  0, 0, 1000.0f, 0.001f, 1000.0f, false, false},
    {"Fire2",             "joystick button 1", "",     "",                  "",  0, 0, 1000.0f, 0.001f, 1000.0f, false, false},
    {"Fire3",             "joystick button 2", "",     "",                  "",  0, 0, 1000.0f, 0.001f, 1000.0f, false, false},
    {"Jump",              "joystick button 3", "",     "",                  "",  0, 0, 1000.0f, 0.001f, 1000.0f, false, false},
};
// Kept apart from the main table so that AddSubmitCancelAxes can append these rows alone. The two
// Submit rows together give that name four keys.
constexpr DefaultAxis kSubmitCancelAxes[] = {
    {"Submit",            "return",            "",     "joystick button 0", "",  0, 0, 1000.0f, 0.001f, 1000.0f, false, false},
    {"Submit",            "enter",             "",     "space",             "",  0, 0, 1000.0f, 0.001f, 1000.0f, false, false},
    {"Cancel",            "escape",            "",     "joystick button 1", "",  0, 0, 1000.0f, 0.001f, 1000.0f, false, false},
};
// clang-format on

template <size_t Count> void AppendAxes(dynamic_array<InputAxis>& axes, const DefaultAxis (&rows)[Count])
{
    for (const DefaultAxis& row : rows)
    {
        // Building the axis from its name also sets the name hash. The fields without a column,
        // such as joyNum 0 for all joysticks combined, keep their defaults.
        InputAxis& axis = axes.emplace_back(row.name);
        axis.positiveButton = StringToKey(row.positive);
        axis.negativeButton = StringToKey(row.negative);
        axis.altPositiveButton = StringToKey(row.altPositive);
        axis.altNegativeButton = StringToKey(row.altNegative);
        axis.type = row.type;
        axis.axis = row.axis;
        axis.gravity = row.gravity;
        axis.dead = row.dead;
        axis.sensitivity = row.sensitivity;
        axis.snap = row.snap;
        axis.invert = row.invert;
    }
}

// Equal names have equal hashes, so comparing the bytes alone finds the same axes without
// hashing the query; the lengths tell most names apart.
bool HasName(const InputAxis& axis, const EngineString& name)
{
    return axis.m_Name.size() == name.size() && std::memcmp(axis.m_Name.c_str(), name.c_str(), name.size()) == 0;
}

// Code 0 passes although it means no key. Axes with an empty key slot read bit 0, so that bit has
// to stay clear or they would all act as pressed.
bool IsKeyCode(int32_t code) { return code >= 0 && code < kKeyCodeCount; }

void ClearBits(dynamic_bitset& bits) { ClearBitsetWords(bits.blocks(), bits.size()); }

// Joystick axis value: full beyond +-1, 0 strictly inside the dead zone, the rest stretched back
// to 1.
float ApplyDeadZone(float v, float dead)
{
    // The limits come first, so an input scaled past 1 by its sensitivity saturates instead of
    // being stretched further.
    if (v > 1.0f)
        return 1.0f;
    if (v < -1.0f)
        return -1.0f;
    if (v > -dead && v < dead)
        return 0.0f;
    // Stretching avoids a jump at the edge of the dead zone. With dead 0.19 an input of 0.19 gives
    // 0, 0.595 gives 0.405 / 0.81 = 0.5, and 1 gives 1.
    if (v > 0.0f)
        return (v - dead) / (1.0f - dead);
    return -((-v - dead) / (1.0f - dead));
}
} // namespace

InputManager::InputManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    // Looks key names up through StringToKey, so InitializeClass must have run before an instance
    // is constructed.
    AddDefaultAxes();
    // One bit per key code in each set; IsKeyCode checks against the same count before a bit is
    // touched.
    m_CurrentKeyState.resize(kKeyCodeCount);
    m_ThisFrameKeyDown.resize(kKeyCodeCount);
    m_ThisFrameKeyUp.resize(kKeyCodeCount);
}

void InputManager::InitializeClass() { InitializeKeyNameMap(); }

void InputManager::CleanupClass() { CleanupKeyNameMap(); }

void InputManager::Reset()
{
    GlobalGameManager::Reset();
    // AddDefaultAxes appends, so without this the 18 default axes would be added to the existing
    // ones. Key and joystick state is left alone here.
    m_Axes.clear();
    m_CompositionString.clear();
    AddDefaultAxes();
}

// Also drops all live input, so no axis value or held key outlasts the check.
void InputManager::CheckConsistency()
{
    GlobalGameManager::CheckConsistency();
    ResetInputState();
}

void InputManager::AddDefaultAxes()
{
    AppendAxes(m_Axes, kDefaultAxes);
    AddSubmitCancelAxes();
}

void InputManager::AddSubmitCancelAxes() { AppendAxes(m_Axes, kSubmitCancelAxes); }

// Records a key's new state and derives the frame's edges from the change. Repeating the same
// state adds no edge. A key pressed and released within one frame ends up not held but with both
// edges set, so a short tap is not lost.
void InputManager::SetKeyState(int32_t code, bool down)
{
    VORUN_ASSERT_MAIN_THREAD();
    // Callers pass table codes; anything else would land outside the bit sets.
    if (!IsKeyCode(code))
        return;
    const size_t bit = static_cast<size_t>(code);
    if (down)
    {
        // The old state must be tested before it is overwritten, or no press would ever count as
        // new.
        if (!m_CurrentKeyState.test(bit))
            m_ThisFrameKeyDown.set(bit);
        m_CurrentKeyState.set(bit);
    }
    else
    {
        if (m_CurrentKeyState.test(bit))
            m_ThisFrameKeyUp.set(bit);
        m_CurrentKeyState.reset(bit);
    }
}

void InputManager::SetJoystickAxis(int32_t row, int32_t axis, float value)
{
    VORUN_ASSERT_MAIN_THREAD();
    // Row 0 is accepted, but MergeJoysticks overwrites it at the next ProcessInput; rows from 1 up
    // are the single joysticks.
    if (row < 0 || row >= kJoystickRowCount || axis < 0 || axis >= kJoystickAxisCount)
        return;
    m_JoystickAxes[row][axis] = value;
}

float InputManager::GetJoystickAxis(int32_t row, int32_t axis) const
{
    if (row < 0 || row >= kJoystickRowCount || axis < 0 || axis >= kJoystickAxisCount)
        return 0.0f;
    return m_JoystickAxes[row][axis];
}

// Rebuilds row 0 as the combined joystick: for each axis the value furthest from 0, sign kept.
// Readings of 0.5 and -0.8 give -0.8; on equal magnitudes the lower row wins.
void InputManager::MergeJoysticks()
{
    float* combined = m_JoystickAxes[0];
    for (int32_t i = 0; i < kJoystickAxisCount; ++i)
        combined[i] = 0.0f;
    for (int32_t row = 1; row < kJoystickRowCount; ++row)
        for (int32_t i = 0; i < kJoystickAxisCount; ++i)
            if (std::fabs(m_JoystickAxes[row][i]) > std::fabs(combined[i]))
                combined[i] = m_JoystickAxes[row][i];
}

void InputManager::ProcessInput(float deltaTime)
{
    VORUN_ASSERT_MAIN_THREAD();
    // Must precede the axis updates, since an axis with joyNum 0 reads the merged row.
    MergeJoysticks();
    for (InputAxis& axis : m_Axes)
        UpdateAxis(axis, deltaTime);
}

// Counting this frame's press as well as the held state lets a key tapped within one frame still
// move its axis.
bool InputManager::KeyHeldOrWentDown(int32_t code) const
{
    return IsKeyCode(code) &&
           (m_CurrentKeyState.test(static_cast<size_t>(code)) || m_ThisFrameKeyDown.test(static_cast<size_t>(code)));
}

// Evaluates one axis for a step of dt seconds. Key axes build on their previous value; mouse and
// joystick axes are computed afresh. An inverted axis stores its value negated, so the sign is
// turned back first and applied again at the end; otherwise a key axis would ramp from the wrong
// side of 0.
void InputManager::UpdateAxis(InputAxis& a, float dt) const
{
    // Undoes the previous frame's negation.
    if (a.invert)
        a.value = -a.value;
    switch (a.type)
    {
    case kJoystickAxis:
    {
        // An out-of-range joystick or axis number reads as 0.
        const float s = GetJoystickAxis(a.joyNum, a.axis);
        // The raw value is the reading before sensitivity and dead zone.
        a.rawValue = s;
        a.value = ApplyDeadZone(s * a.sensitivity, a.dead);
        break;
    }
    case kMouseMovementAxis:
    {
        // Axis 0 and 1 are movement and 3 is horizontal scroll; any other number, including the
        // default wheel axis 2, reads vertical scroll.
        const float d = a.axis == 0   ? m_MouseDelta.x
                        : a.axis == 1 ? m_MouseDelta.y
                        : a.axis == 3 ? m_MouseScrollDelta.x
                                      : m_MouseScrollDelta.y;
        a.rawValue = d;
        // Not scaled by dt and not limited to -1..1, as the delta is already a whole frame's
        // movement.
        a.value = d * a.sensitivity;
        break;
    }
    case kKeyOrMouseButtonAxis:
    {
        const bool positive = KeyHeldOrWentDown(a.positiveButton) || KeyHeldOrWentDown(a.altPositiveButton);
        const bool negative = KeyHeldOrWentDown(a.negativeButton) || KeyHeldOrWentDown(a.altNegativeButton);
        a.rawValue = 0.0f;
        // Opposite keys together freeze the value where it is, without gravity, while the raw
        // value reads 0.
        if (positive && negative)
            break;
        if (positive)
        {
            // Snapping takes up the whole step: from -0.4 the value becomes 0 now and starts to
            // climb at the next update.
            if (a.snap && a.value < 0.0f)
                a.value = 0.0f;
            else
            {
                // While still on the opposite side, gravity helps the return. With dt 0.1 and both
                // rates 3, -0.5 goes to -0.2, is still negative, and goes on to 0.1.
                a.value += dt * a.sensitivity;
                if (a.value < 0.0f)
                    a.value += dt * a.gravity;
            }
            // A sensitivity of 1000, as on the Fire axes, overshoots within one ordinary frame and
            // ends here at exactly 1.
            a.value = std::fmin(a.value, 1.0f);
            a.rawValue = 1.0f;
        }
        else if (negative)
        {
            // Mirror image of the positive branch; a change to one needs the same change in the
            // other.
            if (a.snap && a.value > 0.0f)
                a.value = 0.0f;
            else
            {
                a.value -= dt * a.sensitivity;
                if (a.value > 0.0f)
                    a.value -= dt * a.gravity;
            }
            a.value = std::fmax(a.value, -1.0f);
            a.rawValue = -1.0f;
        }
        else if (a.gravity != 0.0f)
        {
            // With no key pressed the value falls back by gravity and stops at 0 instead of
            // crossing it: 0.2 with a step of 0.3 becomes 0, not -0.1. Gravity 0 never gets here,
            // so such an axis keeps its value.
            const float g = dt * a.gravity;
            if (a.value > 0.0f)
                a.value = a.value - g < 0.0f ? 0.0f : a.value - g;
            else if (a.value < 0.0f)
                a.value = a.value + g > 0.0f ? 0.0f : a.value + g;
        }
        break;
    }
    default: break;
    }
    if (a.invert)
    {
        a.value = -a.value;
        a.rawValue = -a.rawValue;
    }
}

// Has to run after everything that reads the frame's edges and deltas, and before the next frame's
// input is recorded. Held keys, joystick readings and axis values carry over.
void InputManager::InputEndFrame()
{
    VORUN_ASSERT_MAIN_THREAD();
    ClearBits(m_ThisFrameKeyDown);
    ClearBits(m_ThisFrameKeyUp);
    m_MouseDelta = Vector2f(0.0f, 0.0f);
    m_MouseScrollDelta = Vector2f(0.0f, 0.0f);
}

// Returns all input to rest without reporting releases: a held key simply stops being held and
// GetKeyUp stays false. If SetKeyState then reports it down again, that counts as a new press.
void InputManager::ResetInputState()
{
    VORUN_ASSERT_MAIN_THREAD();
    for (InputAxis& axis : m_Axes)
    {
        axis.value = 0.0f;
        axis.rawValue = 0.0f;
    }
    ClearBits(m_CurrentKeyState);
    ClearBits(m_ThisFrameKeyDown);
    ClearBits(m_ThisFrameKeyUp);
    for (auto& row : m_JoystickAxes)
        for (float& value : row)
            value = 0.0f;
    m_MouseDelta = Vector2f(0.0f, 0.0f);
    m_MouseScrollDelta = Vector2f(0.0f, 0.0f);
}

bool InputManager::GetKey(int32_t code) const { return KeyHeldOrWentDown(code); }

bool InputManager::GetKeyDown(int32_t code) const
{
    return IsKeyCode(code) && m_ThisFrameKeyDown.test(static_cast<size_t>(code));
}

bool InputManager::GetKeyUp(int32_t code) const
{
    return IsKeyCode(code) && m_ThisFrameKeyUp.test(static_cast<size_t>(code));
}

// Returns the value with the greatest magnitude among the axes of that name, with its sign: a
// keyboard axis at 0.3 and a joystick axis at -0.7 give -0.7. The first axis wins a tie, and an
// unknown name gives 0.
template <typename Value> float InputManager::LargestAxisMagnitude(const EngineString& name, Value valueOf) const
{
    float result = 0.0f;
    for (const InputAxis& axis : m_Axes)
    {
        if (!HasName(axis, name))
            continue;
        const float value = valueOf(axis);
        if (std::fabs(value) > std::fabs(result))
            result = value;
    }
    return result;
}

float InputManager::GetAxis(const EngineString& name) const
{
    return LargestAxisMagnitude(name, [](const InputAxis& axis) { return axis.value; });
}

// Only key axes answer with the raw -1, 0 or 1; mouse and joystick axes give the processed value,
// with sensitivity and any dead zone applied.
float InputManager::GetAxisRaw(const EngineString& name) const
{
    return LargestAxisMagnitude(name, [](const InputAxis& axis)
                                { return axis.type == kKeyOrMouseButtonAxis ? axis.rawValue : axis.value; });
}

// Reads the key edges directly, so the answer does not depend on ProcessInput having run. All axes
// of the name are tried, so Fire1 answers to its keyboard, mouse and joystick keys alike, and the
// negative keys count too.
bool InputManager::GetButtonDown(const EngineString& name) const
{
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.type != kKeyOrMouseButtonAxis || !HasName(axis, name))
            continue;
        if (GetKeyDown(axis.positiveButton) || GetKeyDown(axis.negativeButton) || GetKeyDown(axis.altPositiveButton) ||
            GetKeyDown(axis.altNegativeButton))
            return true;
    }
    return false;
}

InputManager* GetInputManagerPtr() { return static_cast<InputManager*>(GetManagerFromContext(kInputManager)); }

// Dereferences without a check, so the manager must already exist; GetInputManagerPtr is the form
// whose result can be tested.
InputManager& GetInputManager() { return *GetInputManagerPtr(); }
