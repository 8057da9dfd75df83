#include "game/gamesetup.h"

#include "base/utf8.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

constexpr const char* Example = "gggggggggggggggg 1,4,1 2,3,2";

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::vector<std::string_view> SplitAtBlanks(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && !IsBlank(text[i]))
            ++i;
        if (i > start)
            parts.push_back(text.substr(start, i - start));
    }
    return parts;
}

// The length of the UTF-8 character at the front of `text`, or 0 when the
// bytes there are no valid UTF-8 (then the first byte stands on its own).
std::size_t CharacterLength(std::string_view text) {
    std::size_t length = 0;
    return DecodeUtf8(text, length) == InvalidUtf8 ? 0 : length;
}

// The text split into characters as the user typed them: UTF-8 sequences,
// and every byte that is no valid UTF-8 on its own.
std::vector<std::string_view> Characters(std::string_view text) {
    std::vector<std::string_view> characters;
    while (!text.empty()) {
        const std::size_t length = std::max<std::size_t>(CharacterLength(text), 1);
        characters.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return characters;
}

// Whether a character can be shown as typed: valid UTF-8 and no control
// character (C0, DEL or C1).
bool IsShowable(std::string_view character) {
    const auto b0 = static_cast<unsigned char>(character[0]);
    if (character.size() == 1)
        return b0 >= 0x20 && b0 < 0x7F;
    if (CharacterLength(character) != character.size())
        return false;
    return !(b0 == 0xC2 && static_cast<unsigned char>(character[1]) < 0xA0);
}

// A character as the message shows it: itself when it can be shown, else the
// code of its first byte.
std::string Shown(std::string_view character) {
    if (IsShowable(character))
        return "'" + std::string(character) + "'";
    char code[16];
    std::snprintf(code, sizeof code, "de code %u", static_cast<unsigned char>(character[0]));
    return code;
}

// Text from the input as the message shows it: at most 20 characters as typed,
// a "?" for each that cannot be shown.
std::string AsTyped(std::string_view part) {
    const std::vector<std::string_view> characters = Characters(part);
    std::string q;
    for (std::size_t i = 0; i < characters.size() && i < 20; ++i)
        q += IsShowable(characters[i]) ? std::string(characters[i]) : std::string("?");
    if (characters.size() > 20)
        q += "...";
    return q;
}

std::string Quoted(std::string_view part) {
    return "'" + AsTyped(part) + "'";
}

// A whole number with an optional sign; numbers of more than 6 digits come
// back as 1000000 so that they count as off the board.
bool ReadNumber(std::string_view s, long& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    if (i == s.size())
        return false;
    long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        if (v < 1000000)
            v = v * 10 + (s[i] - '0');
    }
    value = negative ? -std::min(v, 1000000L) : std::min(v, 1000000L);
    return true;
}

struct Car {
    long x = 0;
    long y = 0;
    long o = 0;
    // The three numbers as typed, for the messages.
    std::string_view typed[3];
};

// Reads one car; on failure the message names the car and what is wrong.
bool ReadCar(std::string_view part, const std::string& name, Car& car, std::string& message) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= part.size(); ++i) {
        if (i == part.size() || part[i] == ',') {
            fields.push_back(part.substr(start, i - start));
            start = i + 1;
        }
    }
    long v[3] = {0, 0, 0};
    bool numbers = fields.size() == 3;
    for (std::size_t i = 0; numbers && i < 3; ++i)
        numbers = ReadNumber(fields[i], v[i]);
    if (!numbers) {
        message = "De " + name + " auto moet geschreven worden als kolom,rij,richting (drie " +
                  "getallen met komma's ertussen, zoals 1,4,1), niet als " + Quoted(part) + ".";
        return false;
    }
    car = {v[0], v[1], v[2], {fields[0], fields[1], fields[2]}};
    if (car.x < 1 || car.x > 4) {
        message = "De " + name + " auto staat buiten het bord: kolom " + AsTyped(car.typed[0]) +
                  " (het bord heeft de kolommen 1 tot en met 4).";
        return false;
    }
    if (car.y < 1 || car.y > 4) {
        message = "De " + name + " auto staat buiten het bord: rij " + AsTyped(car.typed[1]) +
                  " (het bord heeft de rijen 1 tot en met 4).";
        return false;
    }
    if (car.o < 1 || car.o > 4) {
        message = "De richting van de " + name + " auto is " + AsTyped(car.typed[2]) +
                  "; die moet 1 (links), 2 (omhoog), 3 (rechts) of 4 (omlaag) zijn.";
        return false;
    }
    return true;
}

