#pragma once
// Test-only: a written project booted on the GL ES device for a number of frames, its last frame
// held against a committed golden image (Classes/GoldenImage.h).
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The files the project reads (name beside the project, contents).
using ProjectFiles = std::vector<std::pair<std::string, std::vector<uint8_t>>>;
// Checks of the last frame's RGBA pixels (160 x 240, rows from the top) that add problems.
using ThirdFrameCheck = std::function<void(const std::vector<uint8_t>& rgba, std::vector<std::string>& problems)>;

// Writes the project's files and bundle, runs frameLimit frames and adds a problem when the run
// fails, the last frame is one colour, the check finds one or it does not match the golden. Exits
// the process when the bundle cannot be written.
void CheckLastFrameWithGolden(const std::string& project, const std::string& goldenPath, int64_t frameLimit,
                              std::vector<std::string>& problems, const ProjectFiles& files = {},
                              const ThirdFrameCheck& check = {});
// CheckLastFrameWithGolden of three frames.
void CheckThirdFrameWithGolden(const std::string& project, const std::string& goldenPath,
                               std::vector<std::string>& problems, const ProjectFiles& files = {},
                               const ThirdFrameCheck& check = {});
