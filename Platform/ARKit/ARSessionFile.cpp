/*
 * Turns a JSON session text into an ARSessionFile, or into null with a one-line reason. Parse runs
 * the JSON parser, then Read walks the document through ReadFrame and ReadAnchorEvent; these use
 * small typed readers that throw ParseFailure at the first bad value, and Parse turns that into
 * the error text. One ImageLoader serves a whole Read, so frames naming the same image share a
 * buffer. The result is built as a mutable object and handed out as const. Apart from that path, a
 * mutex-guarded global holds the installed file.
 */
#include "Platform/ARKit/ARSessionFile.h"

#include "Modules/JSONSerialize/JsonParseErrorText.h"
#include "Platform/ARKit/ARCapturedImage.h"

#include <png.h>
#include <rapidjson/document.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

namespace
{
using rapidjson::Value;

// Iterative parsing keeps the stack flat for any nesting; NaN and infinities parse, so they are
// refused by name below rather than as a syntax error.
constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseNanAndInfFlag;

// Thrown by Fail and caught in Parse, so it does not leave this code. It is not a std::exception,
// and other exceptions such as std::bad_alloc pass through Parse uncaught.
struct ParseFailure
{
    std::string reason;
};

// Because this does not return, the readers can use a value right after its check without an else.
// The reason reads like "frames[0].time: negative time".
[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw ParseFailure{where + ": " + what}; }

// FindMember needs an object, so callers check IsObject first. A key holding JSON null counts as
// present: it goes on to the type check and is refused instead of taking the default.
const Value* Member(const Value& object, const char* key)
{
    const auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

double Number(const Value& value, const std::string& where)
{
    if (!value.IsNumber())
        Fail(where, "expected a number");
    // GetDouble also converts whole numbers, so 3 and 3.0 are equally good here.
    const double number = value.GetDouble();
    // The parse flags let NaN and infinities through as numbers, so this is where they are
    // stopped.
    if (!std::isfinite(number))
        Fail(where, "not a finite number");
    return number;
}

// Narrows after checking the narrowed value: 1e300 is a finite double but not a finite float, so
// it is refused. A number too small for a float becomes zero and passes.
float Float(const Value& value, const std::string& where)
{
    const double number = Number(value, where);
    if (!std::isfinite(static_cast<float>(number)))
        Fail(where, "out of range");
    return static_cast<float>(number);
}

double OptionalNumber(const Value& object, const char* key, double fallback, const std::string& where)
{
    const Value* value = Member(object, key);
    return value ? Number(*value, where + "." + key) : fallback;
}

// Unlike the optional readers this one has no fallback. It accepts 0 up to and including
// kARSessionFileMaxTime, which lets the rest of the reader compare times without further checks.
double Time(const Value& object, const char* key, const std::string& where)
{
    const Value* value = Member(object, key);
    if (!value)
        Fail(where, std::string("\"") + key + "\" is missing");
    const double time = Number(*value, where + "." + key);
    if (time < 0.0)
        Fail(where + "." + key, "negative time");
    if (time > kARSessionFileMaxTime)
        Fail(where + "." + key,
             "later than " + std::to_string(static_cast<int64_t>(kARSessionFileMaxTime)) + " seconds");
    return time;
}

int64_t Integer(const Value& object, const char* key, int64_t fallback, const std::string& where)
{
    const Value* value = Member(object, key);
    if (!value)
        return fallback;
    // The test is on how the number was parsed, not on its value: 1.5 is refused, but so is 1.0,
    // which RapidJSON stores as a double. Whole numbers beyond 64 signed bits are refused too.
    if (!value->IsInt64())
        Fail(where + "." + key, "expected an integer");
    return value->GetInt64();
}

bool Boolean(const Value& object, const char* key, bool fallback, const std::string& where)
{
    const Value* value = Member(object, key);
    if (!value)
        return fallback;
    if (!value->IsBool())
        Fail(where + "." + key, "expected true or false");
    return value->GetBool();
}

// Checks only the shape and hands the same value back for indexing. The elements may still be of
// another type, so callers pass each one through Float.
const Value& Array(const Value& value, size_t count, const std::string& where)
{
    if (!value.IsArray() || value.Size() != count)
        Fail(where, "expected an array of " + std::to_string(count) + " numbers");
    return value;
}

simd_float4x4 Matrix(const Value& object, const std::string& where)
{
    const Value* value = Member(object, "transform");
    // A missing transform means identity, which lets a "removed" anchor or a still camera leave it
    // out.
    if (!value)
        return matrix_identity_float4x4;
    const Value& array = Array(*value, 16, where + ".transform");
    simd_float4x4 m;
    // Fills the four columns through one pointer, relying on them lying back to back as 16 floats.
    // The file's order is therefore column by column: array[12] to array[14] land in columns[3].x
    // to .z, the translation.
    float* out = &m.columns[0].x;
    for (rapidjson::SizeType i = 0; i < 16; ++i)
        out[i] = Float(array[i], where + ".transform");
    return m;
}

// A missing key gives the zero vector. The file holds three numbers; the fourth value of the
// initializer is set to zero here.
simd_float3 Vector(const Value& object, const char* key, const std::string& where)
{
    const Value* value = Member(object, key);
    if (!value)
        return {};
    const Value& array = Array(*value, 3, where + "." + key);
    return {Float(array[0], where + "." + key), Float(array[1], where + "." + key), Float(array[2], where + "." + key),
            0.0f};
}

// Null means the key is absent, which Read treats as an error for frames and as an empty list for
// anchors and interruptions. The limit is inclusive, and it is checked before the entries are
// read.
const Value* ArrayMember(const Value& root, const char* key, size_t limit)
{
    const Value* value = Member(root, key);
    if (!value)
        return nullptr;
    if (!value->IsArray())
        Fail(key, "expected an array");
    if (value->Size() > limit)
        Fail(key, "more than " + std::to_string(limit) + " entries");
    return value;
}

// The file's text in double quotes, control characters escaped, so a reason stays one line.
std::string Quoted(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text)
    {
        // Without the casts, bytes of 0x80 and above would be negative where char is signed, and
        // UTF-8 names would come out escaped.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
        {
            // Five bytes hold the backslash, the x, two hex digits and the terminating zero. A
            // newline becomes \x0A.
            char escape[5];
            std::snprintf(escape, sizeof(escape), "\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
            quoted += escape;
        }
        else
            quoted += c;
    }
    return quoted + "\"";
}

std::string Where(const char* list, size_t index) { return std::string(list) + "[" + std::to_string(index) + "]"; }

// Binary mode keeps PNG bytes and JSON error offsets as they are in the file. An empty file counts
// as read and gives an empty text, which the JSON or PNG step then refuses.
bool ReadWholeFile(const std::string& path, std::string* text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Images stay inside the session file's folder: relative paths without "..".
bool IsContainedPath(const std::string& name)
{
    // A JSON string can carry a zero byte, at which a C-string file call would cut the name short,
    // so the name opened would differ from the name checked.
    if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos)
        return false;
    std::istringstream parts(name);
    std::string part;
    while (std::getline(parts, part, '/'))
    {
        // Compares whole path parts: "a/../b.png" is refused, while "a..b.png" is a plain name and
        // passes.
        if (part == "..")
            return false;
    }
    return true;
}

// Decodes images for one Read and remembers them by name. The key is the name as written, so
// "a.png" and "./a.png" are decoded into separate buffers.
class ImageLoader
{
  public:
    ImageLoader(std::string folder, uint32_t pixelFormat, uint32_t rowPadding)
        : m_Folder(std::move(folder)), m_PixelFormat(pixelFormat), m_RowPadding(rowPadding)
    {
    }

    CVPixelBufferRef Load(const std::string& name, const std::string& where)
    {
        // Looked up before any check, since a name enters the map only after its image was loaded
        // in full. A failed load throws and leaves no entry.
        const auto cached = m_Images.find(name);
        if (cached != m_Images.end())
            return cached->second;
        if (!IsContainedPath(name))
            Fail(where, "image " + Quoted(name) + " is not a relative path inside the session file's folder");
        std::string bytes;
        // LoadARSessionFile always passes a folder, "." at least. An empty one can come from a
        // direct ParseARSessionFile call, and the name is then opened relative to the working
        // directory.
        const std::string path = m_Folder.empty() ? name : m_Folder + "/" + name;
        if (!ReadWholeFile(path, &bytes))
            Fail(where, "cannot read image " + Quoted(name));
        // The stored pixels as they are: an 8-bit sRGB file is read without any gamma change.
        png_image png = {};
        // libpng compares this field with its own version and refuses the image if it does not
        // match, so it is set before the first call.
        png.version = PNG_IMAGE_VERSION;
        // Reads only the header. The sides are thus known, and can be limited, before memory for
        // the pixels is taken.
        if (png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()) == 0)
            Fail(where, "image " + Quoted(name) + " is not a PNG file");
        const uint32_t width = png.width;
        const uint32_t height = png.height;
        if (width == 0 || height == 0 || width > kARSessionFileMaxImageSide || height > kARSessionFileMaxImageSide)
        {
            // Between begin and finish, libpng holds read state in png. Fail throws, so the state
            // has to be released first or it would leak.
            png_image_free(&png);
            Fail(where, "image " + Quoted(name) + " is larger than " + std::to_string(kARSessionFileMaxImageSide) +
                            " pixels a side");
        }
        // Set before PNG_IMAGE_SIZE, which computes from the format: RGBA takes 4 bytes a pixel,
        // so a 4 by 2 image needs 32 bytes, and the largest allowed image 8192 * 8192 * 4 =
        // 268435456. Grey and palette images are expanded to the same layout.
        png.format = PNG_FORMAT_RGBA;
        std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(png));
        // The null background leaves the alpha channel in the output, and a row stride of 0 means
        // rows without gaps.
        if (png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr) == 0)
        {
            png_image_free(&png);
            Fail(where, "image " + Quoted(name) + " cannot be decoded");
        }
        CVPixelBufferRef buffer;
        const CVReturn status =
            MakeARCapturedImage(rgba.data(), static_cast<uint32_t>(width), static_cast<uint32_t>(height), m_PixelFormat,
                                m_RowPadding, &buffer);
        // The hint about even sides is added for any failure in the 420f format, where a chroma
        // pair covers two by two pixels; the status tells the actual cause.
        if (status != kCVReturnSuccess)
            Fail(where,
                 "image " + Quoted(name) + " cannot be held in the pixel format (status " + std::to_string(status) +
                     (m_PixelFormat == kCVPixelFormatType_420YpCbCr8BiPlanarFullRange ? "; sides must be even)" : ")"));
        m_Images[name] = buffer;
        return buffer;
    }

  private:
    std::string m_Folder;
    uint32_t m_PixelFormat;
    uint32_t m_RowPadding;
    std::map<std::string, CVPixelBufferRef> m_Images;
};

