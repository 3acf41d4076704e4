#pragma once
// The names the app's scripts share with the scenes the data writer makes: the presets every
// element is shown and hidden with, the model's Animator states and parameter, the clips of the
// clip library and the opacity step the fading tweens call.
namespace Managed::Demo
{
inline constexpr char kShowPreset[] = "show";
// Also the model's Animator state that hides it.
inline constexpr char kHidePreset[] = "hide";
inline constexpr char kSelectedPreset[] = "selected";
inline constexpr char kSequenceState[] = "Sequence";
inline constexpr char kDirectionParameter[] = "Direction";
inline constexpr char kHintClip[] = "hint";
inline constexpr char kFirstStepClip[] = "step-first";
inline constexpr char kMiddleStepClip[] = "step-middle";
inline constexpr char kLastStepClip[] = "step-last";
inline constexpr char kClickClip[] = "click";
inline constexpr char kAlphaStep[] = "SetAlpha";
} // namespace Managed::Demo
