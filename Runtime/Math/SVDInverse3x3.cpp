#include "Runtime/Math/SVDInverse3x3.h"

#include <cmath>
#include <utility>

// Branch-light 3x3 singular value decomposition after McAdams et al.: a Jacobi eigen-analysis
// of a^T a by approximate Givens rotations gives V, then a QR decomposition of a V by Givens
// rotations gives U and the singular values.

namespace
{
constexpr int kJacobiSweeps = 5;
// 3 + 2 sqrt(2): below this ratio the approximate rotation angle would overshoot.
constexpr float kGivensGamma = 5.8284273f;
constexpr float kSinPiOver8 = 0.38268343f;
constexpr float kCosPiOver8 = 0.9238795f;
constexpr float kSingularEpsilon = 0.000001f;

inline float ReciprocalSqrt(float v) { return 1.0f / std::sqrt(v); }

struct Mat3
{
    // m[row][col]
    float m[3][3];
};

struct Quat
{
    float x, y, z, w;
};

// Symmetric 3x3 in lower-triangle form.
struct Symmetric3
{
    float s11, s21, s22, s31, s32, s33;
};

void ApproximateGivensQuaternion(float a11, float a12, float a22, float& ch, float& sh)
{
    ch = 2.0f * (a11 - a22);
    sh = a12;
    bool useComputedAngle = ch * ch > kGivensGamma * sh * sh;
    float w = ReciprocalSqrt(ch * ch + sh * sh);
    ch = useComputedAngle ? w * ch : kCosPiOver8;
    sh = useComputedAngle ? w * sh : kSinPiOver8;
}

// One rotation zeroing s21, then the matrix is cycled so the next call works on the next pair.
// (x, y, z) is (0, 1, 2), (1, 2, 0) or (2, 0, 1) for the pairs (0, 1), (1, 2), (0, 2).
void JacobiConjugation(int x, int y, int z, Symmetric3& s, float qV[4])
{
    float ch, sh;
    ApproximateGivensQuaternion(s.s11, s.s21, s.s22, ch, sh);

    float scale = ch * ch + sh * sh;
    float a = (ch * ch - sh * sh) / scale;
    float b = (2.0f * sh * ch) / scale;

    Symmetric3 t = s;
    Symmetric3 r;
    r.s11 = a * (a * t.s11 + b * t.s21) + b * (a * t.s21 + b * t.s22);
    r.s21 = a * (-b * t.s11 + a * t.s21) + b * (-b * t.s21 + a * t.s22);
    r.s22 = -b * (-b * t.s11 + a * t.s21) + a * (-b * t.s21 + a * t.s22);
    r.s31 = a * t.s31 + b * t.s32;
    r.s32 = -b * t.s31 + a * t.s32;
    r.s33 = t.s33;

    float tmp[3] = {qV[0] * sh, qV[1] * sh, qV[2] * sh};
    sh *= qV[3];
    for (int i = 0; i < 4; ++i)
        qV[i] *= ch;
    qV[z] += sh;
    qV[3] -= tmp[z];
    qV[x] += tmp[y];
    qV[y] -= tmp[x];

    s.s11 = r.s22;
    s.s21 = r.s32;
    s.s22 = r.s33;
    s.s31 = r.s21;
    s.s32 = r.s31;
    s.s33 = r.s11;
}

Mat3 QuatToMat3(const Quat& q)
{
    float qxx = q.x * q.x, qyy = q.y * q.y, qzz = q.z * q.z;
    float qxz = q.x * q.z, qxy = q.x * q.y, qyz = q.y * q.z;
    float qwx = q.w * q.x, qwy = q.w * q.y, qwz = q.w * q.z;
    Mat3 m;
    m.m[0][0] = 1.0f - 2.0f * (qyy + qzz);
    m.m[0][1] = 2.0f * (qxy - qwz);
    m.m[0][2] = 2.0f * (qxz + qwy);
    m.m[1][0] = 2.0f * (qxy + qwz);
    m.m[1][1] = 1.0f - 2.0f * (qxx + qzz);
    m.m[1][2] = 2.0f * (qyz - qwx);
    m.m[2][0] = 2.0f * (qxz - qwy);
    m.m[2][1] = 2.0f * (qyz + qwx);
    m.m[2][2] = 1.0f - 2.0f * (qxx + qyy);
    return m;
}

Mat3 Multiply(const Mat3& a, const Mat3& b)
{
    Mat3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    return r;
}

void SwapColumns(Mat3& m, int c0, int c1, bool negate)
{
    for (int row = 0; row < 3; ++row)
    {
        float a = m.m[row][c0];
        m.m[row][c0] = m.m[row][c1];
        m.m[row][c1] = negate ? -a : a;
    }
}

// Orders the columns of b by decreasing length, keeping V a rotation (a swap negates one column).
void SortSingularValues(Mat3& b, Mat3& v)
{
    float rho[3];
    for (int c = 0; c < 3; ++c)
        rho[c] = b.m[0][c] * b.m[0][c] + b.m[1][c] * b.m[1][c] + b.m[2][c] * b.m[2][c];
    const int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (const auto& pair : pairs)
    {
        if (rho[pair[0]] < rho[pair[1]])
        {
            SwapColumns(b, pair[0], pair[1], true);
            SwapColumns(v, pair[0], pair[1], true);
            std::swap(rho[pair[0]], rho[pair[1]]);
        }
    }
}

void QRGivensQuaternion(float a1, float a2, float& ch, float& sh)
{
    float rho = std::sqrt(a1 * a1 + a2 * a2);
    sh = rho > kSingularEpsilon ? a2 : 0.0f;
    ch = std::fabs(a1) + std::fmax(rho, kSingularEpsilon);
    if (a1 < 0.0f)
        std::swap(sh, ch);
    float w = ReciprocalSqrt(ch * ch + sh * sh);
    ch *= w;
    sh *= w;
}

// Givens rotation in the (p, q) plane that zeroes b[q][p]; returns the rotation as a matrix
// whose transpose has been applied to b from the left.
Mat3 ApplyQRGivens(Mat3& b, int p, int q)
{
    float ch, sh;
    QRGivensQuaternion(b.m[p][p], b.m[q][p], ch, sh);
    float a = 1.0f - 2.0f * sh * sh;
    float s = 2.0f * ch * sh;
    Mat3 rotation = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    rotation.m[p][p] = a;
    rotation.m[q][q] = a;
    rotation.m[p][q] = -s;
    rotation.m[q][p] = s;
    for (int col = 0; col < 3; ++col)
    {
        float bp = b.m[p][col];
        float bq = b.m[q][col];
        b.m[p][col] = a * bp + s * bq;
        b.m[q][col] = -s * bp + a * bq;
    }
    return rotation;
}
} // namespace

