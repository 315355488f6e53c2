// Key names for scripts and tests.

#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace engine {

namespace {

// The names view string literals, which live as long as the program, so keyName() can return them
// without copying.
struct KeyNameEntry {
    Key key;
    std::string_view name;
};

// Order matters: keyName() returns the first entry for a key, so the aliases "return" and "esc"
// must stay behind "enter" and "escape". Keep the size in step with the list: too small does not
// compile, too large adds entries with an empty name that would match an empty string.
constexpr std::array<KeyNameEntry, 23> NAMED_KEYS{{
    {Key::Backspace, "backspace"},
    {Key::Enter, "enter"},
    {Key::Escape, "escape"},
    {Key::Tab, "tab"},
    {Key::Space, "space"},
    {Key::Delete, "delete"},
    {Key::Left, "left"},
    {Key::Right, "right"},
    {Key::Up, "up"},
    {Key::Down, "down"},
    {Key::Home, "home"},
    {Key::End, "end"},
    {Key::PageUp, "pageup"},
    {Key::PageDown, "pagedown"},
    {Key::LeftShift, "lshift"},
    {Key::RightShift, "rshift"},
    {Key::LeftCtrl, "lctrl"},
    {Key::RightCtrl, "rctrl"},
    {Key::LeftAlt, "lalt"},
    {Key::RightAlt, "ralt"},
    {Key::Unknown, "unknown"},
    {Key::Enter, "return"},
    {Key::Escape, "esc"},
}};

// The position in this table is the offset from Key::A, and the next two tables work the same way
// from Key::Num0 and Key::F1. Each must keep the order of its run of enumerators, without gaps.
constexpr std::array<std::string_view, 26> LETTERS{"a", "b", "c", "d", "e", "f", "g", "h", "i",
                                                   "j", "k", "l", "m", "n", "o", "p", "q", "r",
                                                   "s", "t", "u", "v", "w", "x", "y", "z"};
constexpr std::array<std::string_view, 10> DIGITS{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
constexpr std::array<std::string_view, 12> FUNCTION_KEYS{"f1", "f2", "f3", "f4",  "f5",  "f6",
                                                         "f7", "f8", "f9", "f10", "f11", "f12"};

} // namespace

Key Input::keyFromName(std::string_view name) {
    // Matching ignores case, so "PageUp" finds "pageup". The lambda takes unsigned char because
    // std::tolower is undefined for negative char values, which UTF-8 bytes can be.
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& e : NAMED_KEYS) {
        if (e.name == lower) {
            return e.key;
        }
    }
    for (std::size_t i = 0; i < LETTERS.size(); ++i) {
        if (LETTERS[i] == lower) {
            // For "c", i is 2 and Key::A + 2 is Key::C.
            return static_cast<Key>(static_cast<int>(Key::A) + static_cast<int>(i));
        }
    }
    for (std::size_t i = 0; i < DIGITS.size(); ++i) {
        if (DIGITS[i] == lower) {
            return static_cast<Key>(static_cast<int>(Key::Num0) + static_cast<int>(i));
        }
    }
    for (std::size_t i = 0; i < FUNCTION_KEYS.size(); ++i) {
        if (FUNCTION_KEYS[i] == lower) {
            return static_cast<Key>(static_cast<int>(Key::F1) + static_cast<int>(i));
        }
    }
    return Key::Unknown;
}

// The inverse of keyFromName() for canonical names. Named keys are searched first, then the three
// runs are resolved by subtraction: Key::F10 - Key::F1 is 9, and FUNCTION_KEYS[9] is "f10".
std::string_view Input::keyName(Key key) {
    for (const auto& e : NAMED_KEYS) {
        if (e.key == key) {
            return e.name;
        }
    }
    int k = static_cast<int>(key);
    if (k >= static_cast<int>(Key::A) && k <= static_cast<int>(Key::Z)) {
        return LETTERS[static_cast<std::size_t>(k - static_cast<int>(Key::A))];
    }
    if (k >= static_cast<int>(Key::Num0) && k <= static_cast<int>(Key::Num9)) {
        return DIGITS[static_cast<std::size_t>(k - static_cast<int>(Key::Num0))];
    }
    if (k >= static_cast<int>(Key::F1) && k <= static_cast<int>(Key::F12)) {
        return FUNCTION_KEYS[static_cast<std::size_t>(k - static_cast<int>(Key::F1))];
    }
    // Reached by Key::Count and by values outside the enum; Key::Unknown already matched its table
    // entry.
    return "unknown";
}

} // namespace engine
