#pragma once

#include <cstddef>
#include <string>

namespace sorvane {

// Appends bytes read as Latin-1 characters to `out` as UTF-8.
void AppendLatin1AsUtf8(const unsigned char* data, std::size_t size, std::string& out);

// Appends UTF-16 code units (little- or big-endian) to `out` as UTF-8; a
// surrogate without its pair reads as U+FFFD. Returns the bytes read: all but
// an odd last byte and, unless `complete`, a high surrogate at the end whose
// pair may follow.
std::size_t AppendUtf16AsUtf8(const unsigned char* data, std::size_t size, bool bigEndian,
                              bool complete, std::string& out);

// Whether every byte of data[0, size) is below 0x80.
bool IsAscii(const unsigned char* data, std::size_t size);

}  // namespace sorvane
