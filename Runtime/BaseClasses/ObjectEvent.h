#pragma once
// Per-object event callbacks. Nodes come from a fixed-size pool and carry atomic reference
// counts, so a callback may remove itself or others while the list is being invoked. Lists are
// changed and invoked on the main thread, which is why the pool needs no lock.
#include <atomic>
#include <cstdint>

class Object;

enum ObjectEventKind : int32_t
{
    kObjectEventWillDestroy = 2,
};

using ObjectEventCallback = void (*)(void* userData, Object* object, int32_t kind);

struct ObjectEventNode
{
    void* userData;
    ObjectEventNode* next;
    ObjectEventCallback callback;
    // 1 while listed; raised while an invocation holds the node.
    std::atomic<int32_t> referenceCount;
};
static_assert(sizeof(ObjectEventNode) <= 32, "event nodes come from 32-byte pool blocks");

ObjectEventNode* AllocateObjectEventNode();
// Drops one reference; the node returns to the pool at zero.
void ReleaseObjectEventNode(ObjectEventNode* node);
