// The PNG decoder over libpng. libpng reports errors by long-jumping to the jump buffer set in
// the two functions below, which hold only plain values, as do the read callback and every
// frame libpng runs between them; so no destructor is skipped.
#include "Modules/ImageConversion/ImageDecoder.h"

#include <png.h>

#include <cstdlib>

namespace
{
// Feeds libpng from the decoder's input. A short read, as in a truncated file, must not return
// normally, since libpng would go on with unfilled bytes; png_error jumps back to whichever of the
// two functions below is running.
void ReadFromInput(png_structp png, png_bytep destination, size_t count)
{
    ImageDecoderInput* input = static_cast<ImageDecoderInput*>(png_get_io_ptr(png));
    if (input->Read(destination, count) < count)
        png_error(png, "Read Error");
}

bool ReadPngInfo(png_structp png, png_infop info, ImageDecoderInput* input, uint32_t* width, uint32_t* height)
{
    // Returns 0 when first called and non-zero after a libpng error. It must come before the calls
    // that can fail, and ReadPngRows sets it anew because a jump into a function that has returned
    // is undefined.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, input, &ReadFromInput);
    // Chunks whose CRC does not match, critical and ancillary alike, are used without a warning.
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    // Must precede png_read_info, which then raises an error for a header with a larger side.
    png_set_user_limits(png, kMaxImageDecodeSide, kMaxImageDecodeSide);
    // Stops ahead of the pixel data, so the size can be checked before any row is read.
    png_read_info(png, info);
    *width = png_get_image_width(png, info);
    *height = png_get_image_height(png, info);
    return true;
}

// Sets up the transforms for the format and reads every row; false on a library error or when
// the rows the transforms give do not fit rowBytes.
bool ReadPngRows(png_structp png, png_infop info, png_bytepp rows, uint32_t height, size_t rowBytes,
                 TextureFormat format)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    const int colorType = png_get_color_type(png, info);
    // A tRNS chunk counts as alpha because it is expanded into an alpha channel below. Adding a
    // filler as well would be wrong for such files.
    const bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    switch (format)
    {
    case kTexFormatBGRA32:
        png_set_bgr(png);
        if (!hasAlpha)
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        break;
    // libpng gives RGBA by default. Existing alpha is moved to the front; without it, an opaque
    // byte is put before each RGB triple.
    case kTexFormatARGB32:
        if (hasAlpha)
            png_set_swap_alpha(png);
        else
            png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
        break;
    case kTexFormatRGBA32:
        if (!hasAlpha)
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        break;
    default: return false;
    }
    png_set_strip_16(png);
    png_set_packing(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    // Scales the samples to the full range, so the 1 of a 1-bit image becomes 255 and not 1.
    if (colorType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS) != 0)
        png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    double fileGamma = 0.0;
    // Only files that carry a gAMA chunk are corrected; the others keep their stored values.
    if (png_get_gAMA(png, info, &fileGamma) != 0)
        png_set_gamma(png, 2.0, fileGamma);
    // Gives 7 for an Adam7 file and 1 otherwise. It has to be asked for before
    // png_read_update_info.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The row size now includes the transforms: 13 pixels of four bytes make 52. png_read_rows
    // knows neither the size of the destination nor the number of row pointers, so both are
    // checked before it writes.
    if (png_get_rowbytes(png, info) > rowBytes || png_get_image_height(png, info) != height)
        return false;
    // Each pass adds pixels to the same rows, so they must stay untouched between passes.
    for (int pass = 0; pass < passes; ++pass)
        png_read_rows(png, rows, nullptr, height);
    // Reads the chunks after the pixels too, so an error there also fails the decode.
    png_read_end(png, nullptr);
    return true;
}
} // namespace

PngDecoder::~PngDecoder() { Destroy(); }

// Can be called repeatedly: the members are cleared, so the destructor finds nothing to free after
// a failure.
void PngDecoder::Destroy()
{
    png_structp png = static_cast<png_structp>(m_Png);
    png_infop info = static_cast<png_infop>(m_Info);
    if (png != nullptr)
        png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    m_Png = nullptr;
    m_Info = nullptr;
}

void PngDecoder::ReadHeader()
{
    // libpng compares this string with its own version and returns null when they are
    // incompatible, which marks the decoder failed.
    png_structp png = png_create_read_struct("1.6.10", nullptr, nullptr, nullptr);
    if (png == nullptr)
    {
        MarkFailed();
        return;
    }
    // Stored at once so that Destroy can release it if a later step fails.
    m_Png = png;
    png_infop info = png_create_info_struct(png);
    m_Info = info;
    uint32_t width = 0;
    uint32_t height = 0;
    if (info == nullptr || !ReadPngInfo(png, info, &m_Input, &width, &height) || !AcceptSize(width, height))
    {
        Destroy();
        MarkFailed();
    }
}

void PngDecoder::Decode(uint8_t* destination, int32_t rowBytes, bool flip, TextureFormat format)
{
    if (m_Failed || m_Png == nullptr || destination == nullptr || rowBytes <= 0)
    {
        MarkFailed();
        return;
    }
    const uint32_t height = uint32_t(m_Height);
    // Owned here and not in ReadPngRows, so it is freed on both outcomes: an error jump lands
    // inside ReadPngRows, which then returns false as usual.
    png_bytepp rows = static_cast<png_bytepp>(std::malloc(sizeof(png_bytep) * height));
    if (rows == nullptr)
    {
        Destroy();
        MarkFailed();
        return;
    }
    // With flip, file row 0 goes to the last row of the destination: at height 7, file row 2 is
    // written to row 4.
    for (uint32_t i = 0; i < height; ++i)
        rows[i] = destination + size_t(rowBytes) * (flip ? height - 1 - i : i);
    const bool decoded = ReadPngRows(static_cast<png_structp>(m_Png), static_cast<png_infop>(m_Info), rows, height,
                                     size_t(rowBytes), format);
    std::free(rows);
    if (!decoded)
    {
        Destroy();
        MarkFailed();
    }
}
