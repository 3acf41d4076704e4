#pragma once
// Presented frames as PNG files (libpng), the host's stand-in for the phone's screen: RGBA8 pixels
// as GL reads them (bottom row first) written top row first, one file per frame named
// "frame-NNNNNN.png" in the folder. Main thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// False with the reason when the file cannot be written. The file appears whole or not at all: it
// is written as PATH.part and renamed.
bool WritePNG(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint8_t>& bottomUpRGBA,
              std::string& error);
// The PNG's size and its pixels top row first; false for anything that is not an 8-bit RGBA PNG.
bool ReadPNG(const std::string& path, uint32_t& width, uint32_t& height, std::vector<uint8_t>& topDownRGBA);

class PNGFrameWriter
{
  public:
    // Called with the reason of the first frame that cannot be written; without it the reason goes
    // to standard error.
    using FailureReport = std::function<void(const std::string& error)>;

    explicit PNGFrameWriter(std::string folder, FailureReport report = {})
        : m_Folder(std::move(folder)), m_Report(std::move(report))
    {
    }

    // The next frame's file, in the folder made with its missing parents; false (and the reason
    // reported, once) when it cannot be written.
    bool Write(uint32_t width, uint32_t height, const std::vector<uint8_t>& bottomUpRGBA);
    const std::string& GetFolder() const { return m_Folder; }
    uint64_t GetFramesWritten() const { return m_FramesWritten; }

  private:
    std::string m_Folder;
    FailureReport m_Report;
    uint64_t m_FramesWritten = 0;
    bool m_Reported = false;
};
