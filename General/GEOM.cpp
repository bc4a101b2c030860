// Plane vectors and quadrilaterals of the toolkit.
#include "GEOM.hpp"

#include "Geometry/Geometry.hpp"

#include <algorithm>
#include <cmath>

namespace GEOM {

namespace {

constexpr double Pi = 3.14159265358979323846;

// Strictly inside the tolerance: a value of exactly Eps or -Eps is not zero.
bool IsZero(double value)
{
    return value > -Eps && value < Eps;
}

// The distance from p to the segment from a to b: to the foot of the perpendicular when it
// falls on the segment, else to the nearer end.
double PointToSegment(const Vector2D& p, const Vector2D& a, const Vector2D& b)
{
    const Vector2D d = b - a;
    const double length2 = d * d;
    double t = 0.0;
    // A segment of zero length keeps t at 0, giving the distance to a.
    if (length2 > 0.0)
        t = std::clamp(((p - a) * d) / length2, 0.0, 1.0);
    const Vector2D foot = a + d * t;
    return (p - foot).GetLength();
}

}  // namespace

Vector2D& Vector2D::operator+=(const Vector2D& other)
{
    x += other.x;
    y += other.y;
    return *this;
}

Vector2D& Vector2D::operator-=(const Vector2D& other)
{
    x -= other.x;
    y -= other.y;
    return *this;
}

Vector2D& Vector2D::operator*=(double k)
{
    x *= k;
    y *= k;
    return *this;
}

Vector2D Vector2D::operator/(double k) const
{
    Vector2D result = *this;
    result /= k;
    return result;
}

Vector2D& Vector2D::operator/=(double k)
{
    if (k != 0.0) {
        x /= k;
        y /= k;
    }
    return *this;
}

Vector2D& Vector2D::Rotate(double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // x is held aside because the new y still needs the old one.
    const double newX = x * c - y * s;
    y = x * s + y * c;
    x = newX;
    return *this;
}

Vector2D& Vector2D::Rotate90(bool counterClockwise)
{
    const double oldX = x;
    if (counterClockwise) {
        x = -y;
        y = oldX;
    } else {
        x = y;
        y = -oldX;
    }
    return *this;
}

double Vector2D::GetLength() const
{
    return std::sqrt(x * x + y * y);
}

Vector2D& Vector2D::Normalize()
{
    const double length = GetLength();
    if (!IsZero(length))
        *this /= length;
    return *this;
}

double Vector2D::GetAngle(Vector2D other) const
{
    Vector2D self = *this;
    self.Normalize();
    other.Normalize();
    // Rounding can push the dot product of two unit vectors just past 1 or -1, where acos would
    // give not-a-number; clamping keeps it in range.
    return std::acos(std::clamp(self * other, -1.0, 1.0));
}

double Vector2D::GetClockAngle() const
{
    const double angle = Vector2D(1.0, 0.0).GetAngle(*this);
    // acos only reaches pi, so below the x axis the angle is taken from the other side: (0, -1)
    // gives pi/2, then 3 pi/2.
    return y < 0.0 ? 2.0 * Pi - angle : angle;
}

int Vector2D::GetQuarter() const
{
    if (x >= 0.0 && y > 0.0)
        return 1;
    if (x < 0.0 && y >= 0.0)
        return 2;
    if (x <= 0.0 && y < 0.0)
        return 3;
    if (x > 0.0 && y <= 0.0)
        return 4;
    // The zero vector fails every test above and lands here.
    return 1;
}

bool Vector2D::operator==(const Vector2D& other) const
{
    return IsZero(x - other.x) && IsZero(y - other.y);
}

bool Vector2D::IsNull() const
{
    return IsZero(x) && IsZero(y);
}

bool Vector2D::IsParallel(const Vector2D& other) const
{
    Vector2D a = *this;
    Vector2D b = other;
    a.Normalize();
    b.Normalize();
    // Comparing the unit vectors within Eps accepts both the same and the opposite direction.
    return a == b || a == -b;
}

bool Vector2D::IsOnTheLeftSideOfLine(Vector2D& a, Vector2D& b) const
{
    const Vector2D d = b - a;
    const Vector2D p = *this - a;
    // The cross product of the line's direction and the point's offset: positive on the left, zero
    // on the line, which counts as left.
    return d.x * p.y - d.y * p.x >= 0.0;
}

bool Vector2D::IsOnTheRightSideOfLine(Vector2D& a, Vector2D& b) const
{
    const Vector2D d = b - a;
    const Vector2D p = *this - a;
    return d.x * p.y - d.y * p.x <= 0.0;
}

Vector2D operator*(const Vector2D& v, double k)
{
    return Vector2D(v.x * k, v.y * k);
}

Vector2D operator*(double k, const Vector2D& v)
{
    return Vector2D(v.x * k, v.y * k);
}

// Each edge gives the side of the point by a cross product; sides within Eps of zero (point on
// that edge's line) are skipped, and the rest must all agree, so the test works for either winding
// of the vertices.
bool Rectangle::IsInsideAnyVertex(Rectangle& other)
{
    const Vector2D& p = other.vertices[0];
    int expected = 0;
    for (int i = 0; i < 4; ++i) {
        const Vector2D& v = vertices[i];
        const Vector2D e = vertices[(i + 1) % 4] - v;
        const double s = e.y * (p.x - v.x) - e.x * (p.y - v.y);
        const int sign = s < -Eps ? -1 : (s > Eps ? 1 : 0);
        if (sign == 0)
            continue;
        if (expected == 0)
            expected = sign;
        else if (sign != expected)
            return false;
    }
    return true;
}

bool Rectangle::IsIntersectedWith(Rectangle& other)
{
    for (int i = 0; i < 4; ++i) {
        const Geometry::Sector mine{{vertices[i].x, vertices[i].y}, {vertices[(i + 1) % 4].x, vertices[(i + 1) % 4].y}};
        for (int j = 0; j < 4; ++j) {
            const Geometry::Sector theirs{{other.vertices[j].x, other.vertices[j].y},
                                          {other.vertices[(j + 1) % 4].x, other.vertices[(j + 1) % 4].y}};
            // One meeting pair of edges, as Geometry::XSectors judges it, is enough.
            if (Geometry::XSectors(mine, theirs))
                return true;
        }
    }
    return false;
}

double Rectangle::GetDistance(Rectangle& other)
{
    // The order matters: meeting edges give 0 before the containment test could give -1.
    if (IsIntersectedWith(other))
        return 0.0;
    if (IsInsideAnyVertex(other) || other.IsInsideAnyVertex(*this))
        return -1.0;
    double distance = (vertices[0] - other.vertices[0]).GetLength();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            distance = std::min(distance, (vertices[i] - other.vertices[j]).GetLength());
            // Each vertex against each edge of the other shape, both ways: for shapes that neither
            // meet nor hold one another, the nearest points include a vertex of one of them, so
            // these pairs reach the distance.
            distance = std::min(distance, PointToSegment(vertices[i], other.vertices[j], other.vertices[(j + 1) % 4]));
            distance = std::min(distance, PointToSegment(other.vertices[j], vertices[i], vertices[(i + 1) % 4]));
        }
    return distance;
}

}  // namespace GEOM
