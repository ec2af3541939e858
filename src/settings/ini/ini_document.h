#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sorvane {

// The sections and values of an INI text: "[Section]" lines, then
// "name=value" lines. Names of sections and values are found without regard
// to ASCII case and in any order; the first of equal names wins. Sections
// and values keep the order in which they were read or added.
class IniDocument {
public:
    // Reads an INI text with CRLF or LF line ends and an optional UTF-8 BOM.
    // A value is everything after the first "=" of its line, kept whole;
    // blanks around names are dropped; lines outside a section are ignored.
    static IniDocument Parse(std::string_view text);

    // As Parse, but only for an INI text at all: nothing when the text holds
    // a NUL byte or a line that is neither a section, a "name=value" line, a
    // ";" or "#" comment nor blank. Any encoding; values outside a section
    // are ignored, as Parse does.
    static std::optional<IniDocument> ParseIniText(std::string_view text);

    // As ParseIniText, but only for a text this codec could have written:
    // also nothing for a value outside a section or a text that is not
    // UTF-8. Such a file was damaged or is not ours.
    static std::optional<IniDocument> ParseStrict(std::string_view text);

    // The text of a value, or nothing when the section or value is missing.
    std::optional<std::string> Value(std::string_view section, std::string_view name) const;

    // A value read as a number (like atoi), or `fallback` when it is missing
    // or does not start with a number.
    int Number(std::string_view section, std::string_view name, int fallback) const;

    // Sets a value: the first value of that name (any case) in a section of
    // that name keeps its place and takes `value`; otherwise the value is
    // appended to the first such section, or to a new section at the end.
    // Line breaks and NUL bytes in `value` become blanks, so no value can
    // end its line early or start a section of its own.
    void Set(std::string_view section, std::string_view name, std::string_view value);
    // Sets a value to the signed decimal text of `number`.
    void SetNumber(std::string_view section, std::string_view name, int number);

    // Removes every section of that name with all its values.
    void RemoveSection(std::string_view section);
    bool HasSection(std::string_view section) const;

    // The document as text: UTF-8 without BOM, "[Section]" then
    // "name=value" lines, CRLF line ends, no blank lines.
    std::string Serialize() const;

private:
    // How much of a text Read refuses: nothing (Parse), what is no INI text
    // (ParseIniText), or what this codec could not have written (ParseStrict).
    enum class Check { Lenient, IniText, Strict };
    static std::optional<IniDocument> Read(std::string_view text, Check check);

    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> values;
    };
    std::vector<Section> m_sections;
};

}  // namespace sorvane
