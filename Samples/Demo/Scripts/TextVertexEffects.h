#pragma once
// The app's vertex effects on a rich-text component of the same object, each an endless coroutine
// that redraws the glyph quads in the text's meshes without changing the text, drawing its random
// numbers from the engine's generator in a fixed order: `TextJitterEffect` shakes and rocks each
// character about its centre, `TextLineShakeEffect` turns each line and scales each character,
// `TextCharacterShakeEffect` scales each character and turns its line (both shakes also move every
// character by (1, 1, 1)), every 0.1 s; `TextZoomEffect` zooms each character at random and
// draws the larger over the smaller, every 0.1 s; `TextColorCycleEffect` paints one character
// after another a random opaque colour, every 0.05 s. An empty text is checked again every
// 0.25 s. Main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/Quillo/QLR_Text.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

// The members of the effects that follow the text's changes after their settings: the text and
// its change mark, the engine messages, the change handler and the coroutine.
#define VORUN_TEXT_EFFECT_MESSAGES                                                                                     \
    Quillo::QLR_Text* text;                                                                                            \
    bool textChanged;                                                                                                  \
    void Construct();                                                                                                  \
    void Awake();                                                                                                      \
    void OnEnable();                                                                                                   \
    void OnDisable();                                                                                                  \
    void Start();                                                                                                      \
    void OnTextChanged(System::Object* changed);                                                                       \
    System::Collections::IEnumerator* AnimateVertices();

namespace Managed::Demo
{
struct TextJitterEffect : VorunEngine::MonoBehaviour
{
    float angleScale, speedScale, offsetScale;
    VORUN_TEXT_EFFECT_MESSAGES
};

struct TextLineShakeEffect : VorunEngine::MonoBehaviour
{
    float angleScale, speedScale, scaleSpread, rotationScale;
    VORUN_TEXT_EFFECT_MESSAGES
};

struct TextCharacterShakeEffect : VorunEngine::MonoBehaviour
{
    float angleScale, speedScale, offsetScale;
    VORUN_TEXT_EFFECT_MESSAGES
};

struct TextZoomEffect : VorunEngine::MonoBehaviour
{
    float angleScale, speedScale, offsetScale;
    VORUN_TEXT_EFFECT_MESSAGES
};

struct TextColorCycleEffect : VorunEngine::MonoBehaviour
{
    Quillo::QLR_Text* text;

    void Awake();
    void Start();
    System::Collections::IEnumerator* AnimateVertices();
};
} // namespace Managed::Demo
