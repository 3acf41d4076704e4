#pragma once
// The TLS module's registration: it has no classes, internal calls or start-up work, so it adds
// an empty class table and initialise and clean-up callbacks that do nothing. Main thread, at
// start-up.

void TLSModuleRegister();
