#include "fuzz/gamesetup_checks.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// libFuzzer entry: any bytes may arrive as a game set-up on the command line,
// so every input must end in a clean Dutch refusal or a set-up that the game
// can start from.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string failure = gamesetup_checks::CheckGameSetupParse(input);
    if (!failure.empty()) {
        std::fprintf(stderr, "game set-up check failed: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
