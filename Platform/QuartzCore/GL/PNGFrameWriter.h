#pragma once
// Presented frames as PNG files (libpng), the host's stand-in for the phone's screen: RGBA8 pixels
// as GL reads them (bottom row first) written top row first, one file per frame named
// "frame-NNNNNN.png" in the folder. Main thread.
#include <cstdint>
#include <string>
#include <vector>

// False with the reason when the file cannot be written.
bool WritePNG(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint8_t>& bottomUpRGBA,
              std::string& error);
// The PNG's size and its pixels top row first; false for anything that is not an 8-bit RGBA PNG.
bool ReadPNG(const std::string& path, uint32_t& width, uint32_t& height, std::vector<uint8_t>& topDownRGBA);

class PNGFrameWriter
{
  public:
    explicit PNGFrameWriter(std::string folder) : m_Folder(std::move(folder)) {}

    // The next frame's file; false (and the reason on standard error, once) when it cannot be
    // written.
    bool Write(uint32_t width, uint32_t height, const std::vector<uint8_t>& bottomUpRGBA);
    const std::string& GetFolder() const { return m_Folder; }
    uint64_t GetFramesWritten() const { return m_FramesWritten; }

  private:
    std::string m_Folder;
    uint64_t m_FramesWritten = 0;
    bool m_Reported = false;
};
