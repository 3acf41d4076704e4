/*
 * Writes and reads RGBA PNG files through libpng's simplified API and numbers the frames of a
 * folder. A frame first makes sure its folder exists, then goes to a temporary file that is
 * renamed once it is complete. The frame number advances only on success, so the files stay
 * consecutive and a failed number is tried again by the next frame.
 */
#include "Platform/QuartzCore/GL/PNGFrameWriter.h"

#include "Platform/System/PlatformOutputPaths.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace
{
struct FileCloser
{
    std::FILE* file;
    ~FileCloser()
    {
        if (file != nullptr)
            std::fclose(file);
    }
};
} // namespace

bool WritePNG(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint8_t>& bottomUpRGBA,
              std::string& error)
{
    // libpng is given no buffer length, so a vector shorter than the size promises would be read
    // past its end.
    if (width == 0 || height == 0 || bottomUpRGBA.size() != size_t{width} * height * 4)
    {
        error = "the frame has no pixels or not as many as its size";
        return false;
    }
    // Written beside the file and renamed into place whole: no reader ever sees a part of it.
    const std::string part = path + ".part";
    FileCloser out{std::fopen(part.c_str(), "wb")};
    if (out.file == nullptr)
    {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    // A negative stride walks the rows from the last: the file's first row is GL's top row.
    const png_int_32 stride = -static_cast<png_int_32>(width * 4);
    if (png_image_write_to_stdio(&image, out.file, 0, bottomUpRGBA.data(), stride, nullptr) == 0)
    {
        error = path + ": " + image.message;
        png_image_free(&image);
        std::remove(part.c_str());
        return false;
    }
    // Buffered data may reach the disk only at the close, so its result is checked before the
    // rename. Clearing the pointer then keeps FileCloser from closing the file twice.
    const bool closed = std::fclose(out.file) == 0;
    out.file = nullptr;
    if (!closed || std::rename(part.c_str(), path.c_str()) != 0)
    {
        error = path + ": " + std::strerror(errno);
        std::remove(part.c_str());
        return false;
    }
    return true;
}

bool ReadPNG(const std::string& path, uint32_t& width, uint32_t& height, std::vector<uint8_t>& topDownRGBA)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
        return false;
    // Set between the two libpng calls, since it decides both the buffer size computed next and
    // the layout of the decoded pixels.
    image.format = PNG_FORMAT_RGBA;
    topDownRGBA.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, topDownRGBA.data(), 0, nullptr) == 0)
    {
        png_image_free(&image);
        return false;
    }
    width = image.width;
    height = image.height;
    return true;
}

bool PNGFrameWriter::Write(uint32_t width, uint32_t height, const std::vector<uint8_t>& bottomUpRGBA)
{
    char name[32];
    std::snprintf(name, sizeof(name), "/frame-%06llu.png", static_cast<unsigned long long>(m_FramesWritten));
    std::string error;
    if (!Platform::MakeFolders(m_Folder, error) || !WritePNG(m_Folder + name, width, height, bottomUpRGBA, error))
    {
        if (!m_Reported && m_Report)
            m_Report(error);
        else if (!m_Reported)
            std::fprintf(stderr, "vorun-player: cannot write the frame: %s\n", error.c_str());
        // Set whichever way the failure was reported and never cleared, so later failures only
        // return false.
        m_Reported = true;
        return false;
    }
    ++m_FramesWritten;
    return true;
}
