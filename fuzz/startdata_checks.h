#pragma once

#include "base/startdata.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What must hold for every input of ReadStartData, shared by the fuzzer and
// the corpus replay test. Each check returns an empty string when it holds,
// otherwise what is wrong, so that the fuzzer can print it before it aborts
// and the test can show it in its failure.

namespace startdata_checks {

inline constexpr std::string_view SizeMessage = "Het bestand is groter dan 1 MB.";

inline std::string Describe(const StartData& d) {
    std::string text = "N=" + std::to_string(d.N) + " start=(" + std::to_string(d.InitX) + "," +
                       std::to_string(d.InitY) + ") direction=" + std::to_string(d.InitO) +
                       " columns:";
    for (const auto& column : d.Board) {
        text += ' ';
        for (int32_t v : column) {
            text += (v >= 0 && v <= 9) ? static_cast<char>('0' + v) : '?';
        }
    }
    return text;
}

// A refusal is the size message exactly when the input is beyond the limit;
// otherwise it is "Regel K: " and a text, where K is a line of the input or
// the first line after its end (the one found missing).
inline std::string CheckRefusal(std::string_view input, const std::string& message) {
    if (input.size() > MaxStartDataBytes) {
        return message == SizeMessage ? std::string()
                                      : "an input beyond the limit was refused with: " + message;
    }
    if (message == SizeMessage) {
        return "the size message for an input of " + std::to_string(input.size()) + " bytes";
    }
    constexpr std::string_view prefix = "Regel ";
    if (message.compare(0, prefix.size(), prefix) != 0) {
        return "a refusal that does not start with \"Regel \": " + message;
    }
    const std::size_t digits = prefix.size();
    std::size_t end = digits;
    while (end < message.size() && message[end] >= '0' && message[end] <= '9') {
        ++end;
    }
    // An input within the limit has at most a few million lines.
    if (end == digits || end - digits > 8 || message[digits] == '0') {
        return "a refusal without a line number: " + message;
    }
    if (message.compare(end, 2, ": ") != 0 || message.size() == end + 2) {
        return "a refusal without \": \" and a text after the line number: " + message;
    }
    const std::size_t lineNo = std::stoul(message.substr(digits, end - digits));
    const std::size_t lineCount = SplitLines(input).size();
    if (lineNo > lineCount + 1) {
        return "a refusal names line " + std::to_string(lineNo) + " of an input with " +
               std::to_string(lineCount) + " lines: " + message;
    }
    return {};
}

// The limits the rest of the program relies on: the board side, a start cell
// inside the arrays, a direction code, cell values the painter can colour, and
// nothing outside the board.
inline std::string CheckLimits(const StartData& d) {
    const auto within = [](int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; };
    if (!within(d.N, 4, LargeSize)) {
        return "side out of range: " + Describe(d);
    }
    if (!within(d.InitX, 0, LargeSize + 1) || !within(d.InitY, 0, LargeSize + 1)) {
        return "start cell out of range: " + Describe(d);
    }
    if (!within(d.InitO, 1, 5)) {
        return "direction out of range: " + Describe(d);
    }
    for (int32_t x = 0; x <= LargeSize + 1; ++x) {
        for (int32_t y = 0; y <= LargeSize + 1; ++y) {
            const int32_t v = d.Board[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
            const bool inside = within(x, 1, d.N) && within(y, 1, d.N);
            if (inside ? !within(v, 0, 4) : v != 0) {
                return "cell (" + std::to_string(x) + "," + std::to_string(y) + ") holds " +
                       std::to_string(v) + ": " + Describe(d);
            }
        }
    }
    return {};
}

// What the save writes for an accepted value must read back as that value.
inline std::string CheckRoundTrip(const StartData& d) {
    const std::string text =
        StartDataFileText(StartDataLines(d.N, d.Board, d.InitX, d.InitY, d.InitO, 0));
    const StartDataReadResult again = ReadStartData(text);
    if (!again.ok) {
        return "the written file is refused (" + again.message + "): " + Describe(d);
    }
    if (!(again.data == d)) {
        return "the written file reads back as " + Describe(again.data) + " instead of " +
               Describe(d);
    }
    return {};
}

// Every check that applies to one input.
inline std::string CheckStartDataRead(std::string_view input) {
    const StartDataReadResult r = ReadStartData(input);
    if (!r.ok) {
        return CheckRefusal(input, r.message);
    }
    if (input.size() > MaxStartDataBytes) {
        return "an input beyond the limit was accepted";
    }
    if (std::string failure = CheckLimits(r.data); !failure.empty()) {
        return failure;
    }
    return CheckRoundTrip(r.data);
}

} // namespace startdata_checks
