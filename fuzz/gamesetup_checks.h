#pragma once

#include "game/gamesearch.h"
#include "game/gamesetup.h"

#include <string>
#include <string_view>

// What must hold for every input of ParseGameSetup, shared by the fuzzer and
// the corpus replay test: empty when it holds, otherwise what is wrong.

namespace gamesetup_checks {

// What makes the text unfit for a terminal: a byte that is no valid UTF-8 or a
// control character (C0, DEL, C1); empty when there is none.
inline std::string Utf8Fault(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        if (b0 < 0x80) {
            if (b0 < 0x20 || b0 == 0x7F)
                return "the control byte " + std::to_string(b0);
            ++i;
            continue;
        }
        const std::size_t length = (b0 & 0xE0) == 0xC0   ? 2
                                   : (b0 & 0xF0) == 0xE0 ? 3
                                   : (b0 & 0xF8) == 0xF0 ? 4
                                                         : 0;
        if (length == 0 || i + length > text.size())
            return "the stray byte " + std::to_string(b0);
        char32_t c = b0 & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80)
                return "a broken sequence at byte " + std::to_string(i);
            c = (c << 6) | (b & 0x3F);
        }
        const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (c < smallest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return "an invalid sequence at byte " + std::to_string(i);
        if (c >= 0x80 && c < 0xA0)
            return "the control character " + std::to_string(c);
        i += length;
    }
    return {};
}

inline std::string CheckGameSetupParse(std::string_view input) {
    const GameSetupResult r = ParseGameSetup(input);
    if (!r.ok) {
        if (r.message.empty())
            return "a refusal without a message";
        if (r.message.size() > 400)
            return "a refusal message of " + std::to_string(r.message.size()) + " bytes";
        // Valid UTF-8 without control characters: every terminal shows it.
        if (const std::string fault = Utf8Fault(r.message); !fault.empty())
            return "a refusal message with " + fault + ": " + r.message;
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
