#pragma once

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

// The search values of a search file's document. A missing value takes its
// default: boxes empty, options off, sizes 0 B, the dates today from 00:00:00
// to 23:59:59 (also for a date that is no valid date), no language.
SearchFileValues SearchValuesFrom(const IniDocument& document);

// Reads a search file; one that cannot be read gives the defaults.
SearchFileValues ReadSearchFile(const std::string& path);

// The path a search file is saved under: `path` unchanged when its last
// three characters are "qvr" in any case (with or without a dot before
// them), else `path` followed by ".qvr".
std::string WithSearchFileExtension(std::string path);

}  // namespace sorvane
