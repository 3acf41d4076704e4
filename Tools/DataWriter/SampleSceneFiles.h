#pragma once
// The sample scene's files: the descriptions and shader sources under Samples/SampleScene,
// compiled into the writer by the build (EmbedSampleFiles.cmake), so the writer and every test
// that links it read the same files wherever the build or the checkout lives.
#include <cstddef>
#include <string>

struct EmbeddedSampleFile
{
    // Relative to Samples/SampleScene, with '/' between folders.
    const char* path;
    const char* text;
};

extern const EmbeddedSampleFile kEmbeddedSampleFiles[];
extern const size_t kEmbeddedSampleFileCount;

// The text of the file at `path` (relative to Samples/SampleScene). A path the build did not embed
// is a fault of the writer's own code: it is reported and the process aborts.
const char* SampleSceneFile(const std::string& path);
