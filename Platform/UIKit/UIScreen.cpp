/*
 * Makes the main screen on first use and returns that same object afterwards.
 */
#include "Platform/UIKit/UIScreen.h"

UIScreen& UIScreen::MainScreen()
{
    static UIScreen s_Main;
    return s_Main;
}
