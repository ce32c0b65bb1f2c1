#pragma once

// Whole-program texts (a Replace All's result, an undo record, the clipboard's
// copy) are hundreds of MB written once into fresh memory. In 4 KiB pages
// that costs a page fault every 2,048 units, which on a virtual machine
// took longer than writing the text; 2 MiB pages cost 512 times fewer.

#include <cstddef>
#include <string>

namespace ovra {

// From this size on a buffer is worth the advice.
inline constexpr std::size_t kHugePagesFrom = 4u << 20;

// Asks for huge pages behind the whole 2 MiB pages inside [data, data +
// bytes), before they are first written. A hint: without them it works the
// same. Below kHugePagesFrom it does nothing.
void AdviseHugePages(void* data, std::size_t bytes);

// Reserves room for `units` units and advises huge pages for it.
template <class Char>
void ReserveLarge(std::basic_string<Char>& text, std::size_t units)
{
    text.reserve(units);
    AdviseHugePages(text.data(), text.capacity() * sizeof(Char));
}

}  // namespace ovra
