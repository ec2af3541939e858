#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sorvane {

// The escaping of rows written out as CSV (RFC 4180) and JSON Lines, shared
// by the command's --csv and --json and the window's export of its list.

// `text` as one CSV field: quoted, a '"' doubled, its bytes as they are.
std::string CsvField(std::string_view text);
// `fields` joined by ',' and ended by CR LF; each field is written as given
// (a CsvField, a bare number, or empty for a missing value).
std::string CsvRecord(const std::vector<std::string>& fields);

// One member of a JSON Lines object: a missing value (null), a text, or a
// whole number.
struct JsonMember {
    using Value = std::variant<std::monostate, std::string, std::uint64_t>;
    std::string key;
    Value value;
};
// The members as one JSON object, in their order, and "\n". A text that is
// not valid UTF-8 is written as {"bytes": "<its bytes in base64>"}.
std::string JsonLinesObject(const std::vector<JsonMember>& members);

// `bytes` in base64 (RFC 4648, with padding).
std::string Base64(std::string_view bytes);

}  // namespace sorvane
