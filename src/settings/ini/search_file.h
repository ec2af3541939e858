#pragma once

#include <cstddef>
#include <string>

#include "engine/search_options.h"
#include "settings/ini/ini_document.h"

namespace sorvane {

// What a search file sets up for a search: the three box texts, every
// option, and the language.
struct SearchFileValues {
    SearchOptions options;
    std::string language;
};

// The search values of a search file's document, exactly as the window
// shows them after loading it: the box texts as the history reading gives
// them (without surrounding blanks). A missing value takes its default:
// boxes empty, options off, sizes 0 B, the dates today from 00:00:00 to
// 23:59:59 (also for a date that is no valid date), no language.
SearchFileValues SearchValuesFrom(const IniDocument& document);

// The largest search file read; a hand-written one is small, and anything
// this large is not one.
inline constexpr std::size_t kLargestSearchFile = 16 * 1024 * 1024;

// ReadSearchFile's answer for a file that is no search file; no errno.
inline constexpr int kNotSearchFile = -1;

// Reads the search file at `path` into `document`, as the window and the
// command both take it: a regular file only (a FIFO or device is never
// waited on), of at most kLargestSearchFile bytes, that is an INI text
// (IniDocument::ParseIniText). Returns 0, ENOENT, EINVAL for a folder or
// other non-regular file, EFBIG for a larger file, kNotSearchFile for one
// that holds a NUL byte or a line of no INI text, or the errno of the
// failed read; `document` is empty then. An empty file, or one without any
// of the values, is a search file.
int ReadSearchFile(const std::string& path, IniDocument& document);

// The path a search file is saved under: `path` unchanged when its last
// three characters are "qvr" in any case (with or without a dot before
// them), else `path` followed by ".qvr".
std::string WithSearchFileExtension(std::string path);

}  // namespace sorvane
