// Free-form solids: placed by a transformation, shown on the stories they are set to.
#pragma once

#include "ACAPI/Attribute.hpp"
#include "ACAPI/ElementSettings.hpp"
#include "ACAPI/Optional.hpp"
#include "ACAPI/Coordinates.hpp"

struct API_MorphType {
    API_Tranmat tranmat;
    API_Coord3D boxMin;  // bounding box, in the morph's own coordinates
    API_Coord3D boxMax;
    APIOptional<API_AttributeIndex> material;  // unset: each face keeps its own surface
    API_StoryVisibility visibility;
    friend bool operator==(const API_MorphType&, const API_MorphType&) = default;
};
