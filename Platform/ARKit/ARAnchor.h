#pragma once
// Anchors of a session: a plain anchor (a user's, made from a transform), a detected plane and a
// face. Each has an identifier made by the session's UUID generator (ARUUIDGenerator.h) and is
// shared between the session, its frames and the delegate calls. Main thread.
#include "Platform/ARKit/ARKitTypes.h"

#include <memory>
#include <string>

enum class ARAnchorKind : int32_t
{
    Anchor,
    PlaneAnchor,
    FaceAnchor,
};

class ARAnchor
{
  public:
    // A user's anchor; the identifier comes from the generator of the session it is added to.
    explicit ARAnchor(const simd_float4x4& transform) : m_Transform(transform) {}
    virtual ~ARAnchor() = default;
    ARAnchor(const ARAnchor&) = default;
    ARAnchor& operator=(const ARAnchor&) = default;

    // The exact class, as a dispatcher keyed by class tells them apart.
    virtual ARAnchorKind Kind() const { return ARAnchorKind::Anchor; }
    // The UUID text (upper-case hexadecimal, 8-4-4-4-12); empty before a session named it.
    const std::string& identifier() const { return m_Identifier; }
    const simd_float4x4& transform() const { return m_Transform; }

    void SetIdentifier(std::string identifier) { m_Identifier = std::move(identifier); }
    void SetTransform(const simd_float4x4& transform) { m_Transform = transform; }

  private:
    std::string m_Identifier;
    simd_float4x4 m_Transform;
};

// A plane in its anchor's x-z plane (normal +y), centred at `center` with the full `extent` along
// x and z (y is 0).
class ARPlaneAnchor final : public ARAnchor
{
  public:
    ARPlaneAnchor(const simd_float4x4& transform, ARPlaneAnchorAlignment alignment, const simd_float3& center,
                  const simd_float3& extent)
        : ARAnchor(transform), m_Alignment(alignment), m_Center(center), m_Extent(extent)
    {
    }

    ARAnchorKind Kind() const override { return ARAnchorKind::PlaneAnchor; }
    ARPlaneAnchorAlignment alignment() const { return m_Alignment; }
    const simd_float3& center() const { return m_Center; }
    const simd_float3& extent() const { return m_Extent; }

    void SetGeometry(ARPlaneAnchorAlignment alignment, const simd_float3& center, const simd_float3& extent)
    {
        m_Alignment = alignment;
        m_Center = center;
        m_Extent = extent;
    }

  private:
    ARPlaneAnchorAlignment m_Alignment;
    simd_float3 m_Center;
    simd_float3 m_Extent;
};

// A face: only its pose is played; this host has no face geometry.
class ARFaceAnchor final : public ARAnchor
{
  public:
    explicit ARFaceAnchor(const simd_float4x4& transform) : ARAnchor(transform) {}
    ARAnchorKind Kind() const override { return ARAnchorKind::FaceAnchor; }
};

using ARAnchorRef = std::shared_ptr<ARAnchor>;
