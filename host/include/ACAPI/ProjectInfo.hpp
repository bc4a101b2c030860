// What the host tells about the open project: saved or not, solo or Teamwork, who works on it.
#pragma once

#include "GS/Definitions.hpp"
#include "GS/UniString.hpp"

// The host allocates the text objects it fills in; the record deletes whichever are still set
// when it goes away, so a caller may free some early and set them to null.
struct API_ProjectInfo {
    bool untitled = false;                   // never saved
    bool teamwork = false;                   // a Teamwork project
    short userId = 0;                        // the current member's id in Teamwork
    GS::UniString* location = nullptr;       // the project file
    GS::UniString* location_team = nullptr;  // the Teamwork server address of the project
    GS::UniString* projectPath = nullptr;    // the folder that holds the project file
    GS::UniString* projectName = nullptr;

    API_ProjectInfo() = default;
    API_ProjectInfo(const API_ProjectInfo&) = delete;
    API_ProjectInfo& operator=(const API_ProjectInfo&) = delete;
    ~API_ProjectInfo()
    {
        delete location;
        delete location_team;
        delete projectPath;
        delete projectName;
    }
};

// Fills `info`, replacing (and deleting) objects it already points to.
GSErrCode ACAPI_ProjectOperation_Project(API_ProjectInfo* info);
