/*
 * Connects the screen manager to the shell by handing it tables of function pointers.
 */
#include "Classes/EngineHooks/ShellScreenHooks.h"

#include "Classes/Services/Keyboard.h"
#include "Classes/Services/ViewControllerRequests.h"
#include "Runtime/Graphics/ScreenManager/KeyboardView.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"

void InstallShellScreenHooks()
{
    // Static because its address is handed over and has to stay valid after the return. The
    // entries are matched by position, so their order must follow the fields of KeyboardView.
    static const KeyboardView s_Keyboard{
        &VorunKeyboardCreate,
        &VorunKeyboardShow,
        &VorunKeyboardHide,
        &VorunKeyboardSetText,
        &VorunKeyboardGetText,
        &VorunKeyboardIsActive,
        &VorunKeyboardGetStatus,
        &VorunKeyboardSetInputHidden,
        &VorunKeyboardSetCharacterLimit,
        &VorunKeyboardCanGetSelection,
        &VorunKeyboardCanSetSelection,
        &VorunKeyboardGetSelection,
        &VorunKeyboardSetSelection,
    };
    SetKeyboardView(&s_Keyboard);
    SetViewControllerNotices({&VorunNotifyHideHomeButtonChange, &VorunNotifyDeferSystemGesturesChange});
}
