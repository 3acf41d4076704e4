#pragma once
// Test-only: a temporary folder holding session files and the PNG images they name, the images
// drawn by the data writer. Main thread.
#include "Runtime/TestSupport/ScopedTemporaryDirectory.h"
#include "Tools/DataWriter/PaintedImage.h"

#include <fstream>
#include <string>
#include <vector>

class ARSessionTestFolder
{
  public:
    // Every pixel the one RGBA colour.
    void WriteImage(const std::string& name, int width, int height, const uint8_t (&rgba)[4]) const
    {
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = rgba[i % 4];
        WriteBytes(name, EncodePng(width, height, pixels));
    }
    void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        std::ofstream out(m_Directory / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Writes the session text and returns its path.
    std::string WriteSession(const std::string& name, const std::string& json) const
    {
        std::ofstream(m_Directory / name) << json;
        return m_Directory / name;
    }
    const std::string& Path() const { return m_Directory.Path(); }

  private:
    ScopedTemporaryDirectory m_Directory;
};
