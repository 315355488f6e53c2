// Sections: the command table and the orientation names; added commands; word helpers (numbers, buttons,
// seconds); parsing one line into a step; parse and load; adding and finding commands.

#include "engine/input/Script.h"

#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

namespace engine {

namespace {

// What follows the command word, beside plain numbers.
enum class Tail {
    None,
    Text,        // the rest of the line, required
    Button,      // an optional button name after the numbers
    KeyName,     // one key name
    Orientation, // one orientation name
    Axis,        // an axis name before the number
    File,        // one path
    Wait,        // N or Ns
    WaitLog,     // [Ns] TEXT
    NodePath,    // one node path before the numbers
};

struct CommandInfo {
    std::string_view name;
    StepKind kind;
    std::string_view usage;
    int minNumbers;
    int maxNumbers;
    Tail tail;
};

constexpr std::array<CommandInfo, 39> COMMANDS{{
    {"tap", StepKind::Tap, "tap X Y", 2, 2, Tail::None},
    {"tap-node", StepKind::TapNode, "tap-node PATH", 0, 0, Tail::NodePath},
    {"drag-node", StepKind::DragNode, "drag-node PATH DX DY [FRAMES]", 2, 3, Tail::NodePath},
    {"drag", StepKind::Drag, "drag X1 Y1 X2 Y2 [FRAMES]", 4, 5, Tail::None},
    {"drag2", StepKind::Drag2, "drag2 X1 Y1 X2 Y2 [FRAMES] [GAP]", 4, 6, Tail::None},
    {"drag3", StepKind::Drag3, "drag3 X1 Y1 X2 Y2 [FRAMES] [GAP]", 4, 6, Tail::None},
    {"pinch", StepKind::Pinch, "pinch CX CY FROM TO [FRAMES]", 4, 5, Tail::None},
    {"touch-down", StepKind::TouchDown, "touch-down ID X Y", 3, 3, Tail::None},
    {"touch-move", StepKind::TouchMove, "touch-move ID X Y", 3, 3, Tail::None},
    {"touch-up", StepKind::TouchUp, "touch-up ID [X Y]", 1, 3, Tail::None},
    {"touch-cancel", StepKind::TouchCancel, "touch-cancel ID", 1, 1, Tail::None},
    {"click", StepKind::Click, "click X Y [left|right|middle]", 2, 2, Tail::Button},
    {"mouse-drag", StepKind::MouseDrag, "mouse-drag X1 Y1 X2 Y2 [FRAMES] [left|right|middle]", 4, 5,
     Tail::Button},
    {"mouse-move", StepKind::MouseMove, "mouse-move X Y", 2, 2, Tail::None},
    {"mouse-down", StepKind::MouseDown, "mouse-down [left|right|middle]", 0, 0, Tail::Button},
    {"mouse-up", StepKind::MouseUp, "mouse-up [left|right|middle]", 0, 0, Tail::Button},
    {"wheel", StepKind::Wheel, "wheel NOTCHES", 1, 1, Tail::None},
    {"key", StepKind::KeyPress, "key NAME", 0, 0, Tail::KeyName},
    {"key-down", StepKind::KeyDown, "key-down NAME", 0, 0, Tail::KeyName},
    {"key-up", StepKind::KeyUp, "key-up NAME", 0, 0, Tail::KeyName},
    {"type", StepKind::Type, "type TEXT", 0, 0, Tail::Text},
    {"shake", StepKind::Shake, "shake", 0, 0, Tail::None},
    {"accel", StepKind::Accel, "accel X Y Z", 3, 3, Tail::None},
    {"gravity", StepKind::Gravity, "gravity X Y Z", 3, 3, Tail::None},
    {"tilt", StepKind::Tilt, "tilt x|y|z DEGREES", 1, 1, Tail::Axis},
    {"flat", StepKind::Flat, "flat", 0, 0, Tail::None},
    {"heading", StepKind::Heading, "heading DEGREES", 1, 1, Tail::None},
    {"turn", StepKind::Turn, "turn DEGREES", 1, 1, Tail::None},
    {"compass-noise", StepKind::CompassNoise, "compass-noise DEGREES (below 1)", 1, 1, Tail::None},
    {"rotate", StepKind::Rotate,
     "rotate portrait|portrait-upside-down|landscape-left|landscape-right|face-up|face-down|unknown", 0, 0,
     Tail::Orientation},
    {"wait", StepKind::WaitFrames, "wait FRAMES or wait SECONDSs", 0, 0, Tail::Wait},
    {"frametime", StepKind::FrameTime, "frametime SECONDS", 1, 1, Tail::None},
    {"pause", StepKind::Pause, "pause", 0, 0, Tail::None},
    {"resume", StepKind::Resume, "resume", 0, 0, Tail::None},
    {"screenshot", StepKind::Screenshot, "screenshot FILE", 0, 0, Tail::File},
    {"expect-log", StepKind::ExpectLog, "expect-log TEXT", 0, 0, Tail::Text},
    {"wait-log", StepKind::WaitLog, "wait-log [SECONDSs] TEXT", 0, 0, Tail::WaitLog},
    {"log", StepKind::LogText, "log TEXT", 0, 0, Tail::Text},
    {"quit", StepKind::Quit, "quit [CODE]", 0, 1, Tail::None},
}};

struct OrientationName {
    std::string_view name;
    DeviceOrientation orientation;
};

constexpr std::array<OrientationName, 7> ORIENTATIONS{{
    {"portrait", DeviceOrientation::Portrait},
    {"portrait-upside-down", DeviceOrientation::PortraitUpsideDown},
    {"landscape-left", DeviceOrientation::LandscapeLeft},
    {"landscape-right", DeviceOrientation::LandscapeRight},
    {"face-up", DeviceOrientation::FaceUp},
    {"face-down", DeviceOrientation::FaceDown},
    {"unknown", DeviceOrientation::Unknown},
}};

struct AddedCommand {
    std::string usage;
    Script::CommandHandler handler;
};

std::map<std::string, AddedCommand>& addedCommands() {
    static std::map<std::string, AddedCommand> commands;
    return commands;
}

std::vector<std::string> splitWords(std::string_view line) {
    std::vector<std::string> words;
    std::istringstream in{std::string(line)};
    std::string w;
    while (in >> w) {
        words.push_back(w);
    }
    return words;
}

std::optional<float> toNumber(std::string_view word) {
    float v = 0.0f;
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, v);
    if (ec != std::errc{} || ptr != end || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

std::optional<int> buttonFromName(std::string_view word) {
    if (word == "left") {
        return mouse::PRIMARY;
    }
    if (word == "right") {
        return mouse::SECONDARY;
    }
    if (word == "middle") {
        return mouse::MIDDLE;
    }
    return std::nullopt;
}

bool isWholeNumber(float v) {
    return std::floor(v) == v;
}

// The text after the command word (single leading blanks trimmed, trailing blanks and CR dropped).
std::string restOfLine(std::string_view line, std::string_view command) {
    std::size_t start = line.find(command);
    std::string_view rest = line.substr(start + command.size());
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) {
        rest.remove_prefix(1);
    }
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) {
        rest.remove_suffix(1);
    }
    return std::string(rest);
}

// A word like "0.5s": the seconds, or nothing.
std::optional<float> secondsWord(std::string_view word) {
    if (word.size() < 2 || word.back() != 's') {
        return std::nullopt;
    }
    return toNumber(word.substr(0, word.size() - 1));
}

// Checks and fills one step; returns an error text without the "NAME:LINE: " prefix, or "".
std::string parseStep(const CommandInfo& info, std::string_view line, const std::vector<std::string>& words,
                      ScriptStep& step) {
    std::string usage = "usage: " + std::string(info.usage);
    std::vector<std::string> rest(words.begin() + 1, words.end());

    switch (info.tail) {
    case Tail::Text:
        step.text = restOfLine(line, words.front());
        if (step.text.empty()) {
            return "the text is missing; " + usage;
        }
        return {};
    case Tail::File:
        if (rest.size() != 1) {
            return "give one file name; " + usage;
        }
        step.text = rest.front();
        return {};
    case Tail::KeyName:
        if (rest.size() != 1) {
            return "give one key name; " + usage;
        }
        step.key = Input::keyFromName(rest.front());
        if (step.key == Key::Unknown) {
            return "unknown key '" + rest.front() + "' (names like a, 7, f5, enter, backspace, escape, left)";
        }
        return {};
    case Tail::Orientation:
        if (rest.size() != 1) {
            return "give one orientation; " + usage;
        }
        for (const auto& o : ORIENTATIONS) {
            if (o.name == rest.front()) {
                step.orientation = o.orientation;
                return {};
            }
        }
        return "unknown orientation '" + rest.front() + "'; " + usage;
    case Tail::Wait: {
        if (rest.size() != 1) {
            return "give a number of frames or of seconds; " + usage;
        }
        if (auto s = secondsWord(rest.front())) {
            if (*s < 0.0f) {
                return "a wait cannot be negative";
            }
            step.kind = StepKind::WaitSeconds;
            step.numbers = {*s};
            return {};
        }
        auto n = toNumber(rest.front());
        if (!n || *n < 0.0f || !isWholeNumber(*n)) {
            return "'" + rest.front() + "' is neither a whole number of frames nor seconds like 0.5s; " +
                   usage;
        }
        step.frames = static_cast<int>(*n);
        return {};
    }
    case Tail::WaitLog: {
        if (rest.empty()) {
            return "the text is missing; " + usage;
        }
        std::string text = restOfLine(line, words.front());
        if (secondsWord(rest.front()) && rest.size() == 1) {
            return "the text is missing after the time-out; " + usage;
        }
        if (auto s = secondsWord(rest.front()); s && rest.size() > 1) {
            if (*s <= 0.0f) {
                return "the time-out must be positive";
            }
            step.numbers = {*s};
            text = restOfLine(text, rest.front());
        } else {
            step.numbers = {60.0f};
        }
        step.text = text;
        return {};
    }
    case Tail::Axis:
        if (rest.empty()) {
            return usage;
        }
        if (rest.front() == "x") {
            step.args = {"x"};
        } else if (rest.front() == "y") {
            step.args = {"y"};
        } else if (rest.front() == "z") {
            step.args = {"z"};
        } else {
            return "the axis is x, y or z, not '" + rest.front() + "'; " + usage;
        }
        rest.erase(rest.begin());
        break;
    case Tail::NodePath:
        if (rest.empty() || Script::parseNumber(rest.front())) {
            return "the node path is missing; " + usage;
        }
        // A path whose names hold blanks (products are named as they are sold) is written in double quotes.
        if (rest.front().size() > 1 && rest.front().front() == '"') {
            std::string path = rest.front().substr(1);
            std::size_t last = 0;
            while (path.empty() || path.back() != '"') {
                if (++last >= rest.size()) {
                    return "the node path's closing quote is missing; " + usage;
                }
                path += " " + rest[last];
            }
            path.pop_back();
            step.text = path;
            rest.erase(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(last) + 1);
            break;
        }
        step.text = rest.front();
        rest.erase(rest.begin());
        break;
    case Tail::Button:
        if (!rest.empty()) {
            if (auto b = buttonFromName(rest.back())) {
                step.button = *b;
                rest.pop_back();
            }
        }
        break;
    case Tail::None:
        break;
    }

    for (const auto& w : rest) {
        auto v = toNumber(w);
        if (!v) {
            return "'" + w + "' is not a number; " + usage;
        }
        step.numbers.push_back(*v);
    }
    int n = static_cast<int>(step.numbers.size());
    if (n < info.minNumbers || n > info.maxNumbers) {
        std::string expected = info.minNumbers == info.maxNumbers ? std::to_string(info.minNumbers)
                                                                  : std::to_string(info.minNumbers) + " to " +
                                                                        std::to_string(info.maxNumbers);
        return "expected " + expected + " numbers, got " + std::to_string(n) + "; " + usage;
    }

    // Per-command checks of the values.
    switch (info.kind) {
    case StepKind::DragNode:
        step.frames = 10;
        if (n == 3) {
            if (step.numbers[2] < 1.0f || !isWholeNumber(step.numbers[2])) {
                return "FRAMES must be a whole number of at least 1; " + usage;
            }
            step.frames = static_cast<int>(step.numbers[2]);
        }
        break;
    case StepKind::Drag:
    case StepKind::Drag2:
    case StepKind::Drag3:
    case StepKind::Pinch:
    case StepKind::MouseDrag:
        step.frames = 10;
        if (n >= 5) {
            if (step.numbers[4] < 1.0f || !isWholeNumber(step.numbers[4])) {
                return "FRAMES must be a whole number of at least 1; " + usage;
            }
            step.frames = static_cast<int>(step.numbers[4]);
        }
        if (n >= 6 && step.numbers[5] <= 0.0f) {
            return "GAP must be positive; " + usage;
        }
        if (info.kind == StepKind::Pinch && (step.numbers[2] < 0.0f || step.numbers[3] < 0.0f)) {
            return "the finger distances cannot be negative; " + usage;
        }
        break;
    case StepKind::TouchDown:
    case StepKind::TouchMove:
    case StepKind::TouchUp:
    case StepKind::TouchCancel:
        if (step.numbers[0] < 0.0f || step.numbers[0] > 99.0f || !isWholeNumber(step.numbers[0])) {
            return "finger ids of touch steps are whole numbers from 0 to 99; " + usage;
        }
        if (info.kind == StepKind::TouchUp && n == 2) {
            return "give both X and Y, or neither; " + usage;
        }
        break;
    case StepKind::CompassNoise:
        if (step.numbers[0] < 0.0f || step.numbers[0] >= 1.0f) {
            return "compass noise is at least 0 and below 1 degree";
        }
        break;
    case StepKind::FrameTime:
        if (step.numbers[0] < 0.0f || step.numbers[0] > 1.0f) {
            return "the frame time is between 0 and 1 second";
        }
        break;
    case StepKind::Gravity:
        if (std::fabs(step.numbers[0]) + std::fabs(step.numbers[1]) + std::fabs(step.numbers[2]) == 0.0f) {
            return "gravity needs a direction; (0, 0, 0) has none";
        }
        break;
    case StepKind::Quit:
        if (n == 1 && !isWholeNumber(step.numbers[0])) {
            return "the exit code is a whole number";
        }
        break;
    default:
        break;
    }
    return {};
}

} // namespace

