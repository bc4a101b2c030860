// A Teamwork project of three members for the tests of the add-on's windows, and what the
// Teamwork row of its dialogs shows for each holder of the set the dialog edits.
#pragma once

#include "ProjectDriver.hpp"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace zelvana_test {

// The members: the current user, one with a full name, and one known by the login name alone.
constexpr int TeamworkMe = 1, TeamworkAnna = 2, TeamworkBen = 3;

// Makes the open project a Teamwork project of the three, online, with each named lockable set
// held by the member given (0: nobody).
inline void MakeTeamworkProject(std::initializer_list<std::pair<const char*, int>> holders)
{
    Host::Project& project = Host::ProjectDriver::Model();
    project.teamwork.enabled = true;
    project.teamwork.online = true;
    project.teamwork.members = {
        {TeamworkMe, "me", "Mia Meier"}, {TeamworkAnna, "anna", "Anna Berg"}, {TeamworkBen, "ben", ""}};
    project.info.userId = TeamworkMe;
    project.AddMissingEssentials();
    for (const auto& [set, holder] : holders)
        project.FindLockableSet(set)->owner = holder;
}

struct TeamworkRowCase {
    int holder;
    short icon;
    std::string text, button;
    bool ok;  // whether the dialog's OK is enabled
};

// Every state of the row: free, held by the user, held by another member with and without a
// full name.
inline const std::vector<TeamworkRowCase>& TeamworkRowCases()
{
    static const std::vector<TeamworkRowCase> cases = {
        {0, 32691, "Free for reservation", "Reserve", false},
        {TeamworkMe, 32692, "Editable", "Release", true},
        {TeamworkAnna, 32690, "Reserved by \nAnna Berg", "Request", false},
        {TeamworkBen, 32690, "Reserved by \nben", "Request", false},  // no full name: the login name
    };
    return cases;
}

}  // namespace zelvana_test
