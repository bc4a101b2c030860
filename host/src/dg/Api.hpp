// Helpers shared by the DG function files.
#pragma once

#include "DG/Icon.hpp"
#include "GS/Guid.hpp"
#include "GS/UniString.hpp"
#include "dg/Model.hpp"

namespace dg {

Manager& M();
std::string U8(const GS::UniString& text);
GS::UniString US(const std::string& text);
IconRef ToRef(const DG::Icon& icon);
DG::Icon FromRef(const IconRef& ref);
short Saturate(long long value);
std::array<unsigned char, 16> GuidBytes(const API_Guid& guid);
std::string NumberText(double value);

}  // namespace dg
