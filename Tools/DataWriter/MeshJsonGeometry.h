#pragma once
// Points and number rows of the meshes the writer makes in the description's "mesh" form.
#include <cmath>
#include <initializer_list>
#include <string>

struct MeshPoint
{
    float x, y, z;
};

inline MeshPoint operator-(const MeshPoint& a, const MeshPoint& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline MeshPoint operator+(const MeshPoint& a, const MeshPoint& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline MeshPoint operator*(const MeshPoint& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float Dot(const MeshPoint& a, const MeshPoint& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline MeshPoint Cross(const MeshPoint& a, const MeshPoint& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline MeshPoint Normalized(const MeshPoint& a) { return a * (1.0f / std::sqrt(Dot(a, a))); }

// A number with six significant digits, tiny values as 0.
std::string MeshNumberJson(float value);
// "[a, b, ...]".
std::string MeshRowJson(std::initializer_list<float> values);
