#pragma once
// The view the engine draws into (the application controller's), for the services that measure
// in it. Main thread.
#include "Platform/UIKit/Views/UIView.h"

// Null before the controller made its view and after it went.
UIView* ShellEngineView();
void SetShellEngineView(UIView* view);
