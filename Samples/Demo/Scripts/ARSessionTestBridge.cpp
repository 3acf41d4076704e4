/*
 * Stands in for the native side of the AR session: functions with the native signatures write what
 * they receive into one shared ARSessionTestBridge and answer from its fields. Install binds them
 * to their names once per process and, on each call, resets the shared object except for the
 * registered callbacks. A test therefore calls Install first, sets the answers next, runs the
 * managed code, and then reads the record or calls a kept callback itself.
 */
#include "Samples/Demo/Scripts/ARSessionTestBridge.h"

#include "Platform/Foundation/Assertions/NSAssertionHandler.h"
#include "Platform/Torvic/TorvicApi.h"
#include "Platform/Torvic/TorvicInternal.h"

namespace
{
// Returns a reference, so writes land in the shared object. Install assigns over that same object,
// which keeps earlier references to it valid.
ARSessionTestBridge& B() { return ARSessionTestBridge::Get(); }
// Only its address matters: it gives Create a non-null session handle. The functions that take a
// session ignore that argument.
int g_Session = 0;

void* Create()
{
    B().calls.push_back("create");
    return &g_Session;
}
void SetCallbacks(void*, void* frame, void* failed, void* interrupted, void* ended, void* tracking)
{
    // The order fixes the indices that tests use: the five land at 0 to 4 when this is the first
    // registration, and Frame() and TrackingChanged() read 0 and 4.
    B().callbacks.insert(B().callbacks.end(), {frame, failed, interrupted, ended, tracking});
}
void SetAnchorCallbacks(void*, void* added, void* updated, void* removed)
{
    // Bound to the plane, user and face names alike, and it can't tell which one was called. The
    // places follow from the order of registration: plane at 5 to 7, user at 8 to 10, face at 11
    // to 13.
    B().callbacks.insert(B().callbacks.end(), {added, updated, removed});
}
void RunWorld(void*, VorunARWorldTrackingConfigRecord config)
{
    B().calls.push_back("world");
    B().worldConfigs.push_back(config);
}
void RunWorldWithOptions(void*, VorunARWorldTrackingConfigRecord config, int32_t options)
{
    B().calls.push_back("world+options");
    B().worldConfigs.push_back(config);
    // Only the variants with options push here, so an index into runOptions need not match one
    // into worldConfigs. World and orientation runs share the list, in call order.
    B().runOptions.push_back(options);
}
void RunOrientation(void*, VorunAROrientationTrackingConfigRecord config)
{
    B().calls.push_back("orientation");
    B().orientationConfigs.push_back(config);
}
void RunOrientationWithOptions(void*, VorunAROrientationTrackingConfigRecord config, int32_t options)
{
    B().calls.push_back("orientation+options");
    B().orientationConfigs.push_back(config);
    B().runOptions.push_back(options);
}
void RemoveAnchor(void*, const char* identifier)
{
    // A null and an empty identifier both leave removedText empty; removedNull tells them apart.
    // Each call overwrites the one before, so just the last removal is kept.
    B().removedNull = identifier == nullptr;
    B().removedPointer = identifier;
    B().removedText = identifier == nullptr ? "" : identifier;
}
VorunARUserAnchorRecord AddUserAnchor(void*, VorunARUserAnchorRecord anchor)
{
    // Taken before the push, so the first anchor added is answered with anchorIdentifiers[0].
    const size_t index = B().addedAnchors.size();
    B().addedAnchors.push_back(anchor);
    // Changes the by-value parameter after it was recorded, so addedAnchors keeps the identifier
    // as sent. With two identifiers set, a third add is answered with null. The pointer refers
    // into anchorIdentifiers and holds only until that list is changed or Install resets it.
    anchor.identifier = index < B().anchorIdentifiers.size() ? B().anchorIdentifiers[index].c_str() : nullptr;
    return anchor;
}
int64_t HitTest(void*, double x, double y, uint64_t types)
{
    B().hitX = x;
    B().hitY = y;
    B().hitTypes = types;
    // Answers just the count; the caller then fetches each result by index through
    // HitTestResultAt.
    return static_cast<int64_t>(B().hitResults.size());
}
VorunARHitTestResultRecord HitTestResultAt(int32_t index)
{
    // An index outside the list gets a value-initialised record instead of reading past the end:
    // with two results, 0 and 1 are answered from the list, -1 and 2 are not.
    if (index < 0 || static_cast<size_t>(index) >= B().hitResults.size())
        return VorunARHitTestResultRecord{};
    return B().hitResults[static_cast<size_t>(index)];
}
bool GetPointCloud(const float** points, uint32_t* count)
{
    *points = B().points;
    *count = B().pointFloats;
    // Reports success even with the defaults, a null pointer and a count of 0, so the caller has
    // to cope with an empty cloud.
    return true;
}
void ReadBlendShapes(void*, void* entry)
{
    // Calls back before returning, once per shape in list order. The callback must not change
    // blendShapes, since the loop is walking it.
    for (const auto& [name, weight] : B().blendShapes)
        reinterpret_cast<VorunARBlendShapeCallback>(entry)(name.c_str(), weight);
}
void SetClipPlanes(float nearZ, float farZ) { B().clipPlanes.emplace_back(nearZ, farZ); }
bool WorldTrackingIsSupported() { return B().worldTrackingSupported; }
bool OrientationTrackingIsSupported() { return B().orientationTrackingSupported; }
bool FaceTrackingIsSupported()
{
    // Recorded before the throw, so a test can see that the query was made although it never
    // returns a value.
    B().calls.push_back("face supported?");
    throw NSException("VorunARKitPluginFaceTrackingNotEnabled", "Face tracking is not enabled.");
}
void RecordLog(int32_t type, TorvicString* text, void*)
{
    const std::string entry = text == nullptr ? "" : TorvicStringToUtf8(text);
    B().logs.emplace_back(type, entry);
    // Runs after the entry is stored, so a listener finds the entry it hears already in logs.
    if (B().onLog)
        B().onLog(type, entry);
}
void Pause(void*) { B().calls.push_back("pause"); }
VorunARTextureHandles GetVideoTextures()
{
    // Each comparison counts as 0 or 1, so an answer with both textures adds two holds and one
    // without textures adds none.
    B().textureHolds += (B().textures.textureY != nullptr) + (B().textures.textureCbCr != nullptr);
    return B().textures;
}
void ReleaseVideoTextures(VorunARTextureHandles handles)
{
    // Counts the handles given back, not the ones currently set in textures, so the balance
    // returns to 0 only if the caller returns what it was given. textureReleases goes up by one
    // per call, even for empty handles.
    B().textureHolds -= (handles.textureY != nullptr) + (handles.textureCbCr != nullptr);
    ++B().textureReleases;
}
} // namespace