GameSetupResult Refuse(std::string message) {
    GameSetupResult r;
    r.message = std::move(message);
    return r;
}

} // namespace

GameSetupResult ParseGameSetup(std::string_view text) {
    const std::vector<std::string_view> parts = SplitAtBlanks(text);
    if (parts.empty())
        return Refuse(std::string("De opstelling is leeg; geef bijvoorbeeld \"") + Example + "\".");
    const std::string_view colours = parts[0];
    const std::vector<std::string_view> characters = Characters(colours);
    if (characters.size() != 16)
        return Refuse(
            "De kleuren van de opstelling moeten 16 letters g (groen) of b (blauw) zijn, " +
            std::string("maar het zijn er ") + std::to_string(characters.size()) + ".");
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const std::string_view c = characters[i];
        if (c != "g" && c != "b" && c != "G" && c != "B")
            return Refuse("Teken " + std::to_string(i + 1) + " van de kleuren is " + Shown(c) +
                          "; alleen g (groen) en b (blauw) mogen.");
    }
    if (parts.size() != 3)
        return Refuse(
            "De opstelling moet uit drie delen bestaan, gescheiden door een spatie: de " +
            std::string("kleuren, de rode auto en de gele auto (zoals \"") + Example +
            "\"), maar er " +
            (parts.size() == 1 ? "is 1 deel" : "zijn " + std::to_string(parts.size()) + " delen") +
            ".");
    Car red;
    Car yellow;
    std::string message;
    if (!ReadCar(parts[1], "rode", red, message) || !ReadCar(parts[2], "gele", yellow, message))
        return Refuse(message);
    if (red.x == yellow.x && red.y == yellow.y)
        return Refuse("De rode en de gele auto staan allebei op kolom " + std::to_string(red.x) +
                      ", rij " + std::to_string(red.y) +
                      "; ze moeten op verschillende velden staan.");
    GameSetupResult r;
    r.ok = true;
    for (int32_t y = 1; y <= 4; ++y)
        for (int32_t x = 1; x <= 4; ++x) {
            const char c = colours[static_cast<std::size_t>((y - 1) * 4 + (x - 1))];
            r.setup.Pixel4Array(x, y) = (c == 'b' || c == 'B') ? 1 : 0;
        }
    r.setup.AutoAX = static_cast<int32_t>(red.x);
    r.setup.AutoAY = static_cast<int32_t>(red.y);
    r.setup.AutoAO = static_cast<int32_t>(red.o);
    r.setup.AutoBX = static_cast<int32_t>(yellow.x);
    r.setup.AutoBY = static_cast<int32_t>(yellow.y);
    r.setup.AutoBO = static_cast<int32_t>(yellow.o);
    return r;
}

std::string GameSetupText(const TRAutoGame& g) {
    std::string s;
    for (int32_t y = 1; y <= 4; ++y)
        for (int32_t x = 1; x <= 4; ++x)
            s += g.Pixel4Array(x, y) == 0 ? 'g' : 'b';
    auto car = [](int32_t x, int32_t y, int32_t o) {
        return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(o);
    };
    return s + " " + car(g.AutoAX, g.AutoAY, g.AutoAO) + " " + car(g.AutoBX, g.AutoBY, g.AutoBO);
}

TRAutoGame MakeRandomSetup(std::mt19937& random) {
    TRAutoGame g;
    for (int x = 1; x <= 4; ++x)
        for (int y = 1; y <= 4; ++y)
            g.Pixel4Array(x, y) = static_cast<int32_t>(random() % 2);
    const int a = static_cast<int>(random() % 16);
    int b = static_cast<int>(random() % 15);
    if (b >= a)
        ++b;
    g.AutoAX = a % 4 + 1;
    g.AutoAY = a / 4 + 1;
    g.AutoAO = static_cast<int32_t>(random() % 4 + 1);
    g.AutoBX = b % 4 + 1;
    g.AutoBY = b / 4 + 1;
    g.AutoBO = static_cast<int32_t>(random() % 4 + 1);
    return g;
}
