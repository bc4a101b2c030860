// libFuzzer harness of the model loader: any text either loads or is refused with a
// ModelFileError naming the file; nothing else may escape, and what loads saves to a file that
// loads back into the same project.
#include "ModelFile.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Host::Project project;
    try {
        project = Host::ModelFile::Parse(text, "fuzz.json");
    } catch (const Host::ModelFileError& e) {
        if (e.File() != "fuzz.json" || e.Where().empty() || e.Problem().empty()) {
            std::fprintf(stderr, "model-fuzz: a refusal without its parts: %s\n", e.what());
            std::abort();
        }
        return 0;
    }
    const std::string saved = Host::ModelFile::Serialize(project);
    try {
        if (Host::ModelFile::Parse(saved, "saved.json") != project) {
            std::fprintf(stderr, "model-fuzz: the saved model loads into another project\n");
            std::abort();
        }
    } catch (const Host::ModelFileError& e) {
        std::fprintf(stderr, "model-fuzz: the saved model is refused: %s\n", e.what());
        std::abort();
    }
    return 0;
}
