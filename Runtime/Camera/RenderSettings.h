#pragma once
// The per-scene render settings manager (manager-context slot 25). So far it carries only its
// class callbacks: the graphics start-up callback makes the built-in textures once the device
// exists, the clean-up callback forgets them. Main thread.
#include "Runtime/BaseClasses/GameManager.h"

class TypeRegistry;

class RenderSettings : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(RenderSettings)
  public:
    static constexpr PersistentTypeID kClassID = 104;

    explicit RenderSettings(MemLabelId label) : LevelGameManager(label) {}
    ~RenderSettings() override = default;

    static void InitializeClassGraphics();
    static void CleanupClass();
};

void RegisterRenderSettingsClass(TypeRegistry& registry);
