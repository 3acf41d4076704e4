// The JPEG decoder over libjpeg-turbo. The error manager's exit long-jumps to the jump buffer
// set in the two functions below, which hold only plain values, as do the source callbacks and
// every frame libjpeg runs between them; so no destructor is skipped.
#include "Modules/ImageConversion/ImageDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

constexpr size_t kJpegInputBufferSize = 65536;

// Members of JpegDecoder::State, so outside the anonymous namespace.
struct JpegErrorManager
{
    // Must stay the first member: libjpeg hands back a pointer to base, which ExitWithJump casts
    // to the whole struct.
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

struct JpegSource
{
    // First for the same reason, as the source callbacks cast info->src back to JpegSource.
    jpeg_source_mgr base;
    ImageDecoderInput* input;
    // The two extra bytes leave room for the end marker that FillInputBuffer appends to a short
    // read.
    JOCTET buffer[kJpegInputBufferSize + 2];
};

namespace
{
// libjpeg requires that error_exit does not return; the jump lands in whichever of the two reading
// functions last called setjmp.
void ExitWithJump(j_common_ptr info)
{
    JpegErrorManager* errors = reinterpret_cast<JpegErrorManager*>(info->err);
    (*info->err->output_message)(info);
    std::longjmp(errors->jump, 1);
}

// Nothing to prepare: the zeroed state starts with bytes_in_buffer at 0, so libjpeg's first read
// calls FillInputBuffer.
void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr info)
{
    JpegSource* source = reinterpret_cast<JpegSource*>(info->src);
    size_t count = source->input->Read(source->buffer, kJpegInputBufferSize);
    if (count < kJpegInputBufferSize)
    {
        // A short read means the file has ended. An end-of-image marker is appended, so a
        // truncated file ends in a marker instead of leaving libjpeg waiting for data; at the very
        // end the buffer holds just these two bytes.
        source->buffer[count] = 0xFF;
        source->buffer[count + 1] = JPEG_EOI;
        count += 2;
    }
    source->base.next_input_byte = source->buffer;
    source->base.bytes_in_buffer = count;
    return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count)
{
    JpegSource* source = reinterpret_cast<JpegSource*>(info->src);
    // Skips across refills: with 100 bytes buffered and 250 to skip, 150 remain after the first
    // refill and are taken from the new buffer. Past the file's end each refill still yields two
    // bytes, so the loop finishes. A count of zero or less does nothing.
    while (count > long(source->base.bytes_in_buffer))
    {
        count -= long(source->base.bytes_in_buffer);
        FillInputBuffer(info);
    }
    if (count > 0)
    {
        source->base.next_input_byte += count;
        source->base.bytes_in_buffer -= size_t(count);
    }
}

// The extended colour spaces let libjpeg-turbo write the texture's channel order directly, with no
// swizzling pass afterwards. Other formats are refused.
bool ColorSpaceFor(TextureFormat format, J_COLOR_SPACE& space)
{
    switch (format)
    {
    case kTexFormatRGB24: space = JCS_RGB; return true;
    case kTexFormatRGBA32: space = JCS_EXT_RGBA; return true;
    case kTexFormatARGB32: space = JCS_EXT_ARGB; return true;
    case kTexFormatBGR24: space = JCS_EXT_BGR; return true;
    case kTexFormatBGRA32: space = JCS_EXT_BGRA; return true;
    default: return false;
    }
}
} // namespace

struct JpegDecoder::State
{
    jpeg_decompress_struct info;
    JpegErrorManager errors;
    JpegSource source;
    // Tells Destroy whether info was set up and so needs jpeg_destroy_decompress.
    bool created;
};

