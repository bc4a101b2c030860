// Everything an add-on sees of the host: include this one header.
#pragma once

#include "GSRoot.hpp"
#include "ACAPI/Errors.hpp"
#include "ACAPI/PropertyTypes.hpp"
