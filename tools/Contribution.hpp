// The CONTRIBUTION project value as the add-on restores it: for the inventory, the installations
// and the building process (any category the add-on knows may be named), a check box
// (`<category>_contribution`), a share of the structure's GWP in % (`<category>`) and the GWP
// counted while the check box is off (`<category>_gwp`). The command reads it to name the
// entries the add-on drops or reads as 0, which change rows without a word from the add-on.
#pragma once

#include "ProjectModel.hpp"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Zelvana::Cli::Contribution {

// The categories the add-on keeps its rows under, in its order, as its texts name them.
inline constexpr const char* Categories[] = {"OperatingEmission", "BuildingComponents", "Doors",          "Windows",
                                             "Inventory",         "Installations",      "BuildingProcess"};
// The categories whose row is a share of the structure's GWP, with a check box.
inline constexpr const char* SharedCategories[] = {"Inventory", "Installations", "BuildingProcess"};

// Whether the add-on files a row under `name`, written exactly so.
bool IsCategory(std::string_view name);

struct Table {
    std::map<std::string, double> shares;  // by category; a category left out has 0 %
    std::map<std::string, bool> checkBoxes;
    std::map<std::string, double> gwps;
};

// The table of a project without a CONTRIBUTION definition: check boxes on, Inventory 5 %,
// Installations 10 %, BuildingProcess 10 %.
Table Defaults();

// The table after the add-on has read `text`, one definition's text, over `table`: the text
// stands for the shares, which it clears, while check boxes and GWP figures it does not name
// keep theirs. An entry of a name that is no category is dropped.
void ReadInto(Table& table, const std::string& text);

// The table the add-on counts with: every CONTRIBUTION definition read in turn over the
// defaults, a definition of another type than a single text as an empty text.
Table Read(const Host::Project& project);

// What of the CONTRIBUTION texts the add-on drops or reads otherwise than written, each kind one
// line, empty when nothing is: entries whose number does not convert, entries that name no
// category (with the one most likely meant), check boxes other than 1 or 0, and categories
// whose check box is on that the last text gives no share, so their row counts 0.
std::vector<std::string> Slips(const Host::Project& project);

}  // namespace Zelvana::Cli::Contribution
