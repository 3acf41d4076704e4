/*
 * Passes one registry to the registration functions of the canvas, the canvas group and the canvas
 * renderer, in that order.
 */
#include "Modules/UI/Canvas/UICanvasClasses.h"

#include "Modules/UI/Canvas/Canvas.h"
#include "Modules/UI/Canvas/CanvasGroup.h"
#include "Modules/UI/Canvas/CanvasRenderer.h"

void RegisterUICanvasClasses(TypeRegistry& registry)
{
    RegisterCanvasClass(registry);
    RegisterCanvasGroupClass(registry);
    RegisterCanvasRendererClass(registry);
}
