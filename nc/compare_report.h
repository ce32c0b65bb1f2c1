#pragma once

#include <filesystem>
#include <iosfwd>

namespace ovra {

// Whether two files hold the same lines, byte for byte; the kind of line end
// and a missing last line end do not count. A file that cannot be opened reads
// as an empty file.
bool FilesIdentical(const std::filesystem::path& first, const std::filesystem::path& second);

// True when the files are identical (nothing is written). Otherwise compares
// them as NC programs (N words and spacing ignored), writes the difference
// report with "\n" line ends (when the compare succeeds) and returns false.
bool CompareFilesToStream(const std::filesystem::path& first, const std::filesystem::path& second,
                          std::ostream& out);

// CompareFilesToStream into a report file written with CR LF line ends; the
// file is created or truncated even when the files are identical. A report
// that cannot be written does not change the result.
bool CompareFilesToReport(const std::filesystem::path& first, const std::filesystem::path& second,
                          const std::filesystem::path& report);

}  // namespace ovra
