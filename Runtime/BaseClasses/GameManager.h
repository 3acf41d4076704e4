#pragma once
// The base of the engine's settings and services that exist once per application or once per
// loaded scene; they are published in the manager context (ManagerContext.h).
#include "Runtime/BaseClasses/Object.h"

class GameManager : public Object
{
    DECLARE_OBJECT_CLASS(GameManager)
  public:
    GameManager(MemLabelId label, ObjectCreationMode) : Object(label) {}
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
    GlobalGameManager(MemLabelId label, ObjectCreationMode mode) : GameManager(label, mode) {}
    ~GlobalGameManager() override = default;

    const char* GetName() const override { return GetTypeDescriptor()->className; }
};

// One per loaded scene.
class LevelGameManager : public GameManager
{
    DECLARE_OBJECT_CLASS(LevelGameManager)
  public:
    LevelGameManager(MemLabelId label, ObjectCreationMode mode) : GameManager(label, mode) {}
    ~LevelGameManager() override = default;

    const char* GetName() const override { return GetTypeDescriptor()->className; }
};