// Builds one frame completely or throws, so no half-read frame reaches the list. previousImage is
// the image of the frame before, empty for the first one; a frame that names no image takes it
// over.
ARSessionFileFrame ReadFrame(const Value& value, const std::string& where, ImageLoader& images,
                             const CVPixelBufferRef& previousImage)
{
    if (!value.IsObject())
        Fail(where, "expected an object");
    ARSessionFileFrame frame;
    frame.time = Time(value, "time", where);
    frame.transform = Matrix(value, where);
    const Value* intrinsics = Member(value, "intrinsics");
    if (!intrinsics)
        Fail(where, "\"intrinsics\" is missing");
    const Value& k = Array(*intrinsics, 4, where + ".intrinsics");
    for (rapidjson::SizeType i = 0; i < 4; ++i)
        frame.intrinsics[i] = Float(k[i], where + ".intrinsics");
    // Only the integer form is checked, not the range, so a session can carry states outside the
    // known ones, such as 5.
    frame.trackingState = Integer(value, "trackingState", ARTrackingStateNormal, where);
    frame.trackingStateReason = Integer(value, "trackingStateReason", ARTrackingStateReasonNone, where);
    if (const Value* image = Member(value, "image"))
    {
        if (!image->IsString())
            Fail(where + ".image", "expected a file name");
        // Built with the explicit length, so a zero byte inside the name survives to be refused by
        // IsContainedPath.
        frame.image = images.Load(std::string(image->GetString(), image->GetStringLength()), where + ".image");
    }
    else if (previousImage)
        frame.image = previousImage;
    else
        Fail(where, "\"image\" is missing (the first frame names one)");
    if (const Value* light = Member(value, "light"))
    {
        if (!light->IsObject())
            Fail(where + ".light", "expected an object");
        // The flag follows the key, not its content: an empty "light" object still sets it and
        // gets 1000 and 6500. Without the key both numbers stay 0.
        frame.hasLight = true;
        frame.ambientIntensity = OptionalNumber(*light, "ambientIntensity", 1000.0, where + ".light");
        frame.ambientColorTemperature = OptionalNumber(*light, "ambientColorTemperature", 6500.0, where + ".light");
    }
    if (const Value* points = Member(value, "points"))
    {
        if (!points->IsArray())
            Fail(where + ".points", "expected an array");
        // This limit holds for each frame on its own, not for the session as a whole.
        if (points->Size() > kARSessionFileMaxPoints)
            Fail(where + ".points", "more than " + std::to_string(kARSessionFileMaxPoints) + " points");
        // Keeps an empty "points" list apart from no list at all; both leave the vector empty.
        frame.hasPoints = true;
        frame.points.reserve(points->Size());
        for (rapidjson::SizeType i = 0; i < points->Size(); ++i)
        {
            const std::string at = where + ".points[" + std::to_string(i) + "]";
            const Value& p = Array((*points)[i], 3, at);
            frame.points.push_back({Float(p[0], at), Float(p[1], at), Float(p[2], at), 0.0f});
        }
    }
    return frame;
}

