#pragma once
// Writes the files of a data folder as BUNDLE/Data/NAME. The missing folders above BUNDLE are
// made first; everything is written into a temporary folder beside BUNDLE and renamed into place
// at the end, so a failure leaves no part of a bundle behind; an existing bundle folder is
// replaced, any other existing folder is refused. With the archive option the serialized files
// are packed into "Data/data.vorun3d" and only boot.config stays beside it.
#include "Tools/DataWriter/DataFolderBuilder.h"

#include <string>
#include <vector>

struct WrittenDataFile
{
    // Relative to the bundle, e.g. "Data/level0".
    std::string path;
    size_t size = 0;
    // -1 for files that are not serialized files.
    int64_t objectCount = -1;
};

constexpr const char* kPlayerDataArchiveName = "data.vorun3d";

// False with "PATH: errno text" or another message naming the path; nothing is left behind.
bool WriteDataBundle(const std::string& bundle, const std::vector<DataFolderFile>& files, bool archive,
                     std::vector<WrittenDataFile>& written, std::string& error);
