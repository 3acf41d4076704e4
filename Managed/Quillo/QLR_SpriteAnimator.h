#pragma once
// Quillo.QLR_SpriteAnimator: cycles inline sprites of the text on its object through a range of
// a sprite asset's sprites, one coroutine per animated character, rewriting that character's quad
// and texture coordinates at the frame rate in the mesh data copied when the animation started.
// The text's tag parser starts animations, its mesh generation stops them all before every
// rebuild. Main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/Quillo/QLR_CharacterInfo.h"
#include "Managed/Quillo/QLR_MeshInfo.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

namespace Managed::Quillo
{
struct QLR_Text;
struct QLR_SpriteAsset;
struct QLR_SpriteAnimator;

// QLR_SpriteAnimator/AnimateSprite's coroutine: state 0 not started, 1 yielded once, 2 animating
// (never ends by itself), -1 finished. It always yields null (wait one frame).
struct QLR_SpriteAnimationRoutine : System::Object
{
    int32_t currentFrame;
    int32_t start;
    int32_t end;
    QLR_SpriteAsset* spriteAsset;
    int32_t currentCharacter;
    QLR_CharacterInfo charInfo;
    int32_t materialIndex;
    int32_t vertexIndex;
    QLR_MeshInfo meshInfo;
    float elapsedTime;
    float targetTime;
    int32_t framerate;
    QLR_SpriteAnimator* animator;
    System::Object* current;
    int32_t state;

    bool MoveNext();
    System::Object* get_Current() { return current; }
    void Dispose() { state = -1; }
    // System.NotSupportedException.
    void Reset();

  private:
    // Shows the current frame's sprite and uploads the copied mesh.
    void ShowFrame();
    void AdvanceFrame();
};

struct QLR_SpriteAnimator : VorunEngine::MonoBehaviour
{
    using Animations = System::Collections::Generic::Dictionary<int32_t, bool>;

    Animations* m_Animations;
    QLR_Text* m_TextComponent;

    void Construct();
    void Awake();
    void StopAllAnimations();
    // At most one animation per character index until StopAllAnimations.
    void DoSpriteAnimation(int32_t currentCharacter, QLR_SpriteAsset* spriteAsset, int32_t start, int32_t end,
                           int32_t framerate);
    System::Collections::IEnumerator* AnimateSprite(int32_t currentCharacter, QLR_SpriteAsset* spriteAsset,
                                                    int32_t start, int32_t end, int32_t framerate);
};
} // namespace Managed::Quillo
