#pragma once

#include "platform/core/drawing/canvas_image.h"

#include <filesystem>

namespace ovra {

inline constexpr const char* kBackgroundPathFile = "GBKGND.sys";     // in the program folder
inline constexpr const char* kDefaultBackgroundFile = "MONBKGND.bmp";  // in the setup folder

// The picture the shop-floor dashboard starts with: the first line of
// "GBKGND.sys" in `program_folder` (UTF-8, a CR before its end dropped), or
// "MONBKGND.bmp" in `setup_folder` when that file cannot be read or holds no
// line. A relative path is taken as it stands (against the current folder).
std::filesystem::path ReadBackgroundPath(const std::filesystem::path& program_folder,
                                         const std::filesystem::path& setup_folder);

// Creates or empties "GBKGND.sys" and writes the path and a line feed;
// false when the file cannot be written.
bool WriteBackgroundPath(const std::filesystem::path& program_folder, const std::filesystem::path& picture);

// Loads a Windows bitmap. Only the BMP reader is tried, whatever the name or
// content, and Qt's allocation limit stays in force, so a file named in
// "GBKGND.sys" that is huge or of another format gives a null image instead
// of exhausting memory. Null when the file is missing or not a whole bitmap.
CanvasImage LoadBackgroundPicture(const std::filesystem::path& file);

// The picture smoothly scaled to width x height, made once a size so that
// each repaint copies it instead of filtering the whole picture again. Null
// for a null picture or a size without area.
CanvasImage ScaledPicture(const CanvasImage& picture, int width, int height);

}  // namespace ovra
