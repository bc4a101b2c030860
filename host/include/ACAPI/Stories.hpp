// The project's floors (stories) and the preferences that refer levels to them.
#pragma once

#include "GS/Definitions.hpp"

// One floor: its index, its level and its name (UTF-16, zero-terminated, cut to fit).
struct API_StoryType {
    short index = 0;
    double level = 0.0;
    char16_t uName[256] = {};
};

// The floors from `firstStory` to `lastStory`, one record each in the handle `data`, which
// the caller releases with BMKillHandle. `skipNullFloor`: floors from 0 up are numbered from
// 1 in their full names.
struct API_StoryInfo {
    short firstStory = 0;
    short lastStory = 0;
    short actStory = 0;
    bool skipNullFloor = false;
    API_StoryType** data = nullptr;
};

GSErrCode ACAPI_ProjectSetting_GetStorySettings(API_StoryInfo* storyInfo);

// Kinds of preferences.
enum API_PrefsTypeID : Int32 { APIPrefs_ReferenceLevelsID = 1 };

struct API_RefLevelsPrefs {
    double refLevel1 = 0.0;
    double refLevel2 = 0.0;
};

// Fills `prefs` with the preferences of `kind` (an API_RefLevelsPrefs for the reference levels).
// APIERR_BADPARS for a null record or a kind the host does not have.
GSErrCode ACAPI_ProjectSetting_GetPreferences(void* prefs, API_PrefsTypeID kind);

// What ACAPI_ProjectSetting_ChangeStorySettings does: go to the floor `index`.
enum API_StoryCmdID : Int32 { APIStory_GoTo = 1 };
struct API_StoryCmdType {
    API_StoryCmdID action = APIStory_GoTo;
    short index = 0;
};
// Makes floor `index` the current one; APIERR_BADINDEX for a floor the project does not have.
GSErrCode ACAPI_ProjectSetting_ChangeStorySettings(const API_StoryCmdType* storyCmd);
