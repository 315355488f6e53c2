#pragma once

// Scripts drive a run like a user would (`--script FILE`): one step per line, run in the frame loop by
// ScriptRunner. Lines that are empty or start with '#' are skipped. Positions are pixels from the bottom
// left; FRAMES defaults to 10; BUTTON is left, right or middle (default left).
//
// Timing: a step starts in the frame after the previous step's last frame. Steps marked (instant) take no
// frame of their own: consecutive instant steps run in the same frame as the step that follows them, so
// "touch-down 1 .. / touch-down 2 .. / wait 1" puts both fingers down in one frame. A tap takes two
// frames, so at 60 frames per second "tap 9 9 / wait 10 / tap 9 9" taps at 0 s and at 0.2 s.
//
// Touches (fingers of tap and drag get ids of their own, from 100 up; choose 0..99 for touch-down):
//   tap X Y                          finger down (frame 1), up at the same place (frame 2)
//   drag X1 Y1 X2 Y2 [FRAMES]        down at 1 (frame 1), moved in FRAMES even steps to 2, up (last frame)
//   drag2 X1 Y1 X2 Y2 [FRAMES] [GAP] two fingers GAP pixels apart (default 80) side by side, moved together
//   drag3 X1 Y1 X2 Y2 [FRAMES] [GAP] three fingers in a row, GAP apart, the middle one on the path
//   pinch CX CY FROM TO [FRAMES]     two fingers on a horizontal line through (CX, CY), FROM pixels apart,
//                                    moved to TO pixels apart
//   touch-down ID X Y                (instant) low-level finger control, for exact per-frame positions
//   touch-move ID X Y                (instant)
//   touch-up ID [X Y]                (instant) lifted where it is, or at X Y
//   touch-cancel ID                  (instant) ended by the system
//   tap-node PATH                    taps the centre of a node on the screen: a UI element or a collider,
//                                    found by its path of node names from a root of the live scenes
//                                    ("MainCanvas/WelcomeScreen/Header/Menu"); the step fails with the
//                                    reason when the node is missing, inactive, hidden, off screen or
//                                    covered by another control
//   drag-node PATH DX DY [FRAMES]    one finger from the node's centre, moved by DX DY pixels
// Mouse, wheel, keyboard:
//   click X Y [BUTTON]               press (frame 1) and release (frame 2) at X Y
//   mouse-drag X1 Y1 X2 Y2 [FRAMES] [BUTTON]   press at 1, move to 2, release
//   mouse-move X Y                   (instant)
//   mouse-down [BUTTON] / mouse-up [BUTTON]    (instant)
//   wheel NOTCHES                    (instant) positive away from the user; fractions allowed
//   key NAME                         pressed (frame 1), released (frame 2); names as Input::keyFromName
//   key-down NAME / key-up NAME      (instant)
//   type TEXT                        (instant) the rest of the line is typed into the focused field
// Simulated device:
//   shake                            a two-frame spike of more than 3 g
//   accel X Y Z                      (instant) the device's own movement in g, added to gravity
//   gravity X Y Z                    (instant) gravity in the device frame
//   tilt x|y|z DEGREES               (instant) tilted from flat about that device axis
//   flat                             (instant) lying flat, screen up
//   heading DEGREES / turn DEGREES   (instant) compass heading, absolute / relative
//   compass-noise DEGREES            (instant) per-sample noise within +-DEGREES (below 1)
//   rotate ORIENTATION               (instant) portrait, portrait-upside-down, landscape-left,
//                                    landscape-right, face-up, face-down or unknown
// Run control:
//   wait N                           N frames
//   wait Ns                          N seconds of the run's clock (e.g. "wait 0.5s")
//   frametime SECONDS                (instant) headless frame time from the next frame on; 0 is allowed
//   pause / resume                   (instant) the application goes to the background / comes back
//   screenshot FILE                  the renderer writes this frame to FILE (PNG); waits until written
//   expect-log TEXT                  (instant) the run fails unless TEXT was logged since the script began
//   wait-log [Ns] TEXT               waits until TEXT has been logged; fails after N real seconds
//                                    (default 60): network work takes real time, not clock time
//   log TEXT                         (instant) writes TEXT to the log, as a marker
//   quit [CODE]                      ends the run (with CODE, or 1 when a step has failed)
// Other modules add instant commands of their own with Script::addCommand (the simulated AR session's
// planes, for example); they are known to every script parsed after they were added.

#include "engine/core/Result.h"
#include "engine/input/Input.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class StepKind {
    Tap,
    TapNode,
    DragNode,
    Drag,
    Drag2,
    Drag3,
    Pinch,
    TouchDown,
    TouchMove,
    TouchUp,
    TouchCancel,
    Click,
    MouseDrag,
    MouseMove,
    MouseDown,
    MouseUp,
    Wheel,
    KeyPress,
    KeyDown,
    KeyUp,
    Type,
    Shake,
    Accel,
    Gravity,
    Tilt,
    Flat,
    Heading,
    Turn,
    CompassNoise,
    Rotate,
    WaitFrames,
    WaitSeconds,
    FrameTime,
    Pause,
    Resume,
    Screenshot,
    ExpectLog,
    WaitLog,
    LogText,
    Quit,
    Custom,
};

struct ScriptStep {
    StepKind kind = StepKind::WaitFrames;
    int line = 0;
    std::string command;
    // The step's numbers in the order the line gives them (coordinates, distances, seconds, ...).
    std::vector<float> numbers;
    int frames = 0;
    int button = mouse::PRIMARY;
    Key key = Key::Unknown;
    DeviceOrientation orientation = DeviceOrientation::Unknown;
    // Text of type, log, expect-log, wait-log; the file of screenshot; the node path of tap-node and
    // drag-node.
    std::string text;
    // The words after a custom command.
    std::vector<std::string> args;
};

class Script {
public:
    // An added command runs when its step is reached and may fail the run with its status.
    using CommandHandler = std::function<Status(const std::vector<std::string>& args)>;

    // All errors of the text at once, one per line, each "NAME:LINE: what is wrong".
    static Result<Script> parse(std::string_view text, std::string name = "script");
    static Result<Script> load(const std::filesystem::path& file);

    static void addCommand(std::string name, std::string usage, CommandHandler handler);
    // A number the way script lines write them ("2", "-0.5"), for added commands; nullopt otherwise.
    static std::optional<float> parseNumber(std::string_view word);
    static void removeCommand(const std::string& name);
    static const CommandHandler* command(const std::string& name);

    std::string name;
    std::vector<ScriptStep> steps;
};

} // namespace engine
