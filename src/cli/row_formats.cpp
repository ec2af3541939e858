/*
 * Formats one result row as a line of JSON or CSV, line ending included. Both formats draw on
 * ValuesOf, so they agree on kind, size and times, and both follow the field order of kFields.
 * They differ in how they treat odd input: JSON must be valid UTF-8, so other bytes are wrapped as
 * Base64, while CSV passes bytes through and only doubles quotes. A missing value becomes null in
 * JSON and an empty field in CSV.
 */
#include "cli/row_formats.h"

#include <time.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace sorvane::cli {

namespace {

// The values of one row for --json and --csv, in their order.
struct RowValues {
    std::string path;
    std::string kind;
    // Empty for folders and when the row's status is not known.
    std::optional<std::uint64_t> size;
    // Also empty when IsoLocalTime cannot convert the time.
    std::optional<std::string> modified;
    std::optional<std::string> created;
};

// JsonLine picks these by index and CsvLine appends its values in the same order by hand, so a
// change here has to be made in both.
constexpr std::array<const char*, 9> kFields = {"path",     "name",    "folder",     "kind", "size",
                                                "modified", "created", "attributes", "type"};

RowValues ValuesOf(const ResultRow& row) {
    RowValues values;
    values.path = row.FullPath();
    // A 'D' anywhere in the attribute text marks a folder.
    const bool folder = row.attribute.find('D') != std::string::npos;
    values.kind = folder ? "folder" : "file";
    if (row.status.known) {
        if (!folder)
            values.size = row.status.size;
        values.modified = IsoLocalTime(row.status.modified);
        if (row.status.hasCreated)
            values.created = IsoLocalTime(row.status.created);
    }
    return values;
}

// dump() throws on strings that are not valid UTF-8, so such text becomes an object instead: the
// single byte FF gives {"bytes":"/w=="}. Readers can tell the two apart by the JSON type.
nlohmann::ordered_json JsonText(std::string_view text) {
    if (IsValidUtf8(text))
        return std::string(text);
    return nlohmann::ordered_json{{"bytes", Base64(text)}};
}

nlohmann::ordered_json JsonOptional(const std::optional<std::string>& text) {
    return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}

// Inside quotes, commas and line breaks need no escape; only a quote is doubled, so a"b becomes
// "a""b".
void AppendQuoted(std::string& line, std::string_view text) {
    line.push_back('"');
    for (char c : text) {
        if (c == '"')
            line.push_back('"');
        line.push_back(c);
    }
    line.push_back('"');
}

}  // namespace

std::string JsonLine(const ResultRow& row) {
    const RowValues values = ValuesOf(row);
    // The ordered variant keeps keys as inserted; the plain json type would sort them by name.
    nlohmann::ordered_json object;
    object[kFields[0]] = JsonText(values.path);
    object[kFields[1]] = JsonText(row.file);
    object[kFields[2]] = JsonText(row.directory);
    object[kFields[3]] = values.kind;
    object[kFields[4]] =
        values.size ? nlohmann::ordered_json(*values.size) : nlohmann::ordered_json(nullptr);
    object[kFields[5]] = JsonOptional(values.modified);
    object[kFields[6]] = JsonOptional(values.created);
    object[kFields[7]] = row.attribute;
    object[kFields[8]] = JsonText(row.type);
    // Without an indent, dump() stays on one line and escapes line breaks in names, so each row is
    // exactly one line.
    return object.dump() + "\n";
}

std::string CsvHeader() {
    std::string line;
    for (const char* field : kFields) {
        if (!line.empty())
            line.push_back(',');
        line.append(field);
    }
    return line + "\r\n";
}

std::string CsvLine(const ResultRow& row) {
    const RowValues values = ValuesOf(row);
    std::string line;
    AppendQuoted(line, values.path);
    line.push_back(',');
    AppendQuoted(line, row.file);
    line.push_back(',');
    AppendQuoted(line, row.directory);
    line.push_back(',');
    AppendQuoted(line, values.kind);
    line.push_back(',');
    // The comma is already written, so a missing size leaves an empty field and later columns stay
    // in place.
    if (values.size)
        line.append(std::to_string(*values.size));
    for (const auto& time : {values.modified, values.created}) {
        line.push_back(',');
        if (time)
            AppendQuoted(line, *time);
    }
    line.push_back(',');
    AppendQuoted(line, row.attribute);
    line.push_back(',');
    AppendQuoted(line, row.type);
    return line + "\r\n";
}

std::optional<std::string> IsoLocalTime(std::int64_t seconds) {
    const auto time = static_cast<time_t>(seconds);
    struct tm local {};
    // Fails when the year does not fit in the fields of struct tm.
    if (::localtime_r(&time, &local) == nullptr)
        return std::nullopt;
    // The offset to the minute: ISO 8601 has no seconds in it (only a few
    // local mean times of the 19th century had them).
    const long offset = local.tm_gmtoff;
    // The sign is printed separately, so the division works on the magnitude: -12600 seconds gives
    // 210 minutes, printed as -03:30.
    const long minutes = std::labs(offset) / 60;
    char text[64];
    // The year is widened before 1900 is added, so the sum cannot overflow an int; tm_mon counts
    // from 0.
    std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld",
                  static_cast<long long>(local.tm_year) + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour, local.tm_min, local.tm_sec, offset < 0 ? '-' : '+', minutes / 60,
                  minutes % 60);
    return std::string(text);
}

// Strict check: each sequence must be complete, in its shortest form and not a surrogate. Empty
// text is valid.
bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned code = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07u;
        } else {
            return false;  // a continuation byte, an overlong lead, or beyond U+10FFFF
        }
        // Must come before the loop below, which reads up to text[i + length - 1].
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC builds 2, then 0x82, then 0x20AC.
            code = (code << 6) | (next & 0x3Fu);
        }
        // Two-byte sequences need no check, as a lead of C2 or more already gives at least 0x80.
        // E0 80 80 fails as overlong, ED A0 80 as surrogate D800, F4 90 80 80 as 0x110000.
        if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (length == 4 && (code < 0x10000 || code > 0x10FFFF)))
            return false;
        i += length;
    }
    return true;
}

std::string Base64(std::string_view bytes) {
    constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    // Every started group of three bytes takes four characters: 4 bytes reserve 8.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        // Through unsigned char, since a negative char would spread its sign bits over the whole
        // group.
        std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
        if (left > 1)
            group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (left > 2)
            group |= static_cast<unsigned char>(bytes[i + 2]);
        // One byte 0x41 makes the group 0x410000, whose top two digits are both 16, and the rest
        // is padding: "QQ==".
        text.push_back(kDigits[(group >> 18) & 63]);
        text.push_back(kDigits[(group >> 12) & 63]);
        text.push_back(left > 1 ? kDigits[(group >> 6) & 63] : '=');
        text.push_back(left > 2 ? kDigits[group & 63] : '=');
    }
    return text;
}

}  // namespace sorvane::cli
