// The add-on's main object on the example house (which carries both report library parts and a
// result report object placed on a locked layer of a worksheet), with the user's ways into the
// palette, the material CO2 report and the model.
#pragma once

#include "AddOnTestSupport.hpp"

#include <algorithm>
#include <string>
#include <vector>

class PlacingTest : public AddOnFixture {
protected:
    static constexpr short ReportLayout = 32409;
    static constexpr short PlaceButton = 18;
    static constexpr short UpdateButton = 10;
    static constexpr int ResultPart = 3;
    static constexpr int MaterialPart = 4;
    static constexpr int ChairPart = 5;

    void SetUp() override
    {
        AddOnFixture::SetUp();
        StartOnFile(std::string(ZELVANA_SOURCE_DIR) + "/examples/lca-house.json");
    }

    static Host::Project& Model() { return Host::ProjectDriver::Model(); }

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
};