Result<Script> Script::parse(std::string_view text, std::string name) {
    Script script;
    script.name = name;
    std::string errors;
    int lineNumber = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;

        std::vector<std::string> words = splitWords(line);
        if (words.empty() || words.front().front() == '#') {
            continue;
        }
        const std::string& command = words.front();
        std::string where = name + ":" + std::to_string(lineNumber) + ": ";

        ScriptStep step;
        step.line = lineNumber;
        step.command = command;

        const CommandInfo* known = nullptr;
        for (const auto& c : COMMANDS) {
            if (c.name == command) {
                known = &c;
                break;
            }
        }
        if (known != nullptr) {
            step.kind = known->kind;
            std::string error = parseStep(*known, line, words, step);
            if (!error.empty()) {
                errors += where + command + ": " + error + "\n";
                continue;
            }
        } else if (Script::command(command) != nullptr) {
            step.kind = StepKind::Custom;
            step.args.assign(words.begin() + 1, words.end());
        } else {
            errors += where + "unknown command '" + command + "'\n";
            continue;
        }
        script.steps.push_back(std::move(step));
    }
    if (!errors.empty()) {
        errors.pop_back();
        return Result<Script>::failure(errors);
    }
    return script;
}

Result<Script> Script::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return Result<Script>::failure("cannot read the script " + file.string());
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string content = text.str();
    if (content.starts_with("\xEF\xBB\xBF")) {
        content.erase(0, 3); // editors that mark UTF-8 files
    }
    return parse(content, file.filename().string());
}

void Script::addCommand(std::string name, std::string usage, CommandHandler handler) {
    addedCommands()[std::move(name)] = AddedCommand{std::move(usage), std::move(handler)};
}

std::optional<float> Script::parseNumber(std::string_view word) {
    return toNumber(word);
}

void Script::removeCommand(const std::string& name) {
    addedCommands().erase(name);
}

const Script::CommandHandler* Script::command(const std::string& name) {
    auto it = addedCommands().find(name);
    return it == addedCommands().end() ? nullptr : &it->second.handler;
}

} // namespace engine
