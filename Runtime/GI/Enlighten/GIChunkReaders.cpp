/*
 * Loads one kind of precomputed GI data from its own file, with the overload chosen by the pointer
 * type of the out argument. Each overload supplies a file extension and a small reading function,
 * and ReadChunk does the shared work of building the path from the hash, opening the file, reading
 * and reporting. The result is true exactly when out is not null, and the object then belongs to
 * the caller.
 */
#include "Runtime/GI/Enlighten/GIChunkReaders.h"

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/GI/Enlighten/GIDataPaths.h"
#include "Runtime/GI/Enlighten/GIDataReaders.h"
#include "Runtime/GI/Enlighten/VorunGeoStream.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Joins tag and solver format name with a dot, so data that differs between solver formats gets a
// separate file for each under the same hash.
std::string Extension(const char* tag, int platform) { return std::string(tag) + "." + GetSolverFormatName(platform); }

// Opens the chunk, reads it with read(stream) and stores the result.
template <class T, class Read>
bool ReadChunk(T*& out, const std::string& folder, const Hash128& id, const std::string& extension, bool quiet,
               Read read)
{
    // Cleared before anything can fail, so a caller never sees a stale pointer after false. The
    // old object is not released here; the caller must have dealt with it already.
    out = nullptr;
    const std::string relative = GetGIFileRelativePath(id, extension);
    FileAccessor file;
    // No message is added here when opening fails; quiet is passed on so that OpenGIFile can take
    // it into account.
    if (!OpenGIFile(file, folder, relative, quiet))
        return false;
    VorunGeoStream stream(file);
    // The reader signals failure by returning null, so it must free a partly read object itself;
    // nothing here could reach it afterwards.
    out = read(stream);
    // A quiet read that gives nothing is a failure too, only not logged.
    if (out == nullptr && !quiet)
        ErrorString(FormatString("Failed reading from: '%s'.\n", relative.c_str()).c_str());
    return out != nullptr;
}
} // namespace

bool ReadGIChunk(Enlighten::InputWorkspace*& out, const std::string& folder, const Hash128& id, int platform,
                 bool quiet)
{
    return ReadChunk(out, folder, id, Extension(kGIChunkInputWorkspace, platform), quiet,
                     [](Geo::IGeoStream& s) { return ReadInputWorkspace(s); });
}

bool ReadGIChunk(Enlighten::VisibilityData*& out, const std::string& folder, const Hash128& id, bool quiet)
{
    // The extension is the tag alone, without a solver format, so this overload takes no platform
    // and one file serves them all.
    return ReadChunk(out, folder, id, kGIChunkVisibility, quiet,
                     [](Geo::IGeoStream& s) { return ReadVisibilityData(s); });
}

bool ReadGIChunk(Enlighten::ClusterAlbedoWorkspaceMaterialData*& out, const std::string& folder, const Hash128& id,
                 bool quiet)
{
    return ReadChunk(out, folder, id, kGIChunkMaterialData, quiet,
                     [](Geo::IGeoStream& s) { return ReadClusterAlbedoWorkspaceMaterialData(s); });
}

bool ReadGIChunk(Enlighten::RadSystemCore*& out, const std::string& folder, const Hash128& id, int platform, bool quiet)
{
    return ReadChunk(out, folder, id, Extension(kGIChunkSystemCore, platform), quiet,
                     [](Geo::IGeoStream& s) { return ReadRadSystemCore(s); });
}

bool ReadGIChunk(Geo::RgbxTexture*& out, const std::string& folder, const Hash128& id, bool quiet)
{
    return ReadChunk(out, folder, id, kGIChunkRgbxTexture, quiet,
                     [](Geo::IGeoStream& s)
                     {
                         // Creation and reading are separate steps here, unlike the readers that
                         // return a finished object. A texture whose Read fails is released and
                         // turned into null, which ReadChunk reports as a failure; a failed Create
                         // passes through as null too.
                         Geo::RgbxTexture* texture = Geo::RgbxTexture::Create();
                         if (texture != nullptr && !texture->Read(s))
                         {
                             texture->Release();
                             texture = nullptr;
                         }
                         return texture;
                     });
}

bool ReadGIChunk(GIFloatImage*& out, const std::string& folder, const Hash128& id, bool quiet)
{
    return ReadChunk(out, folder, id, kGIChunkFloatImage, quiet,
                     [](Geo::IGeoStream& s)
                     {
                         // Same pattern as the RGBX texture, but the image is given back through
                         // its own destroy function, the counterpart of CreateGIFloatImage.
                         GIFloatImage* image = CreateGIFloatImage();
                         if (image != nullptr && !ReadGIFloatImage(s, *image))
                         {
                             DestroyGIFloatImage(image);
                             image = nullptr;
                         }
                         return image;
                     });
}

bool ReadGIChunk(Enlighten::RadProbeSetCore*& out, const std::string& folder, const Hash128& id, int platform,
                 bool quiet)
{
    // Probe set cores depend on the solver format, like input workspaces and system cores, so the
    // platform must match the one the file was written for.
    return ReadChunk(out, folder, id, Extension(kGIChunkProbeSetCore, platform), quiet,
                     [](Geo::IGeoStream& s) { return ReadRadProbeSetCore(s); });
}

bool ReadGIChunk(ProbeSetPositions*& out, const std::string& folder, const Hash128& id, bool quiet)
{
    return ReadChunk(out, folder, id, kGIChunkPositions, quiet,
                     [](Geo::IGeoStream& s)
                     {
                         // Positions that were only partly read are destroyed, so the caller gets
                         // either a complete set or null.
                         ProbeSetPositions* positions = CreateProbeSetPositions();
                         if (positions != nullptr && !ReadProbeSetPositions(s, *positions))
                         {
                             DestroyProbeSetPositions(positions);
                             positions = nullptr;
                         }
                         return positions;
                     });
}
