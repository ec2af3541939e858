#include "settings/ini/ini_document.h"

#include <fstream>
#include <sstream>

#include "engine/ascii_case.h"
#include "engine/text_number.h"

namespace sorvane {

namespace {

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

}  // namespace

IniDocument IniDocument::Parse(std::string_view text) {
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (text.substr(0, kBom.size()) == kBom)
        text.remove_prefix(kBom.size());
    IniDocument document;
    Section* current = nullptr;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::string_view trimmed = TrimBlanks(line);
        if (!trimmed.empty() && trimmed.front() == '[') {
            const std::size_t close = trimmed.find(']');
            if (close == std::string_view::npos)
                continue;
            document.m_sections.push_back(
                {std::string(TrimBlanks(trimmed.substr(1, close - 1))), {}});
            current = &document.m_sections.back();
            continue;
        }
        const std::size_t equals = line.find('=');
        if (current == nullptr || equals == std::string_view::npos)
            continue;
        const std::string_view name = TrimBlanks(line.substr(0, equals));
        if (!name.empty())
            current->values.emplace_back(std::string(name), std::string(line.substr(equals + 1)));
    }
    return document;
}

IniDocument IniDocument::ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {};
    std::ostringstream content;
    content << file.rdbuf();
    return Parse(content.str());
}

std::optional<std::string> IniDocument::Value(std::string_view section,
                                              std::string_view name) const {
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
    return text ? LeadingNumber(*text).value_or(fallback) : fallback;
}

}  // namespace sorvane
