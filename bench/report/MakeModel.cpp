// make-model ELEMENTS OUT.json [DEFINITIONS [VALUES [DESCRIPTION_LENGTH]]]: writes a generated
// model (see ModelGenerator.hpp), with as many office property definitions, values of them on
// each element and characters in their descriptions as given (none, none, short).
#include "ModelGenerator.hpp"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 6) {
        std::fprintf(stderr, "usage: make-model ELEMENTS OUT.json [DEFINITIONS [VALUES [DESCRIPTION_LENGTH]]]\n");
        return 2;
    }
    const long long count = std::atoll(argv[1]);
    long long load[3] = {0, 0, 0};
    for (int i = 3; i < argc; ++i)
        load[i - 3] = std::atoll(argv[i]);
    if (load[0] < 0 || load[1] < 0 || load[2] < 0) {
        std::fprintf(stderr, "make-model: counts are 0 or more\n");
        return 2;
    }
    const ReportBench::PropertyLoad properties{static_cast<std::size_t>(load[0]), static_cast<std::size_t>(load[1]),
                                               static_cast<std::size_t>(load[2])};
    if (count < 1 || !ReportBench::WriteModel(argv[2], static_cast<std::size_t>(count),
                                              ReportBench::KeyOrder::ElementsLast, properties)) {
        std::fprintf(stderr, "make-model: %s: could not write a model of %s elements\n", argv[2], argv[1]);
        return 1;
    }
    return 0;
}
