#pragma once
// Demo.UiPresetAnimator tweens a UI element to named presets: each Demo.UiPreset gives some of a
// position (the anchored position), local Euler angles, a local scale and an opacity, which
// PlayPreset reaches through the tween engine from wherever the element is. The opacity is the
// first of an image, a raw image, a canvas group and a text, plain or rich, on the element. Main
// thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"

namespace Managed::Demo
{
struct UiPreset : System::Object
{
    TorvicString* name;
    bool usePosition;
    VorunEngine::Vector3 position;
    bool useRotation;
    VorunEngine::Vector3 rotation;
    bool useScale;
    VorunEngine::Vector3 scale;
    bool useAlpha;
    float alpha;

    void Construct();
};

struct UiPresetAnimator : VorunEngine::MonoBehaviour
{
    TorvicString* initialPreset;
    TorvicArrayOf<UiPreset*>* presets;

    void Construct();
    // The first preset of that name (ordinal), or null; a null entry raises a null reference.
    UiPreset* FindPreset(TorvicString* presetName);
    // An unknown name raises a null reference and starts nothing.
    void PlayPreset(TorvicString* presetName, float duration, float delay);
    VorunEngine::Vector2 GetAnchoredPosition();
    // The position tween's step.
    void SetAnchoredPosition(VorunEngine::Vector2 value);
    float GetAlpha();
    // The opacity tween's step, in percent.
    void SetAlpha(float percent);
    void CapturePreset(int32_t index);
    void ApplyPreset(int32_t index);
    // Sets the initial preset at once, its position as the local position.
    void Start();

  private:
    void SetOpacity(float alpha);
};

// A value tween of a float on the game object whose steps call `onStep` by name: with the tween
// engine's default easing, or with the presets' easing and then `onFinish` by name when given.
void AnimateFloat(VorunEngine::GameObject* target, float from, float to, float duration, const char* onStep);
void AnimateFloatEased(VorunEngine::GameObject* target, float from, float to, float duration, const char* onStep,
                       float delay = 0.0f, const char* onFinish = nullptr);
// PlayPreset of the UTF-8 name on the animator; a null animator raises a null reference.
void PlayPresetOn(UiPresetAnimator* target, const char* presetName, float duration, float delay);

// Sets the opacity of the first of an image, a raw image, a canvas group and a text (plain, or rich
// through its own colour) on the game object; nothing when it has none. Shared by the fading
// components.
void SetElementOpacity(VorunEngine::GameObject* element, float alpha);
// That opacity, 1 when the game object has none of them.
float ElementOpacity(VorunEngine::GameObject* element);
} // namespace Managed::Demo
