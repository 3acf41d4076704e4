#pragma once
// The UI module's registration: its class-pair table (a canvas lives on a rectangle transform) and
// three empty life-cycle callbacks; the canvas manager itself starts with the Canvas class. Main
// thread, at start-up.
struct ModuleClassPairTable;

void RegisterUIModule();
const ModuleClassPairTable& GetUIModuleClassPairTable();
