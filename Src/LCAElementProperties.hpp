// The LCA values an element may carry: its own GWP ("GWP"), whether it counts ("INCLUDE") and
// the percentage of it that counts ("GWPPERCENTAGE"). The model's template or the user
// provides those definitions; the add-on only reads and writes values.
#pragma once

#include "ACAPinc.h"

namespace LCAProperties {

// Reads the element's values; each output without a matching property (or whose property has
// no value of the expected type) keeps the caller's value.
void GetElementProperties(const API_Guid& element, double& gwp, bool& include, double& percentage);

// Writes the element's "GWP" value; its other properties stay as they are. The caller runs it
// inside an undoable command. APIERR_BADPROPERTY when the element has no "GWP" property;
// otherwise the host's answer.
GSErrCode SetElementProperties(const API_Guid& element, double gwp);

}  // namespace LCAProperties
