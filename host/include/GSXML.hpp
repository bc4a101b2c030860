// The host's XML framework: object-state conversion and the DOM reader.
#pragma once

#include "GSXML/DOMBuilder.hpp"
#include "GSXML/DOMReader.hpp"
#include "GSXML/ObjectStateXML.hpp"
