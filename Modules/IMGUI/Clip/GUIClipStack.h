#pragma once
// A display's stack of GUI clip rectangles with the GUI matrix, and what follows from both: the
// visible part of the top clip and the event's mouse in the top clip's coordinates. Reset around
// every OnGUI call. Main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

#include <cstddef>
#include <cstdint>

struct GUIEvent;
class GUIClipStack;

// Prepares the device for a repaint's drawing (viewport, pixel matrix, GUI clip rectangle) from the
// stack after each change; installed by the GUI module, which owns the device side. Main thread.
using GUIClipRepaintHandler = void (*)(const GUIClipStack& stack, const GUIEvent& event);
void SetGUIClipRepaintHandler(GUIClipRepaintHandler handler);

struct GUIClipEntry
{
    // In absolute GUI coordinates, already cut to the parent clip.
    Rectf clipRect;
    Rectf pushedRect;
    // Corrected by the overhang when the clip was cut at its parent's left or top edge.
    Vector2f scrollOffset;
    Vector2f renderOffset;
    Vector2f globalOffset;
};

class GUIClipStack
{
  public:
    GUIClipStack();

    // Records the event's absolute mouse and resets both matrices and the stack.
    void BeginOnGUI(GUIEvent& event);
    // Reports and frees unbalanced clips, and gives the event back its absolute mouse and delta.
    void EndOnGUI(GUIEvent& event);

    // scrollOffset is corrected in place (and replaced when resetOffset is set).
    void Push(GUIEvent& event, const Rectf& rect, Vector2f& scrollOffset, const Vector2f& renderOffset,
              bool resetOffset);
    void Pop(GUIEvent& event);
    // A matrix that cannot be inverted is reported and refused.
    void SetMatrix(GUIEvent& event, const Matrix4x4f& matrix);
    // Frees the clips without reporting anything (an OnGUI call that ended with an exception).
    void Clear();

    Vector2f AbsoluteToLocal(const Vector2f& point) const;
    float GetMatrixScale() const { return m_MatrixScale; }
    const Matrix4x4f& GetMatrix() const { return m_GUIMatrix; }
    const Matrix4x4f& GetEffectiveMatrix() const { return m_EffectiveMatrix; }
    // What of the top clip can be seen, in its own coordinates.
    const Rectf& GetVisibleRect() const { return m_VisibleRect; }
    bool IsMouseInClip() const { return m_MouseInClip != 0; }
    size_t GetClipCount() const { return m_Clips.size(); }
    // The top clip, or the record that stands for "no clip".
    const GUIClipEntry& GetTopClip() const;

  private:
    void Apply(GUIEvent& event);
    void UpdateVisibleRect();
    void UpdateEventMouse(GUIEvent& event);

    dynamic_array<GUIClipEntry> m_Clips;
    Matrix4x4f m_GUIMatrix;
    Matrix4x4f m_InverseGUIMatrix;
    Matrix4x4f m_EffectiveMatrix;
    Matrix4x4f m_InverseEffectiveMatrix;
    Vector2f m_AbsoluteMouse{0.0f, 0.0f};
    Vector2f m_AbsolutePreviousMouse{0.0f, 0.0f};
    Rectf m_VisibleRect{0.0f, 0.0f, 0.0f, 0.0f};
    float m_MatrixScale = 1.0f;
    int32_t m_MouseInClip = 0;
};