namespace
{
bool ReadJpegHeader(jpeg_decompress_struct* info, JpegErrorManager* errors, JpegSource* source, bool* created)
{
    // Set before the first libjpeg call that can fail; an error in any call below comes back here
    // and returns false.
    if (setjmp(errors->jump))
        return false;
    jpeg_CreateDecompress(info, JPEG_LIB_VERSION, sizeof(jpeg_decompress_struct));
    *created = true;
    // The memory manager exists only once jpeg_CreateDecompress has run. That call also clears
    // info apart from err and client_data, so src has to be set after it too.
    info->mem->max_memory_to_use = long(GetImageDecodeByteLimit() * 2);
    source->base.init_source = &InitSource;
    source->base.fill_input_buffer = &FillInputBuffer;
    source->base.skip_input_data = &SkipInputData;
    source->base.resync_to_restart = &jpeg_resync_to_restart;
    source->base.term_source = &TermSource;
    info->src = &source->base;
    return jpeg_read_header(info, TRUE) == JPEG_HEADER_OK;
}

bool ReadJpegRows(jpeg_decompress_struct* info, JpegErrorManager* errors, J_COLOR_SPACE space, uint8_t* destination,
                  size_t rowBytes, bool flip)
{
    // The jump buffer is set anew, because the one from ReadJpegHeader became invalid when that
    // function returned.
    if (setjmp(errors->jump))
        return false;
    // Must come after the header is read, which picks a default output colour space, and before
    // decompression starts, which fixes it.
    info->out_color_space = space;
    jpeg_start_decompress(info);
    const JDIMENSION height = info->output_height;
    // Checks that a row fits before anything is written: 100 pixels in a four-byte format need
    // rowBytes of at least 400.
    if (size_t(info->output_width) * size_t(info->output_components) > rowBytes)
        return false;
    while (info->output_scanline < height)
    {
        const JDIMENSION row = info->output_scanline;
        // With flip and a height of 3, file rows 0, 1 and 2 go to destination rows 2, 1 and 0.
        JSAMPROW target = destination + rowBytes * (flip ? height - 1 - row : row);
        jpeg_read_scanlines(info, &target, 1);
    }
    jpeg_finish_decompress(info);
    return true;
}
} // namespace

JpegDecoder::JpegDecoder() = default;

JpegDecoder::~JpegDecoder() { Destroy(); }

// May be called repeatedly: the pointer is cleared, so the destructor does nothing after a Decode
// or a failed header.
void JpegDecoder::Destroy()
{
    if (m_State == nullptr)
        return;
    if (m_State->created)
        jpeg_destroy_decompress(&m_State->info);
    std::free(m_State);
    m_State = nullptr;
}

void JpegDecoder::ReadHeader()
{
    // Zeroed memory matters here: created starts false and the source's buffer starts empty. State
    // is plain data, so calloc and free suffice.
    m_State = static_cast<State*>(std::calloc(1, sizeof(State)));
    if (m_State == nullptr)
    {
        MarkFailed();
        return;
    }
    State& state = *m_State;
    // The error manager has to be in place before jpeg_CreateDecompress, which may itself report
    // an error.
    state.info.err = jpeg_std_error(&state.errors.base);
    state.errors.base.error_exit = &ExitWithJump;
    state.source.input = &m_Input;
    if (!ReadJpegHeader(&state.info, &state.errors, &state.source, &state.created) ||
        !AcceptSize(state.info.image_width, state.info.image_height))
    {
        Destroy();
        MarkFailed();
    }
}

void JpegDecoder::Decode(uint8_t* destination, int32_t rowBytes, bool flip, TextureFormat format)
{
    J_COLOR_SPACE space = JCS_RGB;
    // Decode works once per Open: it ends by destroying the state, so a second call finds none and
    // marks the decoder failed.
    if (m_Failed || m_State == nullptr || destination == nullptr || rowBytes <= 0 || !ColorSpaceFor(format, space))
    {
        Destroy();
        MarkFailed();
        return;
    }
    // On failure some rows may already have been written to the destination; the caller must
    // discard them.
    if (!ReadJpegRows(&m_State->info, &m_State->errors, space, destination, size_t(rowBytes), flip))
        MarkFailed();
    Destroy();
}
