#pragma once
// Interface files as text for the tests: property lists, nibs of top-level views and views.
#include <filesystem>
#include <fstream>
#include <string>

inline std::string PlistText(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
}

inline std::string NibText(const std::string& topLevel)
{
    return PlistText("<dict><key>UINibTopLevelObjects</key><array>" + topLevel + "</array></dict>");
}

// A view of the class "UIView"; the frame is four numbers of the list, the rest more keys.
inline std::string NibViewText(const char* frame, const std::string& rest = "")
{
    return "<dict><key>class</key><string>UIView</string><key>frame</key><array>" + std::string(frame) + "</array>" +
           rest + "</dict>";
}

inline void WriteNibTestFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}
