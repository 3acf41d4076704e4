#pragma once
// Writes a sample's project folder: the folder is made with its missing parents, and each file is
// written in full beside the others.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Each file's name in the folder and its bytes.
using ProjectFolderFiles = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// False with the reason: the folder is not a directory or cannot be made, a file is empty (its
// image could not be encoded) or cannot be written.
bool WriteProjectFolder(const std::string& folder, const ProjectFolderFiles& files, std::string& error);
