// The model as the add-on's GWP calculation reads it: which elements it counts, which building
// materials their layers bring in, and what it takes from each. The command cannot call the
// add-on, so it reads the loaded project by the same rules, to name what the calculation
// reads as 0 or passes over.
//
// The add-on lists the floor plan's elements shown in 3D, whatever their kind, and leaves out
// those whose INCLUDE is false; windows and doors count their own GWP, every other element the
// layers the host gives for its structure: neither the GWP of another kind nor the layers of a
// window count, and a kind the host gives no layers for (an opening, a hotspot) counts none of
// what the model holds for it. A value counts only where its definition is available to the
// owner's classification; the owner's own value, else the definition's default. Of several
// definitions marked with one key, the add-on reads each available one in the host's order: a
// later value replaces an earlier one, but for the GWP texts of a material, which add up.
#pragma once

#include "ProjectModel.hpp"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace Zelvana::Cli {

class ModelReading {
public:
    // One definition of a key as one owner has it: available to the owner, with the owner's own
    // value or, without one, the definition's default.
    struct Read {
        const Host::PropertyDefinition* definition = nullptr;
        const Host::PropertyValue* value = nullptr;
        bool own = false;
    };
    // A building material of the counted layers, as the calculation reads it.
    struct Material {
        int index = 0;
        const Host::Attribute* attribute = nullptr;  // null: no building material of that index
        std::vector<std::string> gwpTexts;           // each GWP/UNIT text it has, in the order read
        std::string unit;                            // "m3" when none is read
        double density = 0.0;
    };
    // An element of the floor plan shown in 3D, which the add-on lists.
    struct Listed {
        std::size_t position = 0;  // in the model's elements
        const Host::Element* element = nullptr;
        bool included = true;  // not left out by INCLUDE
        // Counted and counting something: a window or door, or an element the host gives layers for.
        bool counts = false;
    };
    // A counted window or door whose GWP the add-on reads nothing for.
    struct UnvaluedOpening {
        std::size_t position = 0;  // in the model's elements
        const Host::Element* element = nullptr;
        std::string why;
    };
    // An element the add-on leaves out, or counts at 0 %, through a definition's default rather
    // than a value of its own.
    struct ByDefault {
        std::size_t position = 0;
        const Host::Element* element = nullptr;
        const Host::PropertyDefinition* definition = nullptr;
    };

    explicit ModelReading(const Host::Project& project);

    // The materials of the counted elements' layers, in the order the calculation meets them.
    const std::vector<Material>& Materials() const { return materials; }
    // Kept only where a key of elements marks more than one definition, the one account that
    // looks at every element again: a model of a million elements would hold them all for nothing.
    const std::vector<Listed>& Elements() const { return listed; }
    const std::vector<UnvaluedOpening>& UnvaluedOpenings() const { return unvalued; }
    const std::vector<ByDefault>& LeftOutByDefault() const { return leftOutByDefault; }
    const std::vector<ByDefault>& NoShareByDefault() const { return noShareByDefault; }
    // How many counted elements of each type give what their kind is not counted by: a GWP
    // other than 0 on a kind counted by its layers, layers on a window or door.
    const std::map<int, std::size_t>& GwpPassedOver() const { return gwpPassedOver; }
    const std::map<int, std::size_t>& LayersPassedOver() const { return layersPassedOver; }
    // How many elements of each type, wherever they are, hold layers their kind has none of:
    // the host gives none of them out.
    const std::map<int, std::size_t>& LayersNotGiven() const { return layersNotGiven; }
    // The phases that count: the last PHASES definition's text split, or the defaults.
    const std::vector<std::string>& UsedPhases() const { return phases; }
    // That text as the project holds it; empty when the project has no PHASES definition.
    const std::optional<std::string>& PhasesText() const { return phasesText; }

    // The element types of windows and doors, which count their own GWP.
    static bool IsOpening(int type);
    // Of `definitions`, in order, those available to an owner of `classifications`, each with
    // what the owner has of it.
    static std::vector<Read> ReadsOf(const std::vector<const Host::PropertyDefinition*>& definitions,
                                     const std::vector<Host::Guid>& classifications,
                                     const std::vector<Host::StoredValue>& values);
    // The same into `reads`, whose room is used again: an element after another costs no allocation.
    static void ReadsOf(const std::vector<const Host::PropertyDefinition*>& definitions,
                        const std::vector<Host::Guid>& classifications, const std::vector<Host::StoredValue>& values,
                        std::vector<Read>& reads);
    // The single value of `type` the add-on reads through `read`, or null when it is another.
    static const Host::Variant* Single(const Read& read, int type);
    // The last of `reads` that gives a value of `type`, which the add-on keeps: a later one
    // replaces an earlier one, one of another type is passed over. Null when none gives one.
    static const Read* LastOf(const std::vector<Read>& reads, int type);
    // An element as the messages name it, by its kind and place in the model: "wall /elements/3".
    static std::string ElementWords(std::size_t position, const Host::Element& element);
    // The phases that count in a project without a PHASES definition, as its text would hold them.
    static constexpr const char* DefaultPhasesText = "A1-A3;C3;C4";
    // The GWP factor the add-on reads from a material's GWP texts, in the order it reads them: the
    // values of the entries of the phases that count, each text summed, then the texts' sums, an
    // entry whose number does not convert as 0. Near the largest number the order decides whether
    // a sum runs past it.
    double FactorOf(const std::vector<std::string>& gwpTexts) const;
    // The unit the add-on reads through `read`: the display text of the possible value whose
    // key the value holds; empty when it gives none (and the unit read before stays).
    static std::string UnitOf(const Read& read);

private:
    void ReadPhases(const Host::Project& project);
    // Reads the material of `index` (`attribute` null when the project has none) into the list,
    // through `definitions`, the project's GWP/UNIT and UNITTYPE definitions in order.
    void AddMaterial(const std::vector<const Host::PropertyDefinition*>& definitions, int index,
                     const Host::Attribute* attribute);

    std::vector<Material> materials;
    std::vector<Listed> listed;
    std::vector<UnvaluedOpening> unvalued;
    std::vector<ByDefault> leftOutByDefault, noShareByDefault;
    std::map<int, std::size_t> gwpPassedOver, layersPassedOver, layersNotGiven;
    std::vector<std::string> phases;
    std::unordered_set<std::string> counted;  // the phases, to look up
    std::optional<std::string> phasesText;
};

}  // namespace Zelvana::Cli
