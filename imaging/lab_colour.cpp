#include "imaging/lab_colour.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tess::imaging::detail {

namespace {

using Matrix = std::array<double, 9>;

Matrix Multiply(const Matrix& x, const Matrix& y) {
    Matrix m{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k) m[r * 3 + c] += x[r * 3 + k] * y[k * 3 + c];
    return m;
}

Matrix Inverse(const Matrix& m) {
    const double a = m[0], b = m[1], c = m[2], d = m[3], e = m[4], f = m[5], g = m[6], h = m[7],
                 i = m[8];
    const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    return {(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det,
            (f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det,
            (d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det};
}

// The white points as XYZ with Y = 1.
constexpr std::array<double, 3> kD50 = {0.96422, 1.0, 0.82521};
constexpr std::array<double, 3> kD65 = {0.95047, 1.0, 1.08883};

// Bradford's cone response matrix.
constexpr Matrix kBradford = {0.8951, 0.2664, -0.1614, -0.7502, 1.7135,
                              0.0367, 0.0389, -0.0685, 1.0296};

// XYZ (D65) to linear sRGB: the inverse of the matrix of sRGB's primaries.
constexpr Matrix kXyzToSrgb = {3.2404542, -1.5371385, -0.4985314, -0.9692660, 1.8760108,
                               0.0415560, 0.0556434,  -0.2040259, 1.0572252};

// Scales the cone responses of the D50 white to those of D65, in XYZ.
Matrix D50ToD65() {
    Matrix scale{};
    for (int k = 0; k < 3; ++k) {
        double from = 0, to = 0;
        for (int j = 0; j < 3; ++j) {
            from += kBradford[k * 3 + j] * kD50[j];
            to += kBradford[k * 3 + j] * kD65[j];
        }
        scale[k * 4] = to / from;
    }
    return Multiply(Inverse(kBradford), Multiply(scale, kBradford));
}

// sRGB's transfer curve from linear light, looked up: steps fine enough that the
// steepest part (near black) moves less than a quarter of a level between them.
constexpr int kCurveSteps = 16384;

const std::vector<uint8_t>& Curve() {
    static const std::vector<uint8_t> curve = [] {
        std::vector<uint8_t> t(kCurveSteps + 1);
        for (int i = 0; i <= kCurveSteps; ++i) {
            const double v = static_cast<double>(i) / kCurveSteps;
            const double s = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
            t[i] = static_cast<uint8_t>(std::lround(std::clamp(s, 0.0, 1.0) * 255));
        }
        return t;
    }();
    return curve;
}

uint8_t Encode(double linear) {
    const double at = std::clamp(linear, 0.0, 1.0) * kCurveSteps;
    return Curve()[static_cast<size_t>(at + 0.5)];
}

// The inverse of L*a*b*'s cube-root compression.
double Expand(double t) {
    constexpr double kEdge = 6.0 / 29.0;
    return t > kEdge ? t * t * t : 3 * kEdge * kEdge * (t - 4.0 / 29.0);
}

}  // namespace

LabToSrgb::LabToSrgb() : matrix_(Multiply(kXyzToSrgb, D50ToD65())) {
    Curve();
}

Rgb LabToSrgb::operator()(double l, double a, double b) const {
    const double fy = (l + 16) / 116;
    const double xyz[3] = {kD50[0] * Expand(fy + a / 500), Expand(fy),
                           kD50[2] * Expand(fy - b / 200)};
    uint8_t rgb[3];
    for (int r = 0; r < 3; ++r)
        rgb[r] = Encode(matrix_[r * 3] * xyz[0] + matrix_[r * 3 + 1] * xyz[1] +
                        matrix_[r * 3 + 2] * xyz[2]);
    return {rgb[0], rgb[1], rgb[2]};
}

}  // namespace tess::imaging::detail
