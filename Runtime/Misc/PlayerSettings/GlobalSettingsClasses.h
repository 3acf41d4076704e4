#pragma once
// The global settings managers that sit above the object model: the player settings, the input
// manager, the graphics settings, the quality settings and the script mapper (with the shader
// class it names). The start-up list registers the object model's own classes; the player and the
// data writer add these through this one function, so both know the same classes.
class TypeRegistry;

void RegisterGlobalSettingsClasses(TypeRegistry& registry);