// Checks one event by itself; whether it fits the events around it is left to CheckAnchorOrder.
// Time, change, kind and name are required, the rest has defaults, so a "removed" event needs no
// geometry.
ARSessionFileAnchorEvent ReadAnchorEvent(const Value& value, const std::string& where)
{
    if (!value.IsObject())
        Fail(where, "expected an object");
    ARSessionFileAnchorEvent event;
    event.time = Time(value, "time", where);
    const Value* change = Member(value, "change");
    const Value* kind = Member(value, "kind");
    const Value* name = Member(value, "name");
    if (!change || !change->IsString())
        Fail(where, "\"change\" must be \"added\", \"updated\" or \"removed\"");
    const std::string changeText = change->GetString();
    if (changeText == "added")
        event.change = ARSessionFileAnchorChange::Added;
    else if (changeText == "updated")
        event.change = ARSessionFileAnchorChange::Updated;
    else if (changeText == "removed")
        event.change = ARSessionFileAnchorChange::Removed;
    else
        Fail(where, "\"change\" must be \"added\", \"updated\" or \"removed\"");
    if (!kind || !kind->IsString() ||
        (std::strcmp(kind->GetString(), "plane") != 0 && std::strcmp(kind->GetString(), "face") != 0))
        Fail(where, "\"kind\" must be \"plane\" or \"face\"");
    event.face = std::strcmp(kind->GetString(), "face") == 0;
    if (!name || !name->IsString() || name->GetStringLength() == 0)
        Fail(where, "\"name\" must be a non-empty text");
    event.name.assign(name->GetString(), name->GetStringLength());
    event.transform = Matrix(value, where);
    event.alignment = Integer(value, "alignment", ARPlaneAnchorAlignmentHorizontal, where);
    event.center = Vector(value, "center", where);
    event.extent = Vector(value, "extent", where);
    if (event.extent.x < 0.0f || event.extent.y < 0.0f || event.extent.z < 0.0f)
        Fail(where + ".extent", "negative extent");
    return event;
}

