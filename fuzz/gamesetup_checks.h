#pragma once

#include "game/gamesearch.h"
#include "game/gamesetup.h"

#include <string>
#include <string_view>

// What must hold for every input of ParseGameSetup, shared by the fuzzer and
// the corpus replay test: empty when it holds, otherwise what is wrong.

namespace gamesetup_checks {

inline std::string CheckGameSetupParse(std::string_view input) {
    const GameSetupResult r = ParseGameSetup(input);
    if (!r.ok) {
        if (r.message.empty())
            return "a refusal without a message";
        if (r.message.size() > 400)
            return "a refusal message of " + std::to_string(r.message.size()) + " bytes";
        for (char c : r.message) {
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x20 || u >= 0x7F)
                return "a refusal message with the byte " + std::to_string(u) + ": " + r.message;
        }
        return {};
    }
    // An accepted set-up is a position the game can start from, and written
    // out and read again it stays the same.
    if (!IsSearchablePosition(r.setup))
        return "an accepted set-up the search refuses: " + GameSetupText(r.setup);
    const GameSetupResult again = ParseGameSetup(GameSetupText(r.setup));
    if (!again.ok || !(again.setup == r.setup))
        return "the set-up changes when written and read again: " + GameSetupText(r.setup);
    return {};
}

} // namespace gamesetup_checks
