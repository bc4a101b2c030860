// make-model ELEMENTS OUT.json: writes a generated model (see ModelGenerator.hpp).
#include "ModelGenerator.hpp"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-model ELEMENTS OUT.json\n");
        return 2;
    }
    const long long count = std::atoll(argv[1]);
    if (count < 1 || !ReportBench::WriteModel(argv[2], static_cast<std::size_t>(count))) {
        std::fprintf(stderr, "make-model: %s: could not write a model of %s elements\n", argv[2], argv[1]);
        return 1;
    }
    return 0;
}
