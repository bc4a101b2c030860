// The host's core library: integers and error codes, texts, containers, identifiers, memory
// blocks and colours.
#pragma once

#include "GS/Definitions.hpp"
#include "GS/Exceptions.hpp"
#include "GS/Hash.hpp"
#include "GS/UniString.hpp"
#include "GS/String.hpp"
#include "GS/Array.hpp"
#include "GS/PagedArray.hpp"
#include "GS/HashTable.hpp"
#include "GS/HashSet.hpp"
#include "GS/Pair.hpp"
#include "GS/Guid.hpp"
#include "GS/Memory.hpp"
#include "Gfx/Color.hpp"
