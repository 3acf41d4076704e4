#pragma once
// Drawing a camera's skybox: after the opaque geometry, a unit mesh centred on the camera and
// scaled far out, with a projection whose far plane is at infinity. A six-pass material draws one
// face of a shared cube per pass; any other material draws its applicable passes on a sphere.
// The cube buffer, the sphere buffer and the sphere's vertex format are process-wide caches made
// on first use; ReleaseSkyboxBuffers lets them go. Main thread (command recording) only.
#include <cstdint>

class Camera;
class GfxDevice;
class Material;
class Matrix4x4f;

// The camera's skybox step; nothing for a null material.
void DrawSkybox(Material* material, Camera& camera);
// Face 0..5 (+Z, -Z, +X, -X, +Y, -Y) with pass `face` of the active sub-shader.
void DrawSixSidedSkyboxFace(Material& material, int32_t face);
// Every pass of type always, vertex or forward base of the active sub-shader over the sphere.
void DrawSkyboxSphere(Material& material);
// The skybox projection: the camera's non-jittered projection (identity when orthographic) with
// a near plane of 0.01 x the camera's and the far plane at infinity.
void CalculateSkyboxProjection(Camera& camera, Matrix4x4f& out);
// Publishes the render settings' sun as the main light and clears the per-object lights; without
// the sun's colour the light's colour is black.
void SetSkyboxSunParams(GfxDevice& device, bool withSunColor = true);
// Forgets the sphere's vertex format and, when a device exists, deletes both buffers.
void ReleaseSkyboxBuffers();

// The vertex count of the sphere buffer, 0 before it is built.
int32_t GetSkyboxSphereVertexCount();