// Each anchor is added before it changes, and not added again while it is held.
void CheckAnchorOrder(const std::vector<ARSessionFileAnchorEvent>& events)
{
    // Names present after the events so far. Added at 1, removed at 2 and added again at 3 passes,
    // because the removal takes the name out.
    std::set<std::string> held;
    for (size_t i = 0; i < events.size(); ++i)
    {
        const ARSessionFileAnchorEvent& event = events[i];
        // Names the anchor instead of giving an index, since after sorting the index no longer
        // matches the position in the file.
        const std::string where = "anchors: " + Quoted(event.name);
        const bool present = held.count(event.name) != 0;
        if (event.change == ARSessionFileAnchorChange::Added && present)
            Fail(where, "added again before it was removed");
        if (event.change != ARSessionFileAnchorChange::Added && !present)
            Fail(where, event.change == ARSessionFileAnchorChange::Updated ? "updated before it was added"
                                                                           : "removed before it was added");
        // For an update the insert changes nothing, as the check above has made sure the name is
        // already there.
        if (event.change == ARSessionFileAnchorChange::Removed)
            held.erase(event.name);
        else
            held.insert(event.name);
    }
}

// Fills the session in a fixed order, and the first failure ends it. The pixel settings are
// checked before any frame, because the loader needs them for the first image.
std::shared_ptr<ARSessionFile> Read(const Value& root, const std::string& folder)
{
    if (!root.IsObject())
        Fail("session", "expected an object");
    auto file = std::make_shared<ARSessionFile>();
    file->worldTrackingSupported = Boolean(root, "worldTrackingSupported", true, "session");
    file->orientationTrackingSupported = Boolean(root, "orientationTrackingSupported", true, "session");

    uint32_t pixelFormat = kCVPixelFormatType_420YpCbCr8BiPlanarFullRange;
    if (const Value* format = Member(root, "pixelFormat"))
    {
        if (format->IsString() && std::strcmp(format->GetString(), "BGRA") == 0)
            pixelFormat = kCVPixelFormatType_32BGRA;
        else if (!format->IsString() || std::strcmp(format->GetString(), "420f") != 0)
            Fail("pixelFormat", "must be \"420f\" or \"BGRA\"");
    }
    // Range-checked as a signed 64-bit value before it is narrowed; cast straight to uint32_t, -1
    // would become 4294967295.
    const int64_t rowPadding = Integer(root, "rowPadding", 0, "session");
    if (rowPadding < 0 || rowPadding > 4096)
        Fail("rowPadding", "must be 0 to 4096 bytes");
    if (rowPadding != 0 && pixelFormat != kCVPixelFormatType_420YpCbCr8BiPlanarFullRange)
        Fail("rowPadding", "only \"420f\" rows are padded");
    ImageLoader images(folder, pixelFormat, static_cast<uint32_t>(rowPadding));

    const Value* frames = ArrayMember(root, "frames", kARSessionFileMaxFrames);
    if (!frames || frames->Empty())
        Fail("frames", "the session has no frames");
    for (rapidjson::SizeType i = 0; i < frames->Size(); ++i)
    {
        const std::string where = Where("frames", i);
        // The conditional gives a temporary that lives until the whole expression ends, so
        // previousImage does not point into the vector that push_back may reallocate.
        file->frames.push_back(
            ReadFrame((*frames)[i], where, images, i == 0 ? CVPixelBufferRef() : file->frames.back().image));
        // Frames are checked, not sorted, since a frame without an image depends on the one
        // written before it. Equal times are allowed.
        if (i > 0 && file->frames[i].time < file->frames[i - 1].time)
            Fail(where, "earlier than the frame before it");
    }

    if (const Value* anchors = ArrayMember(root, "anchors", kARSessionFileMaxEvents))
    {
        for (rapidjson::SizeType i = 0; i < anchors->Size(); ++i)
            file->anchorEvents.push_back(ReadAnchorEvent((*anchors)[i], Where("anchors", i)));
        // Anchor events may come in any order in the file. The stable sort keeps the written order
        // for equal times, so "removed" followed by "added" at the same second stays a valid
        // replacement.
        std::stable_sort(file->anchorEvents.begin(), file->anchorEvents.end(),
                         [](const ARSessionFileAnchorEvent& a, const ARSessionFileAnchorEvent& b)
                         { return a.time < b.time; });
        // Has to follow the sort: the rules are about time order, and a removal written above its
        // addition is fine if it happens later.
        CheckAnchorOrder(file->anchorEvents);
    }

    if (const Value* interruptions = ArrayMember(root, "interruptions", kARSessionFileMaxEvents))
    {
        for (rapidjson::SizeType i = 0; i < interruptions->Size(); ++i)
        {
            const std::string where = Where("interruptions", i);
            const Value& value = (*interruptions)[i];
            if (!value.IsObject())
                Fail(where, "expected an object");
            // Braced initializers are evaluated left to right, so a bad "start" is reported before
            // a bad "end".
            ARSessionFileInterruption interruption{Time(value, "start", where), Time(value, "end", where)};
            if (interruption.end < interruption.start)
                Fail(where, "ends before it starts");
            // Interruptions must be written in order and must not overlap, but may touch: 1 to 2
            // then 2 to 3 passes, 1 to 2 then 1.5 to 3 is refused. Checking against the last one
            // is enough, as the ends never go down.
            if (!file->interruptions.empty() && interruption.start < file->interruptions.back().end)
                Fail(where, "starts before the interruption before it ended");
            file->interruptions.push_back(interruption);
        }
    }

    if (const Value* failure = Member(root, "failure"))
    {
        if (!failure->IsObject())
            Fail("failure", "expected an object");
        // A separate flag is needed because 0 is a valid failure time.
        file->fails = true;
        file->failureTime = Time(*failure, "time", "failure");
        const Value* description = Member(*failure, "description");
        if (description && !description->IsString())
            Fail("failure.description", "expected a text");
        file->failureDescription =
            description ? std::string(description->GetString(), description->GetStringLength()) : "The session failed.";
    }
    return file;
}

