#pragma once

namespace ovra {

// The application title: the main window's caption and the title of the
// station's message boxes.
inline constexpr const char* kApplicationTitle = "OvraDNC LT";

}  // namespace ovra
