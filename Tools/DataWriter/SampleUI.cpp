/*
 * Passes the embedded text to the folder writer as one file, its length taken by strlen so the
 * terminating null is left out.
 */
#include "Tools/DataWriter/SampleUI.h"

#include "Tools/DataWriter/EmbeddedFiles.h"
#include "Tools/DataWriter/ProjectFolderWriter.h"

#include <cstring>

bool WriteSampleUIProject(const std::string& folder, std::string& error)
{
    const char* description = SampleSceneFile("ui.json");
    return WriteProjectFolder(
        folder, {{"project.json", std::vector<uint8_t>(description, description + std::strlen(description))}}, error);
}
