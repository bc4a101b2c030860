// The floors and reference levels of the open project.
#include "Session.hpp"

#include "ACAPI/Errors.hpp"
#include "ACAPI/Stories.hpp"
#include "GS/Memory.hpp"
#include "GS/UniString.hpp"

#include <algorithm>

using namespace Host;

// Hands out one record per story, numbered consecutively from floors.first, in a handle it
// allocates and leaves in storyInfo->data without freeing it here.
GSErrCode ACAPI_ProjectSetting_GetStorySettings(API_StoryInfo* storyInfo)
{
    if (storyInfo == nullptr)
        return APIERR_BADPARS;
    const StorySettings& floors = CurrentProject().storySettings;
    std::vector<Story> stories = floors.stories;
    // A project with no stories is reported as one default story, so lastStory is never below
    // firstStory; ChangeStorySettings counts at least one story for the same reason.
    if (stories.empty())
        stories.push_back(Story{});
    GSHandle handle = BMAllocateHandle(static_cast<GSSize>(stories.size() * sizeof(API_StoryType)), ALLOCATE_CLEAR, 0);
    if (handle == nullptr)
        return APIERR_MEMFULL;
    auto* records = reinterpret_cast<API_StoryType*>(*handle);
    for (std::size_t i = 0; i < stories.size(); ++i) {
        API_StoryType& record = records[i];
        record = API_StoryType{};
        // With first = -1 and three stories, the records get indices -1, 0 and 1, and lastStory
        // below becomes 1.
        record.index = static_cast<short>(floors.first + static_cast<int>(i));
        record.level = stories[i].level;
        const std::u16string name = GS::UniString(stories[i].name).GetUnits();
        // One unit of uName is left out, so the zeroed unit after the name ends it; the handle is
        // allocated cleared and each record is reset too.
        std::size_t length = std::min(name.size(), std::size(record.uName) - 1);
        // A surrogate pair is not cut in two.
        if (length > 0 && length < name.size() && name[length - 1] >= 0xD800 && name[length - 1] <= 0xDBFF)
            --length;
        std::copy(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(length), record.uName);
    }
    storyInfo->firstStory = static_cast<short>(floors.first);
    storyInfo->lastStory = static_cast<short>(floors.first + static_cast<int>(stories.size()) - 1);
    storyInfo->actStory = static_cast<short>(floors.current);
    storyInfo->skipNullFloor = floors.numberFromOne;
    storyInfo->data = reinterpret_cast<API_StoryType**>(handle);
    return NoError;
}

GSErrCode ACAPI_ProjectSetting_GetPreferences(void* prefs, API_PrefsTypeID kind)
{
    if (prefs == nullptr || kind != APIPrefs_ReferenceLevelsID)
        return APIERR_BADPARS;
    const StorySettings& floors = CurrentProject().storySettings;
    auto* levels = static_cast<API_RefLevelsPrefs*>(prefs);
    levels->refLevel1 = floors.referenceLevel1;
    levels->refLevel2 = floors.referenceLevel2;
    return NoError;
}

GSErrCode ACAPI_ProjectSetting_ChangeStorySettings(const API_StoryCmdType* storyCmd)
{
    if (storyCmd == nullptr || storyCmd->action != APIStory_GoTo)
        return APIERR_BADPARS;
    StorySettings& floors = CurrentProject().storySettings;
    // The valid indices are first up to first + count - 1, the same range GetStorySettings
    // reports, so an empty story list still accepts floors.first.
    const int count = std::max<int>(1, static_cast<int>(floors.stories.size()));
    if (storyCmd->index < floors.first || storyCmd->index >= floors.first + count)
        return APIERR_BADINDEX;
    // Only the current story changes, and no undoable command or reservation is checked.
    floors.current = storyCmd->index;
    return NoError;
}