// "a/b.json" gives "a", "b.json" gives "." and "/b.json" gives "/", so the result is never empty.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Guards the pointer below, not the session it points to, which is const once installed.
std::mutex g_InstalledLock;
std::shared_ptr<const ARSessionFile> g_Installed;
} // namespace

namespace
{
// Brings syntax errors and refused content to the same result: null, with the reason if the caller
// passed an error string. On success the error string is left alone. The document dies on return,
// which is fine because Read copies texts and numbers out of it.
std::shared_ptr<ARSessionFile> Parse(const char* text, size_t size, const std::string& folder, std::string* error)
{
    rapidjson::Document document;
    // The size is given, so the text needs no terminating zero. Anything but white space after the
    // JSON value is a parse error.
    document.Parse<kParseFlags>(text, size);
    if (document.HasParseError())
    {
        if (error)
            *error = std::string("not JSON: ") + JsonParseErrorText(document.GetParseError()) + " at offset " +
                     std::to_string(document.GetErrorOffset());
        return nullptr;
    }
    try
    {
        return Read(document, folder);
    }
    catch (const ParseFailure& failure)
    {
        if (error)
            *error = failure.reason;
        return nullptr;
    }
}
} // namespace

// Leaves the session's path empty, since a text has none.
std::shared_ptr<const ARSessionFile> ParseARSessionFile(const char* text, size_t size, const std::string& folder,
                                                        std::string* error)
{
    return Parse(text, size, folder, error);
}

std::shared_ptr<const ARSessionFile> LoadARSessionFile(const std::string& path, std::string* error)
{
    std::string text;
    if (!ReadWholeFile(path, &text))
    {
        if (error)
            *error = "cannot read the file";
        return nullptr;
    }
    std::shared_ptr<ARSessionFile> file = Parse(text.data(), text.size(), FolderOf(path), error);
    // Possible because Parse returns a non-const session; after the return the path can no longer
    // be changed through the caller's pointer.
    if (file)
        file->path = path;
    return file;
}

// Replaces the file for later callers only. Whoever already got the previous one keeps it alive
// through their own shared_ptr.
void SetInstalledARSessionFile(std::shared_ptr<const ARSessionFile> file)
{
    std::lock_guard<std::mutex> lock(g_InstalledLock);
    g_Installed = std::move(file);
}

// Returns a copy of the pointer taken under the lock, so the session stays valid even if another
// is installed meanwhile. Null when none is installed.
std::shared_ptr<const ARSessionFile> GetInstalledARSessionFile()
{
    std::lock_guard<std::mutex> lock(g_InstalledLock);
    return g_Installed;
}
