#pragma once
// VorunEngine.UI.SpriteState: the sprite a selectable's image shows in each state but the normal
// one. Sprites compare as engine objects (a destroyed one equals null).
#include "Managed/EngineApi/core/CoreModuleSprites.h"

namespace Managed::VorunEngine::UI
{
struct SpriteState
{
    Sprite* m_HighlightedSprite;
    Sprite* m_PressedSprite;
    Sprite* m_DisabledSprite;

    Sprite* get_highlightedSprite() { return m_HighlightedSprite; }
    void set_highlightedSprite(Sprite* value) { m_HighlightedSprite = value; }
    Sprite* get_pressedSprite() { return m_PressedSprite; }
    void set_pressedSprite(Sprite* value) { m_PressedSprite = value; }
    Sprite* get_disabledSprite() { return m_DisabledSprite; }
    void set_disabledSprite(Sprite* value) { m_DisabledSprite = value; }

    bool Equals(System::Object* other);
    bool Equals(SpriteState other);
    bool operator==(const SpriteState& other) const { return const_cast<SpriteState*>(this)->Equals(other); }
};
} // namespace Managed::VorunEngine::UI
