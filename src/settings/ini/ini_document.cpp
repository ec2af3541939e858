/*
 * Reads INI text into an ordered list of sections with name and value pairs, answers lookups,
 * takes edits and writes the list back as text. The three parse functions share one reader and
 * differ only in what it refuses. Names are compared without regard to ASCII case. Sections of the
 * same name are not merged: lookups and edits walk them in file order and use the first match.
 */
#include "settings/ini/ini_document.h"

#include <algorithm>

#include "engine/ascii_case.h"
#include "engine/text_number.h"

namespace sorvane {

namespace {

bool SameName(std::string_view a, std::string_view b) {
    return EqualIgnoringAsciiCase(a, b);
}

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool IsUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        // These bounds apply to the first byte after the lead only; later ones may be 0x80 to
        // 0xBF. After E0 a byte below A0 would be an overlong form, after ED one above 9F a
        // surrogate; F0 and F4 are narrowed likewise.
        unsigned char low = 0x80, high = 0xBF;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 2;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        // `i + length` is the index of the sequence's last byte: a three-byte lead at 0 in a text
        // of 2 bytes gives 2 >= 2 and fails.
        if (i + length >= text.size())
            return false;
        for (std::size_t k = 1; k <= length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
                return false;
        }
        i += length + 1;
    }
    return true;
}

// A value's text as one line: line breaks and NUL bytes become blanks.
std::string OneLine(std::string_view value) {
    // A line break left in a value would end its line when the written text is read again. Each
    // byte is replaced by itself, so "a\r\nb" gets two blanks.
    std::string line(value);
    for (char& c : line)
        if (c == '\r' || c == '\n' || c == '\0')
            c = ' ';
    return line;
}

bool IsComment(std::string_view trimmed) {
    return !trimmed.empty() && (trimmed.front() == ';' || trimmed.front() == '#');
}

}  // namespace

// One reader for every check: the lenient one skips what it does not
// understand, the others give up on it.
std::optional<IniDocument> IniDocument::Read(std::string_view text, Check check) {
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (text.substr(0, kBom.size()) == kBom)
        text.remove_prefix(kBom.size());
    const bool checked = check != Check::Lenient;
    const bool strict = check == Check::Strict;
    if (checked && text.find('\0') != std::string_view::npos)
        return std::nullopt;
    if (strict && !IsUtf8(text))
        return std::nullopt;
    IniDocument document;
    Section* current = nullptr;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a line break has `end` at npos and uses up the rest of the text.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::string_view trimmed = TrimBlanksAndTabs(line);
        // The lenient check does not skip comments: inside a section, ";a=1" becomes a value named
        // ";a" and is written back by Serialize.
        if (trimmed.empty() || (checked && IsComment(trimmed)))
            continue;
        if (trimmed.front() == '[') {
            const std::size_t close = trimmed.find(']');
            if (close == std::string_view::npos) {
                if (checked)
                    return std::nullopt;
                continue;
            }
            // The name ends at the first ']' and the rest of the line is ignored. A repeated
            // header starts another section of that name.
            document.m_sections.push_back(
                {std::string(TrimBlanksAndTabs(trimmed.substr(1, close - 1))), {}});
            // Adding a section may move the others in memory, so the pointer is taken anew after
            // each one.
            current = &document.m_sections.back();
            continue;
        }
        // The untrimmed line is split, so the value keeps its blanks: " a = 1 " gives the name "a"
        // and the value " 1 ".
        const std::size_t equals = line.find('=');
        const std::string_view name = equals == std::string_view::npos
                                          ? std::string_view()
                                          : TrimBlanksAndTabs(line.substr(0, equals));
        // A value before the first header fails the strict check; the other two pass over it
        // without storing it.
        if (name.empty() || (strict && current == nullptr)) {
            if (checked)
                return std::nullopt;
            continue;
        }
        if (current != nullptr)
            current->values.emplace_back(std::string(name), std::string(line.substr(equals + 1)));
    }
    return document;
}

IniDocument IniDocument::Parse(std::string_view text) {
    // The lenient check has no path that returns nullopt, so the result can be dereferenced.
    return *Read(text, Check::Lenient);
}

std::optional<IniDocument> IniDocument::ParseIniText(std::string_view text) {
    return Read(text, Check::IniText);
}

std::optional<IniDocument> IniDocument::ParseStrict(std::string_view text) {
    return Read(text, Check::Strict);
}

std::optional<std::string> IniDocument::Value(std::string_view section,
                                              std::string_view name) const {
    // A section that lacks the name does not end the search; a later one of the same name may have
    // it.
    for (const Section& s : m_sections) {
        if (!SameName(s.name, section))
            continue;
        for (const auto& [valueName, value] : s.values)
            if (SameName(valueName, name))
                return value;
    }
    return std::nullopt;
}

int IniDocument::Number(std::string_view section, std::string_view name, int fallback) const {
    const std::optional<std::string> text = Value(section, name);
    // The fallback serves both a missing value and a text from which LeadingNumber gets no number.
    return text ? LeadingNumber(*text).value_or(fallback) : fallback;
}

// Changes the same entry that Value would find, keeping the stored spelling of its name. If there
// is none, the value goes to the end of the first section of that name, or of a new section at the
// end. With two sections [a] and x only in the second, setting x changes the second.
void IniDocument::Set(std::string_view section, std::string_view name, std::string_view value) {
    Section* first = nullptr;
    for (Section& s : m_sections) {
        if (!SameName(s.name, section))
            continue;
        if (first == nullptr)
            first = &s;
        for (auto& [valueName, text] : s.values) {
            if (SameName(valueName, name)) {
                text = OneLine(value);
                return;
            }
        }
    }
    if (first == nullptr) {
        m_sections.push_back({std::string(section), {}});
        first = &m_sections.back();
    }
    first->values.emplace_back(std::string(name), OneLine(value));
}

void IniDocument::SetNumber(std::string_view section, std::string_view name, int number) {
    Set(section, name, std::to_string(number));
}

void IniDocument::RemoveSection(std::string_view section) {
    // Removes all sections of that name, as a remaining one would still answer lookups.
    std::erase_if(m_sections, [section](const Section& s) { return SameName(s.name, section); });
}

bool IniDocument::HasSection(std::string_view section) const {
    return std::any_of(m_sections.begin(), m_sections.end(),
                       [section](const Section& s) { return SameName(s.name, section); });
}

std::string IniDocument::Serialize() const {
    std::string text;
    for (const Section& s : m_sections) {
        text += '[';
        text += s.name;
        text += "]\r\n";
        // Nothing is put around '=', since Read would take an added blank after it as part of the
        // value.
        for (const auto& [name, value] : s.values) {
            text += name;
            text += '=';
            text += value;
            text += "\r\n";
        }
    }
    return text;
}

}  // namespace sorvane
