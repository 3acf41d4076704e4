#pragma once
// The animatable float properties of rect transforms, handed to the animation system when it
// exists.
void RegisterRectTransformAnimationBinding();
void UnregisterRectTransformAnimationBinding();
