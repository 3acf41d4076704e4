#pragma once
// Registers the canvas layer's classes with the object model.
class TypeRegistry;

void RegisterUICanvasClasses(TypeRegistry& registry);
