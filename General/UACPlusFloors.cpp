// Floors and the add-on's own place of UACPlus: names, levels and full names of the project's
// floors, levels referred to the reference levels, and the add-on module's path.
#include "UACPlus.hpp"
#include "Utf8Copy.hpp"

#include "ACAPI/OwnLocation.hpp"
#include "ACAPI/Stories.hpp"
#include "GS/Memory.hpp"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace {

struct Floor {
    double level = 0.0;
    GS::UniString name;
    int number = 0;  // as the full name shows it
};

// The floor of that index, read from the host's settings (their handle released at once).
std::optional<Floor> ReadFloor(short index)
{
    API_StoryInfo info;
    if (ACAPI_ProjectSetting_GetStorySettings(&info) != NoError)
        return std::nullopt;
    std::optional<Floor> floor;
    if (info.data != nullptr && index >= info.firstStory && index <= info.lastStory) {
        const API_StoryType& record = (*info.data)[index - info.firstStory];
        floor = Floor{record.level, GS::UniString(record.uName), index + (index >= 0 && info.skipNullFloor ? 1 : 0)};
    }
    BMKillHandle(reinterpret_cast<GSHandle*>(&info.data));
    return floor;
}

std::optional<double> CurrentLevel()
{
    API_StoryInfo info;
    if (ACAPI_ProjectSetting_GetStorySettings(&info) != NoError)
        return std::nullopt;
    std::optional<double> level;
    if (info.data != nullptr && info.actStory >= info.firstStory && info.actStory <= info.lastStory)
        level = (*info.data)[info.actStory - info.firstStory].level;
    BMKillHandle(reinterpret_cast<GSHandle*>(&info.data));
    return level;
}

}  // namespace

double UACPlus::GetFloorHeight(short floor)
{
    const std::optional<Floor> f = ReadFloor(floor);
    return f ? f->level : 0.0;
}

void UACPlus::GetFloorName(short floor, char* out, std::size_t outSize)
{
    if (const std::optional<Floor> f = ReadFloor(floor))
        General::CopyUtf8(f->name.ToUtf8(), out, outSize);
}

void UACPlus::GetFloorFullName(short floor, char* out, std::size_t outSize)
{
    General::CopyUtf8(GetFloorFullName(floor).ToUtf8(), out, outSize);
}

GS::UniString UACPlus::GetFloorFullName(short floor)
{
    const std::optional<Floor> f = ReadFloor(floor);
    if (!f)
        return GS::UniString();
    GS::UniString text(std::to_string(f->number) + ". ");
    text.Append(f->name);
    return text;
}

double UACPlus::GetLevelToReference(short reference)
{
    if (reference < 0 || reference > 2)
        return 0.0;
    const std::optional<double> level = CurrentLevel();
    if (!level)
        return 0.0;
    if (reference == 0)
        return *level;
    API_RefLevelsPrefs levels;
    if (ACAPI_ProjectSetting_GetPreferences(&levels, APIPrefs_ReferenceLevelsID) != NoError)
        return 0.0;
    return *level - (reference == 1 ? levels.refLevel1 : levels.refLevel2);
}

bool UACPlus::GetAddOnPath(char* out, bool folderOnly, std::size_t outSize)
{
    if (out == nullptr || outSize == 0)
        return false;
    IO::Location location;
    if (ACAPI_GetOwnLocation(&location) != NoError)
        return false;
    if (folderOnly)
        location.DeleteLastLocalName();
    const std::string& path = location.ToPath();
    // A cut path names another file: it is refused, not shortened.
    if (path.size() >= outSize)
        return false;
    std::memcpy(out, path.c_str(), path.size() + 1);
    return true;
}
