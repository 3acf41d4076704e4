#pragma once
// The immediate-mode GUI's event record, passed between the touch-to-mouse emulation, the GUI
// event queue and the GUI. A copy owns its own copy of the command name. Main thread.
#include "Runtime/Math/Vector2.h"

#include <cstdint>

struct GUIEvent
{
    enum Type : int32_t
    {
        kMouseDown = 0,
        kMouseUp = 1,
        kMouseMove = 2,
        kMouseDrag = 3,
        kKeyDown = 4,
        kScrollWheel = 6,
        kRepaint = 7,
        kIgnore = 11,
        kUsed = 12,
    };

    // Every field empty, type kIgnore.
    explicit GUIEvent(int32_t displayIndex = 0);
    GUIEvent(const GUIEvent& other);
    GUIEvent& operator=(const GUIEvent& other);
    ~GUIEvent();

    int32_t type = kIgnore;
    int32_t reserved0 = 0;
    Vector2f mousePosition{0.0f, 0.0f};
    Vector2f delta{0.0f, 0.0f};
    int32_t button = 0;
    int32_t modifiers = 0;
    float pressure = 0.0f;
    int32_t clickCount = 0;
    uint16_t character = 0;
    uint16_t keyCode = 0;
    int32_t displayIndex = 0;
    // Owned, NUL-terminated; null for none.
    char* commandName = nullptr;
    uint64_t reserved1 = 0;

    // A copy of the text (null for none).
    void SetCommandName(const char* name);

  private:
    void CopyFrom(const GUIEvent& other);
};
