#pragma once
// The scene manager's reports to the managed scene API ("VorunEngine.SceneManagement.SceneManager").
// A scene is passed as its managed value, the handle (0 = no scene). Main thread; nothing is
// called while no managed runtime runs.

#include <cstdint>

void InvokeManagedSceneLoaded(int32_t sceneHandle, int32_t mode);
void InvokeManagedSceneUnloaded(int32_t sceneHandle);
void InvokeManagedActiveSceneChanged(int32_t previousHandle, int32_t newHandle);
