#pragma once
// VorunEngine.UI.Navigation: how a selectable passes the selection on: by axis (a geometric
// search) or by explicit links, which may be null. Links compare as engine objects.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::VorunEngine::UI
{
struct Selectable;

// Horizontal and Vertical are bits; Automatic has both.
enum class NavigationMode : int32_t
{
    None = 0,
    Horizontal = 1,
    Vertical = 2,
    Automatic = 3,
    Explicit = 4,
};

struct Navigation
{
    NavigationMode m_Mode;
    Selectable* m_SelectOnUp;
    Selectable* m_SelectOnDown;
    Selectable* m_SelectOnLeft;
    Selectable* m_SelectOnRight;

    static Navigation get_Default() { return {NavigationMode::Automatic, nullptr, nullptr, nullptr, nullptr}; }
    NavigationMode get_mode() { return m_Mode; }
    void set_mode(NavigationMode value) { m_Mode = value; }
    Selectable* get_selectOnUp() { return m_SelectOnUp; }
    void set_selectOnUp(Selectable* value) { m_SelectOnUp = value; }
    Selectable* get_selectOnDown() { return m_SelectOnDown; }
    void set_selectOnDown(Selectable* value) { m_SelectOnDown = value; }
    Selectable* get_selectOnLeft() { return m_SelectOnLeft; }
    void set_selectOnLeft(Selectable* value) { m_SelectOnLeft = value; }
    Selectable* get_selectOnRight() { return m_SelectOnRight; }
    void set_selectOnRight(Selectable* value) { m_SelectOnRight = value; }

    bool Equals(Navigation other);
    bool operator==(const Navigation& other) const { return const_cast<Navigation*>(this)->Equals(other); }
};
} // namespace Managed::VorunEngine::UI
