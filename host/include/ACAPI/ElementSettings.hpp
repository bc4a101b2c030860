// Settings records that several element types share: pens, the link to the tool's settings and
// on which stories an element shows.
#pragma once

// A pen and the pen whose colour overrides it (0: none).
struct API_ExtendedPenType {
    short penIndex = 1;
    short colorOverridePenIndex = 0;
    friend bool operator==(const API_ExtendedPenType&, const API_ExtendedPenType&) = default;
};

// Whether an element follows the settings of its tool's favourite `settingsIndex`.
struct API_LinkToSettings {
    short settingsIndex = 0;
    bool linked = false;
    friend bool operator==(const API_LinkToSettings&, const API_LinkToSettings&) = default;
};

// The stories an element shows on besides its own: every story above or below, or a number of
// them.
struct API_StoryVisibility {
    bool showOnHome = true;
    bool showAllAbove = false;
    bool showAllBelow = false;
    short showRelAbove = 0;
    short showRelBelow = 0;
    friend bool operator==(const API_StoryVisibility&, const API_StoryVisibility&) = default;
};
