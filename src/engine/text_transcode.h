#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sorvane {

// Appends UTF-8 text to `out` as characters 0..255, one byte each. False when
// the text holds a character above 255. A byte that does not start a valid
// sequence stands for the character of its own code.
bool Utf8ToLatin1(std::string_view text, std::string& out);

// Appends bytes read as Latin-1 characters to `out` as UTF-8.
void AppendLatin1AsUtf8(const unsigned char* data, std::size_t size, std::string& out);

// Appends UTF-16 code units (little- or big-endian) to `out` as UTF-8; a
// surrogate without its pair reads as U+FFFD. Returns the bytes read: all but
// an odd last byte and, unless `complete`, a high surrogate at the end whose
// pair may follow.
std::size_t AppendUtf16AsUtf8(const unsigned char* data, std::size_t size, bool bigEndian,
                              bool complete, std::string& out);

// Whether data[0, size) is well-formed UTF-8 (as IsValidUtf8 says).
bool IsUtf8Text(const unsigned char* data, std::size_t size);

// Whether every byte of data[0, size) is below 0x80.
bool IsAscii(const unsigned char* data, std::size_t size);

}  // namespace sorvane
