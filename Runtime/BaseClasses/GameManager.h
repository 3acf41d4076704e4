#pragma once
// The base of the engine's settings and services that exist once per application or once per
// loaded scene; they are published in the manager context (ManagerContext.h).
#include "Runtime/BaseClasses/Object.h"

class GameManager : public Object
{
    DECLARE_OBJECT_CLASS(GameManager)
  public:
    explicit GameManager(MemLabelId label) : Object(label) {}
    ~GameManager() override = default;

    // Clears every context slot that still holds this manager, so the context never points at
    // a destroyed manager.
    void CleanupOnMainThread() override;
    // The network managers override these.
    virtual void ShutdownNetworking() {}
    virtual void PumpNetwork() {}
};

// One per application.
class GlobalGameManager : public GameManager
{
    DECLARE_OBJECT_CLASS(GlobalGameManager)
  public:
    explicit GlobalGameManager(MemLabelId label) : GameManager(label) {}
    ~GlobalGameManager() override = default;

    const char* GetName() const override { return GetTypeDescriptor()->className; }
};

// One per loaded scene.
class LevelGameManager : public GameManager
{
    DECLARE_OBJECT_CLASS(LevelGameManager)
  public:
    explicit LevelGameManager(MemLabelId label) : GameManager(label) {}
    ~LevelGameManager() override = default;

    const char* GetName() const override { return GetTypeDescriptor()->className; }
};
