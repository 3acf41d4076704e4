#pragma once
// The root bone that the mesh of a game object's skinned mesh renderer names, for the transforms an
// animator without its own hierarchy exposes. The skinned mesh renderer's class sets the pointer
// when it initialises; without it no game object names a root bone. Main thread.
#include <cstdint>

class GameObject;

// The hash of the root bone's path, 0 when the game object has no skinned mesh naming one.
using SkinnedMeshRootBoneHashFunction = uint32_t (*)(const GameObject& gameObject);

extern SkinnedMeshRootBoneHashFunction SkinnedMeshRootBoneHash;
