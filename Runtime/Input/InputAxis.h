#pragma once
// One named virtual axis of the legacy input model: keys or mouse buttons, mouse movement or a
// joystick axis mapped to a value in -1..1. Several axes may share a name; lookups compare the
// name's hash first. Main thread.
#include "Runtime/Input/InputKeyNames.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// 32-bit FNV-1a of the bytes.
constexpr uint32_t ComputeAxisNameHash(const char* bytes, size_t length)
{
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < length; ++i)
    {
        hash ^= static_cast<uint8_t>(bytes[i]);
        hash *= 16777619u;
    }
    return hash;
}

enum InputAxisType : int32_t
{
    kKeyOrMouseButtonAxis = 0,
    kMouseMovementAxis = 1,
    kJoystickAxis = 2,
};

struct InputAxis
{
    // Only the strings refer to memory, and they may be moved as bytes.
    using is_trivially_relocatable = std::true_type;

    InputAxis() = default;
    explicit InputAxis(const char* name) { SetName(name); }

    void SetName(const char* name)
    {
        m_Name = name;
        UpdateNameHash();
    }
    const EngineString& GetName() const { return m_Name; }
    void UpdateNameHash() { nameHash = ComputeAxisNameHash(m_Name.c_str(), m_Name.size()); }

    static const char* GetTypeString() { return "InputAxis"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);

    EngineString m_Name;
    uint32_t nameHash = ComputeAxisNameHash("", 0);
    // Display texts; the evaluation never reads them.
    EngineString descriptiveName;
    EngineString descriptiveNegativeName;
    // Key codes, 0 for none.
    int32_t positiveButton = 0;
    int32_t negativeButton = 0;
    int32_t altPositiveButton = 0;
    int32_t altNegativeButton = 0;
    // 0 all joysticks combined, 1..16 one joystick.
    int32_t joyNum = 0;
    // InputAxisType; other values make the axis inert.
    int32_t type = kKeyOrMouseButtonAxis;
    // Not serialized: the values of the last evaluation.
    float value = 0.0f;
    float rawValue = 0.0f;
    // Which mouse or joystick axis.
    int32_t axis = 0;
    // Units per second at which a key axis returns to 0.
    float gravity = 0.0f;
    float dead = 0.001f;
    // Speed of a key axis, multiplier of mouse and joystick axes.
    float sensitivity = 0.1f;
    // A key axis jumps to 0 when the opposite direction is pressed.
    bool snap = false;
    bool invert = false;
};

// Key codes are stored as their names; a missing or unknown name reads as 0, and a key field the
// stored data lacks keeps its value.
template <typename TransferFunction> void TransferKeyName(TransferFunction& transfer, const char* name, int32_t& code)
{
    EngineString keyName = KeyToString(code);
    if (transfer.Transfer(name, keyName) && TransferFunction::IsReading())
        code = StringToKey(keyName);
}

template <typename TransferFunction> void InputAxis::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    transfer.Transfer("m_Name", m_Name);
    if (TransferFunction::IsReading())
        UpdateNameHash();
    transfer.Transfer("descriptiveName", descriptiveName);
    transfer.Transfer("descriptiveNegativeName", descriptiveNegativeName);
    TransferKeyName(transfer, "negativeButton", negativeButton);
    TransferKeyName(transfer, "positiveButton", positiveButton);
    TransferKeyName(transfer, "altNegativeButton", altNegativeButton);
    TransferKeyName(transfer, "altPositiveButton", altPositiveButton);
    transfer.Transfer("gravity", gravity);
    transfer.Transfer("dead", dead);
    transfer.Transfer("sensitivity", sensitivity);
    transfer.Transfer("snap", snap);
    transfer.Transfer("invert", invert);
    transfer.Align();
    transfer.Transfer("type", type);
    transfer.Transfer("axis", axis);
    transfer.Transfer("joyNum", joyNum);
}
