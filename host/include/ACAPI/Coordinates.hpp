// Points in the plane and in space, and the affine transformations that place element geometry.
#pragma once

struct API_Coord {
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const API_Coord&, const API_Coord&) = default;
};

struct API_Coord3D {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    friend bool operator==(const API_Coord3D&, const API_Coord3D&) = default;
};

// A 3 x 4 matrix row by row: the rotation and scale in columns 0 to 2, the offset in column 3.
struct API_Tranmat {
    double tmx[12] = {1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0};
    friend bool operator==(const API_Tranmat&, const API_Tranmat&) = default;
};
