#pragma once
// The app's progressive reveals of a rich-text component of the same object, through its visible
// character limit: `TypewriterCycle` types its first text a character every 0.05 s, shows its
// second text for a second and starts over (the second text is shown up to the first one's
// length); `CharacterRevealer` reveals its text a character a frame, pausing a second at the end,
// and follows the length of a text that changes; its word reveal shows a word every 0.1 s.
// Main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/Quillo/QLR_Text.h"

namespace Managed::Demo
{
struct TypewriterCycle : VorunEngine::MonoBehaviour
{
    TorvicString* firstText;
    TorvicString* secondText;
    Quillo::QLR_Text* text;

    void Construct();
    void Awake();
    System::Collections::IEnumerator* Start();
};

struct CharacterRevealer : VorunEngine::MonoBehaviour
{
    Quillo::QLR_Text* text;
    bool textChanged;

    void Awake();
    void Start();
    void OnEnable();
    void OnDisable();
    void OnTextChanged(System::Object* changed);
    System::Collections::IEnumerator* RevealCharacters(Quillo::QLR_Text* shown);
    System::Collections::IEnumerator* RevealWords(Quillo::QLR_Text* shown);
};
} // namespace Managed::Demo
