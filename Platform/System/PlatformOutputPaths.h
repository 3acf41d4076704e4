#pragma once
// The places a program writes its output: folders made with their missing parents, and a file's
// folder made and the file checked to be writable before a run starts. Each failure is one text,
// "PATH: reason", naming the path that could not be made or written. Any thread.
#include <string>

namespace Platform
{
// The folder and the folders above it that are missing; false with the reason when a part of the
// path is not a folder or cannot be made.
bool MakeFolders(const std::string& folder, std::string& error);
// The folders above the file.
bool MakeParentFolders(const std::string& file, std::string& error);
// The file's folders are made, and the file can be opened for writing: a file already there is
// left as it was, one this made is removed again.
bool PrepareOutputFile(const std::string& file, std::string& error);
} // namespace Platform
