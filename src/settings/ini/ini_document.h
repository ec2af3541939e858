#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sorvane {

// The sections and values of an INI text: "[Section]" lines, then
// "name=value" lines. Names of sections and values are found without regard
// to ASCII case and in any order; the first of equal names wins.
class IniDocument {
  public:
    // Reads an INI text with CRLF or LF line ends and an optional UTF-8 BOM.
    // A value is everything after the first "=" of its line, kept whole;
    // blanks around names are dropped; lines outside a section are ignored.
    static IniDocument Parse(std::string_view text);

    // Reads the file at `path`; a file that cannot be read gives an empty document.
    static IniDocument ReadFile(const std::string& path);

    // The text of a value, or nothing when the section or value is missing.
    std::optional<std::string> Value(std::string_view section, std::string_view name) const;

    // A value read as a number (like atoi), or `fallback` when it is missing
    // or does not start with a number.
    int Number(std::string_view section, std::string_view name, int fallback) const;

  private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> values;
    };
    std::vector<Section> m_sections;
};

}  // namespace sorvane
