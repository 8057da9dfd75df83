#pragma once

#include <cstddef>
#include <string_view>

// Reading UTF-8 that comes from outside (file names, typed set-ups), where
// any byte may be wrong.

inline constexpr char32_t InvalidUtf8 = 0xFFFFFFFF;

// Decodes one UTF-8 sequence at text[i] and moves i past it; an invalid,
// overlong or truncated sequence gives InvalidUtf8 and moves one byte.
inline char32_t DecodeUtf8(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    // Lead byte: the sequence's length, its payload bits and the smallest
    // value that needs that length.
    std::size_t length = 4;
    char32_t c = b0 & 0x07;
    char32_t smallest = 0x10000;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        c = b0 & 0x1F;
        smallest = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        c = b0 & 0x0F;
        smallest = 0x800;
    } else if ((b0 & 0xF8) != 0xF0) {
        ++i;
        return InvalidUtf8;
    }
    if (i + length > text.size()) {
        ++i;
        return InvalidUtf8;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return InvalidUtf8;
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    if (c < smallest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return InvalidUtf8;
    }
    i += length;
    return c;
}
