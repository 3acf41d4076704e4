#pragma once
// Registration of the animation asset classes with the type registry, for the player's class
// list and for the programs that load animation assets.
class TypeRegistry;

// The motion and controller bases, the animation clip, the avatar, the animator controller and the
// override controller.
void RegisterAnimationAssetClasses(TypeRegistry& registry);
