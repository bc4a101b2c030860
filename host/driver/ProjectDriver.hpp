// Drives the stand-in host's open project from tests and the command line: opening and
// saving model files, reaching the project's data directly, and playing the parts of the
// world outside the add-on (the user switching windows, another Teamwork member reserving).
#pragma once

#include "ModelFile.hpp"
#include "ProjectModel.hpp"

#include "GS/Guid.hpp"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Host::ProjectDriver {

// Replaces the open project by an empty one (NewEmptyProject).
void NewProject();
// Replaces the open project by `project`.
void OpenProject(Project project);
// Loads a model file; on any fault throws ModelFileError and the open project stays as it was.
void OpenFile(const std::filesystem::path& path);
// Saves the open project (throws ModelFileError).
void SaveFile(const std::filesystem::path& path);

// The open project. Changes made here bypass the host's rules; they are for arranging tests.
Project& Model();

// Names of the undoable commands run since the project was opened, oldest first.
const std::vector<std::string>& UndoSteps();
// The prompts of the point requests made since the project was opened, oldest first (the
// answers come from DialogDriver::QueuePoint).
const std::vector<std::string>& PointPrompts();
// Whether an undoable command is running now.
bool InUndoableCommand();

// The window in front and the current database (the floor plan after opening a project).
void SetCurrentWindow(int windowType, const Guid& database = Guid{});
Guid CurrentDatabase();

// Another member reserves (owner > 0) or releases (0) a lockable set; the add-ons' handlers
// hear of it as they would from the server. False when there is no such set or member.
bool SetLockableOwner(std::string_view setName, int owner);

// The same identifier as the ACAPI records carry it.
API_Guid ToApiGuid(const Guid& guid);
Guid FromApiGuid(const API_Guid& guid);

}  // namespace Host::ProjectDriver
