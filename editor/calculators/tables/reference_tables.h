#pragma once

#include <string>

namespace ovra {

// The machinist's reference tables as fixed-pitch texts: lines laid out in
// fixed columns (counted from 0), padded with blanks, no blanks after a
// line's last value, every line ended by CR LF.

// Pipe tap drill sizes: two THREAD/DRILL pairs a line at columns 1, 13 and
// 26, 38, under two heading lines.
std::string PipeTapDrillTable();
// Letter drill sizes: A to M at column 4 with their sizes at 12, N to Z at
// 26 with theirs at 34, under two heading lines.
std::string LetterDrillTable();
// Number drill sizes: 80 to 61, 60 to 41, 40 to 21 and 20 to 1, each number
// ending at columns 2, 15, 28, 41 and its size starting at 5, 18, 31, 44,
// under one heading line.
std::string NumberDrillTable();
// The sixty-fourths of an inch, 1/64 to 1: the fraction in lowest terms with
// its slash at columns 3, 22, 41, 60 (the whole 1 stands there), its decimal
// with six places and no leading zero ending at 14, 33, 52, 71.
std::string DecimalChartTable();

}  // namespace ovra
