#pragma once
// Quillo.QLR_TextQueries: where a screen point falls on a laid-out text (the character, word,
// line or link under it or nearest to it, and where a caret belongs), answered from the records of
// the text's last generation in its textInfo; and the package's small text helpers: the name
// hashes, the table-driven case mappings and the hexadecimal digits. Every hit test projects the
// point onto the plane of the text's transform (the world origin when the ray misses it) and
// compares it with the record boxes turned into world space. A null text or textInfo, or a record
// array shorter than its count, raises the managed null-reference or index error. Main thread
// (rectCorners is shared); the helpers run on any thread.
#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Managed/Quillo/QLR_CaretSide.h"
#include "Managed/Quillo/QLR_Segment.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::Quillo
{
struct QLR_Text;

struct QLR_TextQueries : System::Object
{
    using Vector2 = VorunEngine::Vector2;
    using Vector3 = VorunEngine::Vector3;
    using Camera = VorunEngine::Camera;
    using Transform = VorunEngine::Transform;
    using RectTransform = VorunEngine::RectTransform;

    // The world corners PointInRectTransform reads, made by the class initialiser.
    static inline TorvicArrayOf<Vector3>* s_RectCorners = nullptr;
    static void StaticConstruct();

    // The ray from the screen point (through the camera, else from (x, y, -100) along +z) against
    // the plane through the transform facing -z of its rotation. False, with the zero point, when
    // it runs along the plane or meets it at or behind its start.
    static bool ScreenToRectPlane(Transform* transform, Vector2 screenPoint, Camera* camera, Vector3& worldPoint);
    // The nearest character's index, or the next one when the point lies on its right half.
    static int32_t CaretIndexAt(QLR_Text* text, Vector3 screenPoint, Camera* camera);
    // The nearest character of the nearest line and the side of it the point is on; a line of
    // one character answers Left. Without lines: 0 and Left.
    static int32_t CaretIndexAt(QLR_Text* text, Vector3 screenPoint, Camera* camera, QLR_CaretSide& side);
    // The character containing the point, else the one of smallest edge distance (the lower
    // index on a tie); 0 when none was examined.
    static int32_t NearestCharacter(QLR_Text* text, Vector3 screenPoint, Camera* camera, bool visibleOnly);
    // As NearestCharacter over the line's characters before its last one; the last when none of
    // them was examined.
    static int32_t NearestCharacterOnLine(QLR_Text* text, Vector3 screenPoint, int32_t line, Camera* camera,
                                          bool visibleOnly);
    // The line whose band holds the point strictly, else the one whose ascender or descender lies
    // nearest; -1 without lines.
    static int32_t NearestLine(QLR_Text* text, Vector3 screenPoint, Camera* camera);
    // The word (link) one of whose per-line regions holds the point, else the one of the nearest
    // region edge; 0 without words (links).
    static int32_t NearestWord(QLR_Text* text, Vector3 screenPoint, Camera* camera);
    static int32_t NearestLink(QLR_Text* text, Vector3 screenPoint, Camera* camera);
    // The first record holding the point, else -1. Edges count as inside.
    static int32_t CharacterAt(QLR_Text* text, Vector3 screenPoint, Camera* camera, bool visibleOnly);
    static int32_t LineAt(QLR_Text* text, Vector3 screenPoint, Camera* camera);
    static int32_t WordAt(QLR_Text* text, Vector3 screenPoint, Camera* camera);
    // In page mode only the characters of the shown page count.
    static int32_t LinkAt(QLR_Text* text, Vector3 screenPoint, Camera* camera);
    static bool PointInRectTransform(RectTransform* rectTransform, Vector3 screenPoint, Camera* camera);
    // Inside the parallelogram spanned by p0-p1 and p1-p2, bounds included; p3 is not read. A
    // quad with an edge of no length holds no point.
    static bool PointInQuad(Vector3 m, Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3);
    static float SquaredDistanceToSegment(Vector3 s0, Vector3 s1, Vector3 point);
    // True with the point where the segment meets the plane; a segment parallel to the plane
    // answers whether it lies in it, with the zero point.
    static bool SegmentPlaneIntersection(QLR_Segment segment, Vector3 planePoint, Vector3 planeNormal, Vector3& point);

    // h = (h * 33) ^ unit over the UTF-16 units, wrapping; System.NullReferenceException for null.
    static int32_t HashCode(TorvicString* text);
    // The same from 5381 over the units folded by FoldCaseByTable.
    static int32_t HashCodeFolded(TorvicString* text);
    // The upper-case form of a code below 128 (ASCII letters), every other code unchanged; the
    // tag matching compares its result with upper-case tag names.
    static char16_t ToUpperByTable(char16_t code);
    // The lower-case form of a code below 128, every other code unchanged.
    static char16_t FoldCaseByTable(char16_t code);
    // 0-9 for decimal digits, 10-14 for A-E and a-e, 15 for anything else (F and f included).
    static int32_t HexDigitValue(char16_t code);
    // The digits read by HexDigitValue, most significant first, each power of 16 truncated to an
    // integer; wraps past 32 bits. System.NullReferenceException for null.
    static int32_t HexStringValue(TorvicString* text);
};
} // namespace Managed::Quillo
