#pragma once
// The UI sample the player shows: a camera, an event system with the standalone input module and
// an overlay canvas (a scaler to 160 x 240 units, a graphic raycaster) holding a banner image, a
// label text in the default font, a button whose click calls "Demo.ClickCounter" on the label and
// a slider whose changes it logs. Its description is "ui.json" under Samples/SampleScene
// (EmbeddedFiles.h), written as it is.
#include <string>

// Writes "project.json", the UI sample's description, into the folder (made when missing); false
// with the reason.
bool WriteSampleUIProject(const std::string& folder, std::string& error);
