#pragma once

namespace ovra {

// Writes a finite double exactly as printf's "%.17g" does in the C locale
// and returns the end. `out` needs room for 32 bytes.
char* FormatDouble17(double value, char* out);

}  // namespace ovra
