#pragma once
// Test-only: a written project booted on the GL ES device for three frames, its third frame held
// against a committed golden image (Classes/GoldenImage.h).
#include <string>
#include <vector>

// Writes the project's bundle, runs three frames and adds a problem when the run fails, the third
// frame is one colour or it does not match the golden. Exits the process when the bundle cannot
// be written.
void CheckThirdFrameWithGolden(const std::string& project, const std::string& goldenPath,
                               std::vector<std::string>& problems);
