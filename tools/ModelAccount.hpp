// The command's account of the model: what the add-on's calculation reads as 0 or passes
// over, each kind named once with the materials, categories or definitions and the texts
// concerned. The add-on's figures stay as they are; the account only tells the user why they
// are what they are, so that a typing slip does not go unnoticed.
#pragma once

#include "ProjectModel.hpp"

#include <string>
#include <utility>
#include <vector>

namespace Zelvana::Cli::ModelAccount {

// One thing to tell: a warning (the figures leave something out the user likely meant to
// count) or information (something counts nothing, as may well be meant).
struct Notice {
    Notice(bool information, std::string text, std::string projectKey = std::string())
        : information(information), text(std::move(text)), projectKey(std::move(projectKey))
    {}
    bool information = false;
    std::string text;
    // The project value it is about, whose definitions energy results may set anew before the
    // add-on counts; empty for the model's elements and materials.
    std::string projectKey;
};

// What the model gives the calculation that it reads as 0 or passes over, as the add-on
// reads the project before it starts: definitions marked with a key it does not know,
// building materials of the counted layers without a GWP value, GWP entries that do not
// split or whose number does not convert, phases of PHASES that no GWP text holds and the
// other way round, materials counted by mass without a density, and counted windows and
// doors without a GWP value.
std::vector<Notice> OfModel(const Host::Project& project);

// The building materials of the counted layers whose GWP factor, the values of their counted
// phases added up as the add-on adds them, is past what a number holds, named as the lists of
// OfModel name them; empty when none is. Each of their layers is too large to count, and so is
// the building components row.
std::string MaterialsTooLargeToCount(const Host::Project& project);

// Which categories the add-on's alert of a service life below 1 is for, with the service-life
// text that makes it so and what their rows count; empty when none is. (The alert names none.)
std::string ServiceLivesBelowOneYear(const Host::Project& project);

}  // namespace Zelvana::Cli::ModelAccount
