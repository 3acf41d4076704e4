#pragma once
// The narrow hook through which components below the renderer (the box collider) read a game
// object's renderer bounds: the renderer class installs it at class initialisation and removes it
// at cleanup. Main thread.
class GameObject;
struct AABB;

struct RendererBoundsAccess
{
    // False without a renderer or when its bounds are empty; else the bounds in the game object's
    // local space.
    bool (*getLocalBounds)(GameObject& gameObject, AABB& bounds) = nullptr;
    // True when the game object's renderer draws a statically combined mesh.
    bool (*drawsStaticBatch)(GameObject& gameObject) = nullptr;
};
void SetRendererBoundsAccess(const RendererBoundsAccess& access);

// Both answer false while no renderer class is installed.
bool GetRendererLocalBounds(GameObject& gameObject, AABB& bounds);
bool IsRendererStaticallyBatched(GameObject& gameObject);
