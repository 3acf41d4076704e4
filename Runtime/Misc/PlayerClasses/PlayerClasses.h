#pragma once
// The classes the player registers beyond the object model's start-up list: the global settings
// managers, the script assets, script behaviours and the script manager, and the load-time method
// runner. The player and the data writer both register through this one function, so the writer
// writes every manager the player loads.
class TypeRegistry;

void RegisterPlayerClasses(TypeRegistry& registry);
