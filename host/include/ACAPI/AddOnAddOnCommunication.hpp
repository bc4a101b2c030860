// Calls between add-ons: parameter lists (API_MDCLParameter records), the call by module id and
// command code, and the services an add-on offers. The declarations live with the add-on
// integration interface, which installs the handlers these calls reach.
#pragma once

#include "ACAPI/AddOnIntegration.hpp"
