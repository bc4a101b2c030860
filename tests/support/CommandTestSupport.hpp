// The archive tests' way in to the shared helpers, until they include them by name.
#pragma once

#include "FileContents.hpp"
#include "ProgramRunner.hpp"
#include "ScratchFolder.hpp"
