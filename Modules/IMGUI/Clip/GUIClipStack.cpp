/*
 * Keeps a stack of nested clip rects and a GUI matrix, and rewrites the current event's mouse
 * position into the coordinates of the top clip. BeginOnGUI saves the event's mouse in absolute
 * coordinates, and later results are worked out from that saved copy, so errors don't build up
 * from one change to the next. Push, Pop and SetMatrix change the stack or the matrix and then run
 * Apply, which refreshes the scale, the visible rect and the event, and on repaint calls the
 * registered handler. EndOnGUI gives the event its absolute mouse back, so it belongs after the
 * last of these calls.
 */
#include "Modules/IMGUI/Clip/GUIClipStack.h"

#include "Runtime/Camera/GUIPixelSnapping.h"
#include "Runtime/Input/GUIEvent.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>

namespace
{
// Nothing pushes a parent area, so the parent is always the identity matrix over this area.
constexpr Rectf kParentArea(-10000.0f, -10000.0f, 40000.0f, 40000.0f);
// What the computations that need a top clip use when there is none.
constexpr GUIClipEntry kNoClip = {kParentArea, kParentArea, Vector2f(10000.0f, 10000.0f), Vector2f(0.0f, 0.0f),
                                  Vector2f(0.0f, 0.0f)};
// A clip or area this thin or thinner counts as empty when the visible rect is worked out.
constexpr float kMinVisibleSize = 0.00001f;
// Shared by all stacks; null means repaints call nothing.
GUIClipRepaintHandler g_RepaintHandler = nullptr;

// The point as (x, y, 0, 1), divided by w; (0, 0) when w is about zero.
Vector2f MapPoint(const Matrix4x4f& m, const Vector2f& p)
{
    const float x = m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 3);
    const float y = m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 3);
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 3);
    if (std::fabs(w) > 0.0000001f)
        return Vector2f(x / w, y / w);
    return Vector2f(0.0f, 0.0f);
}

// Width and height may come out negative: callers rely on that.
Rectf Intersect(const Rectf& a, const Rectf& b)
{
    // Spans 0 to 10 and 20 to 30 give x 20 and width -10, which Contains then reports as holding
    // no point.
    const float x = std::max(a.x, b.x);
    const float y = std::max(a.y, b.y);
    return Rectf(x, y, std::min(a.GetXMax(), b.GetXMax()) - x, std::min(a.GetYMax(), b.GetYMax()) - y);
}

Rectf MappedBounds(const Matrix4x4f& m, const Rectf& r)
{
    // All four corners are mapped because a rotation can make any of them the outermost one.
    const Vector2f corners[4] = {MapPoint(m, Vector2f(r.x, r.y)), MapPoint(m, Vector2f(r.GetXMax(), r.y)),
                                 MapPoint(m, Vector2f(r.x, r.GetYMax())),
                                 MapPoint(m, Vector2f(r.GetXMax(), r.GetYMax()))};
    Vector2f low = corners[0];
    Vector2f high = corners[0];
    for (const Vector2f& c : corners)
    {
        low = Vector2f(std::min(low.x, c.x), std::min(low.y, c.y));
        high = Vector2f(std::max(high.x, c.x), std::max(high.y, c.y));
    }
    return Rectf(low.x, low.y, high.x - low.x, high.y - low.y);
}

bool Contains(const Rectf& r, const Vector2f& p)
{
    // The left and top edges are inside, the right and bottom ones outside, so a point on the
    // border of two adjoining rects belongs to just one.
    return r.x <= p.x && p.x < r.GetXMax() && r.y <= p.y && p.y < r.GetYMax();
}

float ColumnLength3(const Matrix4x4f& m, int col)
{
    // The length of a column is the scale along that axis, and rotation doesn't change it.
    return std::sqrt(m.Get(0, col) * m.Get(0, col) + m.Get(1, col) * m.Get(1, col) + m.Get(2, col) * m.Get(2, col));
}
} // namespace

GUIClipStack::GUIClipStack()
    : m_GUIMatrix(Matrix4x4f::identity), m_InverseGUIMatrix(Matrix4x4f::identity),
      m_EffectiveMatrix(Matrix4x4f::identity), m_InverseEffectiveMatrix(Matrix4x4f::identity)
{
}

// The reference points into the stack when there is a clip, so don't hold it across a Push or Pop.
const GUIClipEntry& GUIClipStack::GetTopClip() const { return m_Clips.empty() ? kNoClip : m_Clips.back(); }