VorunARHitTestResultRecord ARSessionTestBridge::PlaneHitAt(float x, float y, float z)
{
    VorunARHitTestResultRecord result{};
    result.type = 16;
    // An identity rotation with the translation in elements 12 to 14; PlaneHitAt(1, 2, 3) puts 1,
    // 2 and 3 there.
    result.worldTransform = VorunARMatrix4x4{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}};
    result.isValid = 1;
    return result;
}

ARSessionTestBridge& ARSessionTestBridge::Get()
{
    static ARSessionTestBridge bridge;
    return bridge;
}

void ARSessionTestBridge::Install()
{
    // The initialiser of a local static runs once, so later calls skip the registration. The bound
    // functions look up the shared object at call time, so the reset below doesn't disturb them.
    static const bool installed = []
    {
        const struct
        {
            const char* name;
            // Held as a plain pointer because the signatures differ. The cast drops the type, so
            // the compiler won't notice a function whose parameters don't match its name.
            const void* function;
        } table[] = {
            {"VorunARSessionCreate", reinterpret_cast<const void*>(&Create)},
            {"VorunARSessionSetCallbacks", reinterpret_cast<const void*>(&SetCallbacks)},
            {"VorunARSessionSetPlaneAnchorCallbacks", reinterpret_cast<const void*>(&SetAnchorCallbacks)},
            {"VorunARSessionSetUserAnchorCallbacks", reinterpret_cast<const void*>(&SetAnchorCallbacks)},
            {"VorunARSessionSetFaceAnchorCallbacks", reinterpret_cast<const void*>(&SetAnchorCallbacks)},
            {"VorunARSessionRunWorldTracking", reinterpret_cast<const void*>(&RunWorld)},
            {"VorunARSessionRunWorldTrackingWithOptions", reinterpret_cast<const void*>(&RunWorldWithOptions)},
            {"VorunARSessionRunOrientationTracking", reinterpret_cast<const void*>(&RunOrientation)},
            {"VorunARSessionRunOrientationTrackingWithOptions",
             reinterpret_cast<const void*>(&RunOrientationWithOptions)},
            {"VorunARSessionRemoveAnchor", reinterpret_cast<const void*>(&RemoveAnchor)},
            {"VorunARSessionAddUserAnchor", reinterpret_cast<const void*>(&AddUserAnchor)},
            {"VorunARHitTest", reinterpret_cast<const void*>(&HitTest)},
            {"VorunARHitTestResultAt", reinterpret_cast<const void*>(&HitTestResultAt)},
            {"VorunARGetPointCloud", reinterpret_cast<const void*>(&GetPointCloud)},
            {"VorunARFaceReadBlendShapes", reinterpret_cast<const void*>(&ReadBlendShapes)},
            {"VorunARSetClipPlanes", reinterpret_cast<const void*>(&SetClipPlanes)},
            {"VorunARWorldTrackingIsSupported", reinterpret_cast<const void*>(&WorldTrackingIsSupported)},
            {"VorunAROrientationTrackingIsSupported", reinterpret_cast<const void*>(&OrientationTrackingIsSupported)},
            {"VorunARFaceTrackingIsSupported", reinterpret_cast<const void*>(&FaceTrackingIsSupported)},
            {"VorunARSessionPause", reinterpret_cast<const void*>(&Pause)},
            {"VorunEngine.DebugLogHandler::Internal_Log(VorunEngine.LogType,System.String,VorunEngine.Object)",
             reinterpret_cast<const void*>(&RecordLog)},
            {"VorunARGetVideoTextures", reinterpret_cast<const void*>(&GetVideoTextures)},
            {"VorunARReleaseVideoTextures", reinterpret_cast<const void*>(&ReleaseVideoTextures)},
        };
        for (const auto& entry : table)
            torvic_add_internal_call(entry.name, entry.function);
        return true;
    }();
    (void)installed;
    ARSessionTestBridge& bridge = Get();
    // Copied out before the assignment, which would otherwise clear them. An interface that
    // registered during an earlier test stays reachable without registering again.
    const std::vector<void*> kept = bridge.callbacks;
    bridge = ARSessionTestBridge{};
    bridge.callbacks = kept;
}

void ARSessionTestBridge::AddInternalCalls(std::initializer_list<std::pair<const char*, const void*>> calls)
{
    // Has no once-only guard, so a fixture that calls it in SetUp registers its functions again
    // for each test.
    for (const auto& [name, function] : calls)
        torvic_add_internal_call(name, function);
}
