// A test fixture that runs the add-on's main object directly on a project of the stand-in
// host, without loading the module: the test plays the host.
#pragma once

#include "DialogDriverTest.hpp"
#include "ProjectDriver.hpp"
#include "Zelvana.hpp"

#include <gtest/gtest.h>

#include <functional>

class AddOnTest : public DialogDriverTest {
protected:
    using Settings = std::function<void(LCAProjectData&)>;

    // Opens `project`, creates the main object and, when given, stores the settings into the
    // project, so that the calculation finds them there as it would in a user's project.
    void Start(const Host::Project& project, const Settings& settings = nullptr)
    {
        Stop();
        Host::ProjectDriver::OpenProject(project);
        addOn = new Zelvana;
        if (settings) {
            settings(addOn->projectData);
            ASSERT_EQ(addOn->projectData.StoreToACProperties(), NoError);
        }
    }

    void Stop()
    {
        delete addOn;
        addOn = nullptr;
    }

    void TearDown() override
    {
        Stop();
        DialogDriverTest::TearDown();
    }
};
