#include "Runtime/Input/InputPlayerLoop.h"

#include "Runtime/Input/InputManager.h"

void UpdateInputManager(float deltaTime)
{
    InputManager* manager = GetInputManagerPtr();
    if (manager != nullptr && IsWorldPlaying())
        manager->ProcessInput(deltaTime);
}

void CheckTexFieldInput()
{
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
