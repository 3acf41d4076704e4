#pragma once
// Writes the files of a data folder as BUNDLE/Data/NAME. Everything is written into a temporary
// folder beside BUNDLE first and renamed into place at the end, so a failure leaves nothing
// behind; an existing bundle folder is replaced, any other existing folder is refused. With
// the archive option the serialized files are packed into "Data/data.vorun3d" and only
// boot.config stays beside it.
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
