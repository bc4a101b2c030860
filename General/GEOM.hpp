// GEOM: plane vectors of doubles and quadrilaterals made of four of them.
//
// Every comparison uses one tolerance, Eps: a value counts as zero when it lies strictly
// within (-Eps, Eps), and two values are equal when their difference does.
#pragma once

namespace GEOM {

inline constexpr double Eps = 1e-5;

class Vector2D {
public:
    // The unit vector along x, (1, 0): a direction, not a point.
    Vector2D() = default;
    Vector2D(double x, double y) : x(x), y(y) {}

    void Set(double newX, double newY)
    {
        x = newX;
        y = newY;
    }

    Vector2D operator+(const Vector2D& other) const { return Vector2D(x + other.x, y + other.y); }
    Vector2D operator-(const Vector2D& other) const { return Vector2D(x - other.x, y - other.y); }
    Vector2D operator-() const { return Vector2D(-x, -y); }
    Vector2D& operator+=(const Vector2D& other);
    Vector2D& operator-=(const Vector2D& other);
    Vector2D& operator*=(double k);
    // Dividing by exactly 0 leaves the vector as it is.
    Vector2D operator/(double k) const;
    Vector2D& operator/=(double k);
    // The dot product.
    double operator*(const Vector2D& other) const { return x * other.x + y * other.y; }
    // The cross product's z: x1 y2 - y1 x2.
    double vectorial(const Vector2D& other) const { return x * other.y - y * other.x; }

    // Counter-clockwise by `angle` radians (with y upwards), in place.
    Vector2D& Rotate(double angle);
    // A quarter turn in place: true counter-clockwise (-y, x), false clockwise (y, -x).
    Vector2D& Rotate90(bool counterClockwise);
    Vector2D GetNormal() const { return Vector2D(-y, x); }

    double GetLength() const;
    // Divided by its length, unless that counts as zero (the vector then stays as it is).
    Vector2D& Normalize();
    // The angle between the two directions, 0 to pi; a vector of zero length is taken as it is.
    double GetAngle(Vector2D other) const;
    // The angle from (1, 0) to the vector, counter-clockwise, 0 to 2 pi.
    double GetClockAngle() const;
    // The quadrant: 1 (x >= 0, y > 0), 2 (x < 0, y >= 0), 3 (x <= 0, y < 0), 4 (x > 0,
    // y <= 0); the zero vector is in 1.
    int GetQuarter() const;

    bool operator==(const Vector2D& other) const;
    bool operator!=(const Vector2D& other) const { return !(*this == other); }
    bool IsNull() const;
    // The two directions are the same or opposite.
    bool IsParallel(const Vector2D& other) const;
    // Left of the directed line from a to b, or on it (with y upwards).
    bool IsOnTheLeftSideOfLine(Vector2D& a, Vector2D& b) const;
    bool IsOnTheRightSideOfLine(Vector2D& a, Vector2D& b) const;

    double x = 1.0;
    double y = 0.0;
};

Vector2D operator*(const Vector2D& v, double k);
Vector2D operator*(double k, const Vector2D& v);

// Four vertices in order; edge i runs from vertex i to vertex i + 1, edge 3 back to vertex 0.
class Rectangle {
public:
    Rectangle() = default;
    Rectangle(const Vector2D& v0, const Vector2D& v1, const Vector2D& v2, const Vector2D& v3) : vertices{v0, v1, v2, v3}
    {}

    // Whether vertex 0 of `other` lies inside this convex quadrilateral or on its border.
    bool IsInsideAnyVertex(Rectangle& other);
    // Whether any edge of this one meets any edge of `other`.
    bool IsIntersectedWith(Rectangle& other);
    // 0 when the edges meet, -1 when one holds a vertex of the other, otherwise the
    // Euclidean distance between the two shapes.
    double GetDistance(Rectangle& other);

    Vector2D vertices[4];
};

}  // namespace GEOM
