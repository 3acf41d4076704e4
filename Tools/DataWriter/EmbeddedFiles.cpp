/*
 * Holds the embedded file tables and looks texts up in them by exact path. Both kinds of lookup
 * share one linear search and differ only in how they treat a miss: a null result, or a message
 * and an abort.
 */
#include "Tools/DataWriter/EmbeddedFiles.h"

#include <cstdio>
#include <cstdlib>

const EmbeddedFile kSampleSceneFiles[] = {
#include "SampleSceneFiles.inc"
};
// The array's length is known only here, where its initialiser is; the header declares it without
// a bound, so other code needs this count.
const size_t kSampleSceneFilesCount = sizeof(kSampleSceneFiles) / sizeof(kSampleSceneFiles[0]);
const EmbeddedFile kBuiltinShaderFiles[] = {
#include "BuiltinShaderFiles.inc"
};
const size_t kBuiltinShaderFilesCount = sizeof(kBuiltinShaderFiles) / sizeof(kBuiltinShaderFiles[0]);

namespace
{
const char* Find(const EmbeddedFile* files, size_t count, const std::string& path)
{
    // The comparison is case-sensitive, and the first of two equal paths wins.
    for (size_t i = 0; i < count; ++i)
        if (path == files[i].path)
            return files[i].text;
    return nullptr;
}

const char* FindOrAbort(const EmbeddedFile* files, size_t count, const char* folder, const std::string& path)
{
    if (const char* text = Find(files, count, path))
        return text;
    std::fprintf(stderr, "vorun-datawriter: %s/%s is not among the files built in\n", folder, path.c_str());
    std::abort();
}
} // namespace

const char* SampleSceneFile(const std::string& path)
{
    return FindOrAbort(kSampleSceneFiles, kSampleSceneFilesCount, "Samples/SampleScene", path);
}

const char* FindSampleSceneFile(const std::string& path)
{
    return Find(kSampleSceneFiles, kSampleSceneFilesCount, path);
}

const char* BuiltinShaderFile(const std::string& path)
{
    return FindOrAbort(kBuiltinShaderFiles, kBuiltinShaderFilesCount, "Tools/DataWriter/BuiltinShaders", path);
}
