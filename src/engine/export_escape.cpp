/*
 * Builds the text of exported rows. CsvRecord does no quoting, so text has to pass through
 * CsvField before it is joined. JsonLinesObject leaves the escaping to the JSON library and turns
 * to Base64 for text the library cannot write.
 */
#include "engine/export_escape.h"

#include <nlohmann/json.hpp>

#include "engine/utf8_text.h"

namespace sorvane {

namespace {

nlohmann::ordered_json JsonValue(const JsonMember::Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        if (IsValidUtf8(*text))
            return *text;
        // dump() throws on a string that is not valid UTF-8, so such bytes must be encoded before
        // they reach it.
        return nlohmann::ordered_json{{"bytes", Base64(*text)}};
    }
    if (const auto* number = std::get_if<std::uint64_t>(&value))
        return *number;
    return nullptr;
}

}  // namespace

std::string CsvField(std::string_view text) {
    std::string field;
    field.reserve(text.size() + 2);
    field.push_back('"');
    for (char c : text) {
        if (c == '"')
            field.push_back('"');
        field.push_back(c);
    }
    field.push_back('"');
    return field;
}

std::string CsvRecord(const std::vector<std::string>& fields) {
    std::string record;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            record.push_back(',');
        record.append(fields[i]);
    }
    return record + "\r\n";
}

std::string JsonLinesObject(const std::vector<JsonMember>& members) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    // A key given twice keeps its first place and takes the later value.
    for (const JsonMember& member : members)
        object[member.key] = JsonValue(member.value);
    return object.dump() + "\n";
}

std::string Base64(std::string_view bytes) {
    constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        // The casts keep a byte of 0x80 or more from sign-extending over the bits of the bytes
        // before it.
        std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
        if (left > 1)
            group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (left > 2)
            group |= static_cast<unsigned char>(bytes[i + 2]);
        text.push_back(kDigits[(group >> 18) & 63]);
        text.push_back(kDigits[(group >> 12) & 63]);
        // Missing bytes count as zero bits and their digits become '=': "Ma" is 0x4D6100, digits
        // 19, 22 and 4, so "TWE=".
        text.push_back(left > 1 ? kDigits[(group >> 6) & 63] : '=');
        text.push_back(left > 2 ? kDigits[group & 63] : '=');
    }
    return text;
}

}  // namespace sorvane
