/*
 * Defines the register and unregister calls as functions that do nothing.
 */
#include "Runtime/Transform/RectTransformAnimationBinding.h"

void RegisterRectTransformAnimationBinding()
{
}

void UnregisterRectTransformAnimationBinding()
{
}
