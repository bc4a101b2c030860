// libFuzzer harness of the energy-result reader: any text converts or is refused with one of
// the documented codes, and what converts writes back to JSON that converts again.
#include "JSON/ObjectStateJSON.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    GS::ObjectState read;
    const GSErrCode err = JSON::ConvertToObjectState(text, size, read);
    if (err == JSON::ErrParse || err == JSON::ErrNotObject || err == JSON::ErrTooDeep)
        return 0;
    if (err != NoError) {
        std::fprintf(stderr, "result-fuzz: unexpected code %d\n", static_cast<int>(err));
        std::abort();
    }
    const std::string written = JSON::CreateFromObjectState(read, false).ToUtf8();
    GS::ObjectState again;
    if (JSON::ConvertToObjectState(written.data(), written.size(), again) != NoError) {
        std::fprintf(stderr, "result-fuzz: what was read does not read back: %s\n", written.c_str());
        std::abort();
    }
    return 0;
}
