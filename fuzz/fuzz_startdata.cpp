#include "fuzz/startdata_checks.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// libFuzzer entry: any bytes may arrive as a start-data file, so every input
// must end in a well-formed refusal or a value that stays within the limits
// and survives being saved and read again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string failure = startdata_checks::CheckStartDataRead(input);
    if (!failure.empty()) {
        std::fprintf(stderr, "start-data check failed: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