void SVDInverse3x3(const Vector4f a[3], Vector4f out[3])
{
    Mat3 m;
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
            m.m[row][col] = a[col][row];

    // a^T a, lower triangle.
    Symmetric3 s;
    auto columnDot = [&m](int c0, int c1)
    { return m.m[0][c0] * m.m[0][c1] + m.m[1][c0] * m.m[1][c1] + m.m[2][c0] * m.m[2][c1]; };
    s.s11 = columnDot(0, 0);
    s.s21 = columnDot(1, 0);
    s.s22 = columnDot(1, 1);
    s.s31 = columnDot(2, 0);
    s.s32 = columnDot(2, 1);
    s.s33 = columnDot(2, 2);

    float qV[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (int sweep = 0; sweep < kJacobiSweeps; ++sweep)
    {
        JacobiConjugation(0, 1, 2, s, qV);
        JacobiConjugation(1, 2, 0, s, qV);
        JacobiConjugation(2, 0, 1, s, qV);
    }
    Mat3 v = QuatToMat3({qV[0], qV[1], qV[2], qV[3]});

    Mat3 b = Multiply(m, v);
    SortSingularValues(b, v);

    // b = U R with U the product of three Givens rotations; R's diagonal holds the singular values.
    Mat3 g1 = ApplyQRGivens(b, 0, 1);
    Mat3 g2 = ApplyQRGivens(b, 0, 2);
    Mat3 g3 = ApplyQRGivens(b, 1, 2);
    Mat3 u = Multiply(Multiply(g1, g2), g3);

    float r[3];
    for (int i = 0; i < 3; ++i)
        r[i] = std::fabs(b.m[i][i]) < kSingularEpsilon ? 0.0f : 1.0f / b.m[i][i];

    // V diag(r) U^T
    for (int col = 0; col < 3; ++col)
    {
        for (int row = 0; row < 3; ++row)
            out[col][row] =
                v.m[row][0] * r[0] * u.m[col][0] + v.m[row][1] * r[1] * u.m[col][1] + v.m[row][2] * r[2] * u.m[col][2];
        out[col][3] = 0.0f;
    }
}
