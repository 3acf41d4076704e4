// The loose-uniform cache of GLSL programs and its upload.
#include "Runtime/GfxDevice/opengles/LooseUniformCacheGLES.h"

#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"

#include <algorithm>
#include <cstring>

namespace
{
// Small counts: a word loop that stops at the first difference beats a call to memcmp.
bool SameWords(const uint32_t* cached, const void* data, int32_t count)
{
    // Compares bits, not numbers: 0.0 and -0.0 differ, while two NaNs with the same bits are
    // equal. The memcpy lets data have any type and alignment. A count of zero gives true.
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (int32_t i = 0; i < count; ++i)
    {
        uint32_t word;
        std::memcpy(&word, bytes + static_cast<size_t>(i) * sizeof(word), sizeof(word));
        if (word != cached[i])
            return false;
    }
    return true;
}

int32_t ValueCount(const GpuProgramParameters::ValueParameter& param)
{
    // For example, an array of two 4x4 matrices takes 4 * 2 * 4 = 32 values.
    return param.columnCount * param.ElementCount() * param.rowCount;
}
} // namespace

bool LooseUniformCacheGLES::Write(int32_t entry, uint32_t stamp, const void* data, int32_t count, bool compare)
{
    // An index outside the cache is ignored, so a negative one can stand for a uniform the program
    // does not have.
    if (entry < 0 || static_cast<size_t>(entry) >= entries.size())
        return false;
    Entry& target = entries[static_cast<size_t>(entry)];
    // Keeps the copy inside this entry, since the next entry's values follow directly in the
    // store. A shorter write leaves the tail as it was.
    count = std::clamp(count, 0, target.size);
    uint32_t* store = values.data() + target.offset;
    const size_t bytes = static_cast<size_t>(count) * sizeof(uint32_t);
    // Without compare, equal values are stamped too and so go up again.
    if (compare && SameWords(store, data, count))
        return false;
    target.stamp = stamp;
    std::memcpy(store, data, bytes);
    return true;
}

void BuildLooseUniformCache(LooseUniformCacheGLES& cache, const GpuProgramParameters& parameters,
                            dynamic_array<int32_t>& locations)
{
    const dynamic_array<GpuProgramParameters::ValueParameter>& params = parameters.GetValueParams();
    // Entries and locations follow the order of the value parameters, and UploadLooseUniforms
    // relies on this when it uses one index for all three. Offsets are a running sum: a float4
    // followed by a 4x4 matrix gives offsets 0 and 4 and a store of 20 values.
    cache.entries.clear();
    cache.entries.reserve(params.size());
    locations.resize_uninitialized(params.size());
    int32_t offset = 0;
    for (size_t i = 0; i < params.size(); ++i)
    {
        const int32_t size = ValueCount(params[i]);
        cache.entries.push_back(LooseUniformCacheGLES::Entry{params[i].name.index, offset, 0, size});
        locations[i] = params[i].index;
        offset += size;
    }
    cache.values.resize_uninitialized(static_cast<size_t>(offset));
    std::fill(cache.values.begin(), cache.values.end(), kLooseUniformNaN);
}

void UploadLooseUniforms(CallLayerGLES& layer, const LooseUniformCacheGLES& cache, uint32_t variantStamp,
                         const GpuProgramParameters& parameters, const dynamic_array<int32_t>& locations)
{
    const GLEntryPointsGLES& gl = layer.GL();
    const dynamic_array<GpuProgramParameters::ValueParameter>& params = parameters.GetValueParams();
    const size_t count = std::min({cache.entries.size(), params.size(), locations.size()});
    for (size_t i = 0; i < count; ++i)
    {
        const LooseUniformCacheGLES::Entry& entry = cache.entries[i];
        // An equal stamp is still sent. With variantStamp 6, an entry stamped 5 is skipped and
        // those stamped 6 or 7 go up.
        if (entry.stamp < variantStamp)
            continue;
        const GpuProgramParameters::ValueParameter& param = params[i];
        const GLint location = locations[i];
        const GLsizei n = param.ElementCount();
        const uint32_t* data = cache.values.data() + entry.offset;
        const GLfloat* floats = reinterpret_cast<const GLfloat*>(data);
        const GLint* ints = reinterpret_cast<const GLint*>(data);
        if (param.rowCount == 4 && param.columnCount == 4)
        {
            // A vectorized matrix is declared as an array of vec4 in the program, so n matrices
            // are sent as 4 * n vectors: two matrices make eight.
            if ((param.flags & GpuProgramParameters::kValueFlagVectorized) != 0)
                gl.glUniform4fv(location, 4 * n, floats);
            else
                gl.glUniformMatrix4fv(location, n, GL_FALSE, floats);
        }
        else if (param.rowCount == 3 && param.columnCount == 3 && param.IsMatrix())
        {
            gl.glUniformMatrix3fv(location, n, GL_FALSE, floats);
        }
        else if (param.rowCount == 1 && param.columnCount >= 1 && param.columnCount <= 4)
        {
            // The condition above keeps k within 1 to 4, so k - 1 is a valid index into the tables
            // below. Shapes that match none of the branches are not sent.
            const int32_t k = param.columnCount;
            if (param.type == kParamTypeFloat)
            {
                decltype(gl.glUniform1fv) calls[] = {gl.glUniform1fv, gl.glUniform2fv, gl.glUniform3fv,
                                                     gl.glUniform4fv};
                calls[k - 1](location, n, floats);
            }
            else if (param.type == kParamTypeUInt)
            {
                decltype(gl.glUniform1uiv) calls[] = {gl.glUniform1uiv, gl.glUniform2uiv, gl.glUniform3uiv,
                                                      gl.glUniform4uiv};
                calls[k - 1](location, n, data);
            }
            else
            {
                // Every type other than float and unsigned int ends here. The stored bits are
                // passed on unconverted, so they must already be integers.
                decltype(gl.glUniform1iv) calls[] = {gl.glUniform1iv, gl.glUniform2iv, gl.glUniform3iv,
                                                     gl.glUniform4iv};
                calls[k - 1](location, n, ints);
            }
        }
    }
}
