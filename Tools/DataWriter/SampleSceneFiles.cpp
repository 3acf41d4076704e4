/*
 * Finds an embedded text by comparing paths exactly, entry by entry, and returns the table's own
 * pointer, so callers free nothing.
 */
#include "Tools/DataWriter/SampleSceneFiles.h"

#include <cstdio>
#include <cstdlib>

const char* SampleSceneFile(const std::string& path)
{
    for (size_t i = 0; i < kEmbeddedSampleFileCount; ++i)
        if (path == kEmbeddedSampleFiles[i].path)
            return kEmbeddedSampleFiles[i].text;
    std::fprintf(stderr, "vorun-datawriter: Samples/SampleScene/%s is not among the sample files built in\n",
                 path.c_str());
    std::abort();
}
