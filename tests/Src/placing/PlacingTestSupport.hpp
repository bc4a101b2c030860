// The add-on's main object on the example house (which carries both report library parts and a
// result report object placed on a locked layer of a worksheet), with the user's ways into the
// palette, the material CO2 report and the model.
#pragma once

#include "DialogDriverTest.hpp"
#include "ProjectDriver.hpp"
#include "Zelvana.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

class PlacingTest : public DialogDriverTest {
protected:
    static constexpr short PaletteLayout = 32406;
    static constexpr short ReportLayout = 32409;
    static constexpr short PlaceButton = 18;
    static constexpr short UpdateButton = 10;
    static constexpr int ResultPart = 3;
    static constexpr int MaterialPart = 4;
    static constexpr int ChairPart = 5;

    void SetUp() override
    {
        DialogDriverTest::SetUp();
        Host::ProjectDriver::OpenFile(std::string(ZELVANA_SOURCE_DIR) + "/examples/lca-house.json");
        Start();
    }

    void TearDown() override
    {
        Stop();
        DialogDriverTest::TearDown();
    }

    // A main object for the open project, as the host makes it when the add-on loads.
    void Start()
    {
        Stop();
        zelvana = std::make_unique<Zelvana>();
        addOn = zelvana.get();
        ACAPI_MenuItem_RegisterMenu(Zelvana::PaletteMenu, 32510, MenuCode_UserDef, 0);
        addOn->ProjectEvent(APINotify_Open, 0);
    }

    void Stop()
    {
        zelvana.reset();
        addOn = nullptr;
    }

    static Host::Project& Model() { return Host::ProjectDriver::Model(); }

    static void Menu(short menu)
    {
        API_MenuParams params;
        params.menuItemRef.menuResID = menu;
        params.menuItemRef.itemIndex = 1;
        addOn->MenuHandler(&params);
    }

    static short OpenPalette()
    {
        Menu(Zelvana::PaletteMenu);
        return DialogDriver::FindDialog(PaletteLayout);
    }

    // The objects of a library part, in model order.
    static std::vector<Host::Element*> ObjectsOf(int libraryPart)
    {
        std::vector<Host::Element*> out;
        for (Host::Element& e : Model().elements)
            if (e.type == Host::ObjectElement && e.libraryPart == libraryPart)
                out.push_back(&e);
        return out;
    }

    static const Host::Parameter* Param(const Host::Element& e, const std::string& name)
    {
        auto it = std::find_if(e.extra->parameters.begin(), e.extra->parameters.end(),
                               [&](const Host::Parameter& p) { return p.name == name; });
        return it == e.extra->parameters.end() ? nullptr : &*it;
    }

    static Host::Parameter* Param(Host::Element& e, const std::string& name)
    {
        auto it = std::find_if(e.extra->parameters.begin(), e.extra->parameters.end(),
                               [&](const Host::Parameter& p) { return p.name == name; });
        return it == e.extra->parameters.end() ? nullptr : &*it;
    }

    template <typename Array>
    static std::vector<std::string> Texts(const Array& values)
    {
        std::vector<std::string> out;
        for (UIndex i = 0; i < values.GetSize(); ++i)
            out.push_back(values[i].ToCStr().Get());
        return out;
    }

    template <typename Array>
    static std::vector<double> Numbers(const Array& values)
    {
        std::vector<double> out;
        for (UIndex i = 0; i < values.GetSize(); ++i)
            out.push_back(values[i]);
        return out;
    }

    static size_t UndoCount() { return Host::ProjectDriver::UndoSteps().size(); }
    static std::string LastUndo() { return Host::ProjectDriver::UndoSteps().back(); }

    std::unique_ptr<Zelvana> zelvana;
};
