// Times MainPalette::UpdateGWPValues (and the row refresh after it) on generated models of
// growing size, each element with three skins, and writes such models as model files.
//
//   calculation-bench                  10,000 and 100,000 elements
//   calculation-bench N...             the given sizes
//   calculation-bench --write FILE N   writes a model of N elements to FILE and stops
#include "LCAModelBuilder.hpp"

#include "ModelFile.hpp"
#include "ProjectDriver.hpp"
#include "Zelvana.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A model of `elements` elements: walls, slabs, columns and beams with three skins each, and
// one window or door in twenty; 24 building materials over the three units, 6 layers.
Host::Project LargeModel(int elements)
{
    LCAModel::Builder b;
    for (int layer = 0; layer < 5; ++layer)
        b.AddLayer("Layer " + std::to_string(layer + 2));
    const char* units[] = {"m3", "m2", "kg"};
    const int materials = 24;
    for (int m = 0; m < materials; ++m) {
        const std::string phases = "A1-A3=" + std::to_string(10 + m) + ";C3=1,5;C4=" + std::to_string(m % 4);
        b.AddMaterial("Material " + std::to_string(m + 1), 400.0 + 100.0 * m, phases, units[m % 3],
                      m % 5 == 0 ? std::optional<int>() : std::optional<int>(20 + 10 * (m % 7)));
    }
    const int types[] = {Host::WallElement, Host::SlabElement, Host::ColumnElement, Host::BeamElement};
    unsigned seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int i = 0; i < elements; ++i) {
        const int layer = 1 + static_cast<int>(next() % 6);
        if (i % 20 == 19) {
            b.AddElement(i % 40 == 39 ? Host::DoorElement : Host::WindowElement, layer, {},
                         {100.0 + next() % 400, std::nullopt, 100.0});
            continue;
        }
        std::vector<LCAModel::Skin> skins;
        for (int s = 0; s < 3; ++s)
            skins.push_back(
                {1 + static_cast<int>(next() % materials), 0.01 * (1 + next() % 500), 0.1 * (1 + next() % 300)});
        LCAModel::ElementValues values;
        if (i % 7 == 0)
            values.percentage = 50.0;
        if (i % 50 == 0)
            values.include = false;
        b.AddElement(types[i % 4], layer, skins, values);
    }
    return b.project;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Returns the best time per element in microseconds.
double Run(int elements)
{
    Host::ProjectDriver::OpenProject(LargeModel(elements));
    addOn = new Zelvana;
    addOn->projectData.serviceLife = 50;
    addOn->projectData.SetFloorSettingsValue(ReferenceFloorArea, false, 1000.0 + elements);
    addOn->projectData.StoreToACProperties();

    // The best of five runs; a run over five seconds is not repeated, so the benchmark ends
    // in reasonable time on a slow host.
    double best = 1e9;
    double refresh = 1e9;
    for (int r = 0; r < 5 && (r == 0 || best < 5.0); ++r) {
        auto start = std::chrono::steady_clock::now();
        addOn->palette.UpdateGWPValues();
        best = std::min(best, Seconds(start));
        start = std::chrono::steady_clock::now();
        addOn->palette.RefreshElementList(false);
        refresh = std::min(refresh, Seconds(start));
    }
    std::printf("%8d elements  %9.1f ms  %7.3f us/element  rows %.3f ms  components %.1f kg CO2e, %u layers\n",
                elements, best * 1000.0, best * 1e6 / elements, refresh * 1000.0, addOn->palette.componentsSum,
                static_cast<unsigned>(addOn->layerMaterialGWP.GetSize()));
    std::fflush(stdout);
    delete addOn;
    addOn = nullptr;
    return best * 1e6 / elements;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::string(argv[1]) == "--write") {
        if (argc != 4 || std::atoi(argv[3]) < 0) {
            std::fprintf(stderr, "usage: calculation-bench --write FILE ELEMENTS\n");
            return 2;
        }
        try {
            Host::ModelFile::Save(LargeModel(std::atoi(argv[3])), argv[2]);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "calculation-bench: %s\n", e.what());
            return 1;
        }
        return 0;
    }
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {10000, 100000};
    double first = 0.0;
    for (int n : sizes) {
        if (n <= 0)
            continue;
        const double perElement = Run(n);
        if (first == 0.0)
            first = perElement;
        else
            std::printf("%8d elements  %.2f x the time per element of the first size (1.00: linear)\n", n,
                        perElement / first);
    }
    return 0;
}