void GUIClipStack::BeginOnGUI(GUIEvent& event)
{
    VORUN_ASSERT_MAIN_THREAD();
    // Must be saved before Apply, which overwrites the event's position with the local one.
    m_AbsoluteMouse = event.mousePosition;
    m_AbsolutePreviousMouse = event.mousePosition - event.delta;
    m_GUIMatrix = Matrix4x4f::identity;
    m_InverseGUIMatrix = Matrix4x4f::identity;
    m_Clips.clear();
    SetGUIMatrix(Matrix4x4f::identity, Matrix4x4f::identity);
    Apply(event);
}

void GUIClipStack::EndOnGUI(GUIEvent& event)
{
    VORUN_ASSERT_MAIN_THREAD();
    // Used and ignored events may end with clips still pushed and get no error; the next
    // BeginOnGUI drops those clips.
    if (!m_Clips.empty() && event.type != GUIEvent::kIgnore && event.type != GUIEvent::kUsed)
    {
        ErrorString("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)");
        m_Clips.clear_dealloc();
    }
    m_MatrixScale = 1.0f;
    event.mousePosition = m_AbsoluteMouse;
    // Taking the difference of the saved positions gives back the delta the event arrived with.
    event.delta = m_AbsoluteMouse - m_AbsolutePreviousMouse;
}

void GUIClipStack::Push(GUIEvent& event, const Rectf& rect, Vector2f& scrollOffset, const Vector2f& renderOffset,
                        bool resetOffset)
{
    VORUN_ASSERT_MAIN_THREAD();
    float left = rect.x;
    float top = rect.y;
    float right = rect.GetXMax();
    float bottom = rect.GetYMax();
    Vector2f parentRenderOffset(0.0f, 0.0f);
    Vector2f parentGlobalOffset(0.0f, 0.0f);
    if (!m_Clips.empty())
    {
        const GUIClipEntry& parent = m_Clips.back();
        const Rectf& p = parent.clipRect;
        // The rect is in the parent's scrolled coordinates; adding the parent's corner and scroll
        // puts it in the space clip rects are kept in.
        left = rect.x + p.x + parent.scrollOffset.x;
        top = rect.y + p.y + parent.scrollOffset.y;
        if (left < p.x)
        {
            // The part cut off on the left moves into the scroll, so content keeps its place. With
            // a parent at x 100 and a rect at x -10, left is 90, becomes 100, and the scroll drops
            // by 10; the clip's left edge is then local x 10. The caller sees the changed offset.
            scrollOffset.x += left - p.x;
            left = p.x;
        }
        if (top < p.y)
        {
            scrollOffset.y += top - p.y;
            top = p.y;
        }
        // The outer max keeps the size from going negative: a rect wholly past the parent's right
        // edge gets width 0.
        right = std::max(left, std::min(rect.GetXMax() + p.x + parent.scrollOffset.x, p.GetXMax()));
        bottom = std::max(top, std::min(rect.GetYMax() + p.y + parent.scrollOffset.y, p.GetYMax()));
        parentRenderOffset = parent.renderOffset;
        parentGlobalOffset = parent.globalOffset;
    }
    const float w = right - left;
    const float h = bottom - top;

    GUIClipEntry entry;
    entry.pushedRect = rect;
    if (!resetOffset)
    {
        entry.clipRect = Rectf(left, top, w, h);
        entry.scrollOffset = scrollOffset;
        entry.renderOffset = parentRenderOffset + scrollOffset;
        entry.globalOffset = parentGlobalOffset + renderOffset;
    }
    else
    {
        // The small addend keeps a zero matrix element from dividing by zero.
        const float sx = 1.0f / (m_GUIMatrix.Get(0, 0) + 0.000001f);
        const float sy = 1.0f / (m_GUIMatrix.Get(1, 1) + 0.000001f);
        // Replaces the caller's offset, including anything the clamping above added to it.
        scrollOffset = Vector2f(m_GUIMatrix.Get(0, 3) * sx, m_GUIMatrix.Get(1, 3) * sy);
        entry.scrollOffset = scrollOffset;
        // Scales the clip about its own centre: with a matrix scale of 2, a width of 100 becomes
        // about 50 and the left edge moves right by about 25.
        entry.clipRect = Rectf(left + w * (1.0f - sx) / 2.0f, top + h * (1.0f - sy) / 2.0f, w * sx, h * sy);
        entry.renderOffset = parentRenderOffset + scrollOffset;
        entry.globalOffset = renderOffset + scrollOffset + Vector2f(entry.clipRect.x, entry.clipRect.y);
    }
    m_Clips.push_back(entry);
    // Has to follow push_back, since Apply reads the new entry as the top clip.
    Apply(event);
}

