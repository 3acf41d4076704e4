#pragma once
// Files of the source tree compiled into the writer by the build (EmbedFiles.cmake): the sample
// scene's descriptions and shader sources under Samples/SampleScene, and the built-in resource
// file's shader descriptions under Tools/DataWriter/BuiltinShaders. The writer and every test that
// links it read the files of the checkout they were built from, wherever the build or the command
// lives.
#include <cstddef>
#include <string>

struct EmbeddedFile
{
    // Relative to its folder, with '/' between folders.
    const char* path;
    const char* text;
};

extern const EmbeddedFile kSampleSceneFiles[];
extern const size_t kSampleSceneFilesCount;
extern const EmbeddedFile kBuiltinShaderFiles[];
extern const size_t kBuiltinShaderFilesCount;

// The text of the file at `path` under Samples/SampleScene, or under Tools/DataWriter/BuiltinShaders.
// A path the build did not embed is a fault of the writer's own code: it is reported and the process
// aborts.
const char* SampleSceneFile(const std::string& path);
const char* BuiltinShaderFile(const std::string& path);
// The same for a path that descriptions name, which may be wrong: nullptr when it is not embedded.
const char* FindSampleSceneFile(const std::string& path);
