#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ovra {

// The holes of a bolt-hole circle as program coordinates.
struct BoltHoleTexts {
    std::string_view x;       // centre
    std::string_view y;
    std::string_view radius;
    std::string_view holes;   // read as C atoi reads it: "4.7" is 4
    std::string_view first;   // first hole, degrees clockwise from +Y
};

struct BoltHoleResult {
    std::string message;             // the refusal; empty when listed
    std::vector<std::string> lines;  // "X{}   Y{}", one a hole

    bool Listed() const { return message.empty(); }
};

// Checks the fields in order X, Y, radius, holes, first (an empty one is
// "Specify ..."; radius below 0.01, holes outside 2 to 360, first outside
// -360 to 360 are refused), then lists hole i = 0 .. n-1 at the angle
// i * 360 / n + first, clockwise from +Y. Each coordinate is moved 0.0000001
// away from zero, written "{:.4f}" and stripped of trailing zeros and point,
// so a tiny negative remainder of the cosine prints "-0".
BoltHoleResult ListBoltHoles(const BoltHoleTexts& texts);

// The number text of a coordinate: "{:.4f}" without trailing zeros or point
// ("10.0000" is "10", "-3.5000" "-3.5", "-0.0000" "-0").
std::string BoltHoleNumber(double value);

// The clipboard text of a list: every line followed by CR LF.
std::string JoinBoltHoleLines(const std::vector<std::string>& lines);

}  // namespace ovra