void GUIClipStack::Pop(GUIEvent& event)
{
    VORUN_ASSERT_MAIN_THREAD();
    if (m_Clips.empty())
    {
        ErrorString("Invalid GUIClip stack popping");
        return;
    }
    m_Clips.pop_back();
    Apply(event);
}

void GUIClipStack::SetMatrix(GUIEvent& event, const Matrix4x4f& matrix)
{
    VORUN_ASSERT_MAIN_THREAD();
    Matrix4x4f inverse;
    // The inverse goes into a local first, so a matrix that can't be inverted leaves the old pair
    // and the event untouched.
    if (!InvertMatrix4x4General(matrix, inverse))
    {
        ErrorString("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you "
                    "scale by 0 on Z-axis?");
        return;
    }
    m_GUIMatrix = matrix;
    m_InverseGUIMatrix = inverse;
    // Clips already on the stack keep their rects; only the values derived from the matrix are
    // refreshed.
    Apply(event);
}

// Doesn't run Apply, so the visible rect and the event's mouse keep their earlier values until
// something else does.
void GUIClipStack::Clear() { m_Clips.clear_dealloc(); }

Vector2f GUIClipStack::AbsoluteToLocal(const Vector2f& point) const
{
    // The matrix is undone first, then the clip. With a scale of 2, a clip at x 100 and a scroll
    // of -20, absolute x 300 becomes 150 and then 150 - 80 = 70.
    Vector2f local = MapPoint(m_InverseGUIMatrix, point);
    if (!m_Clips.empty())
    {
        const GUIClipEntry& top = m_Clips.back();
        local -= Vector2f(top.clipRect.x, top.clipRect.y) + top.scrollOffset;
    }
    return local;
}

void GUIClipStack::Apply(GUIEvent& event)
{
    // The parent matrix is the identity, so the effective matrix is the GUI matrix.
    m_EffectiveMatrix = m_GUIMatrix;
    m_InverseEffectiveMatrix = m_InverseGUIMatrix;
    // The mean of the x and y scales: 2 and 1 give 1.5.
    m_MatrixScale = (ColumnLength3(m_EffectiveMatrix, 0) + ColumnLength3(m_EffectiveMatrix, 1)) / 2.0f;
    // The order matters: the mouse test reads the visible rect when there is no clip, and the
    // repaint handler must see both results finished.
    UpdateVisibleRect();
    UpdateEventMouse(event);
    if (event.type == GUIEvent::kRepaint && g_RepaintHandler != nullptr)
        g_RepaintHandler(*this, event);
}

void SetGUIClipRepaintHandler(GUIClipRepaintHandler handler) { g_RepaintHandler = handler; }

void GUIClipStack::UpdateVisibleRect()
{
    // The parent area seen through the inverse matrix, in the same space as the clip rects.
    const Rectf bounds = MappedBounds(m_InverseEffectiveMatrix, kParentArea);
    if (m_Clips.empty())
    {
        m_VisibleRect = bounds;
        return;
    }
    const GUIClipEntry& top = m_Clips.back();
    if (top.clipRect.width <= kMinVisibleSize || top.clipRect.height <= kMinVisibleSize ||
        bounds.width <= kMinVisibleSize || bounds.height <= kMinVisibleSize)
    {
        m_VisibleRect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    // Both rects are moved into the top clip's local coordinates, where its corner lies at minus
    // the scroll: a scroll of -10 and a width of 50 cover local x 10 to 60.
    const Rectf moved(bounds.x - top.clipRect.x - top.scrollOffset.x, bounds.y - top.clipRect.y - top.scrollOffset.y,
                      bounds.width, bounds.height);
    m_VisibleRect =
        Intersect(moved, Rectf(-top.scrollOffset.x, -top.scrollOffset.y, top.clipRect.width, top.clipRect.height));
}

void GUIClipStack::UpdateEventMouse(GUIEvent& event)
{
    event.mousePosition = AbsoluteToLocal(m_AbsoluteMouse);
    // Only the matrix is undone here, because the clip rect it is tested against isn't in local
    // coordinates.
    const Vector2f mouse = MapPoint(m_InverseEffectiveMatrix, m_AbsoluteMouse);
    const Rectf area = m_Clips.empty() ? Intersect(m_VisibleRect, kParentArea) : m_Clips.back().clipRect;
    m_MouseInClip = Contains(area, mouse) ? 1 : 0;
    // Both positions go through the same mapping, so clip offsets cancel and only the matrix
    // matters: at scale 2, a move of 10 gives a delta of 5. A scroll event's delta isn't pointer
    // movement and is left alone.
    if (event.type != GUIEvent::kScrollWheel)
        event.delta = event.mousePosition - AbsoluteToLocal(m_AbsolutePreviousMouse);
}
