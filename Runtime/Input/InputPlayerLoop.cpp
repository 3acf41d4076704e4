#include "Runtime/Input/InputPlayerLoop.h"

#include "Runtime/Graphics/ScreenManager/KeyboardRecord.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"

void UpdateInputManager(float deltaTime)
{
    InputManager* manager = GetInputManagerPtr();
    if (manager != nullptr && IsWorldPlayingThisFrame())
        manager->ProcessInput(deltaTime);
}

void CheckTexFieldInput()
{
    KeyboardRecord::DestroyQueuedRecords();
    if (InputManager* manager = GetInputManagerPtr())
        manager->RememberTextFieldInputAtFrameStart();
}

void InputEndFrame()
{
    if (InputManager* manager = GetInputManagerPtr())
        manager->InputEndFrame();
}

void ResetInputAxis()
{
    if (InputManager* manager = GetInputManagerPtr())
        manager->ResetInputIfTextFieldTookKeyboard();
}
