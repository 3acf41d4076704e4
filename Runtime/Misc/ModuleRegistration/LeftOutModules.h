#pragma once
// The registration functions of the modules this build does not contain. Each adds an empty class
// table and initialise and clean-up callbacks that do nothing, so the registry's lists keep one
// entry per module in registration order. A module that is built moves its registration
// function to its own folder. Main thread, at start-up.

void RegisterUIModule();
