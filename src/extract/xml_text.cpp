#include "extract/xml_text.h"

#include <array>
#include <climits>
#include <cstring>
#include <string_view>

namespace sorvane::extract {

namespace {

// The name without its namespace prefix: the parts are read without
// namespace processing, and every dialect's names are told apart by it.
std::string_view LocalName(const char* name) {
    const char* colon = std::strrchr(name, ':');
    return colon != nullptr ? colon + 1 : name;
}

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    for (const std::string_view n : names)
        if (n == name)
            return true;
    return false;
}

// Elements after which the text reads as a new line: paragraphs, headings,
// cells and rows in all three dialects.
bool EndsLine(std::string_view local) {
    return IsOneOf(local, {"p",  "h",     "si",      "c",          "tc",  "tr", "table-cell", "div",
                           "li", "td",    "th",      "h1",         "h2",  "h3", "h4",         "h5",
                           "h6", "title", "section", "blockquote", "pre", "dt", "dd"});
}

// The deepest nesting of elements read. Office programs and e-books nest a
// few dozen levels; expat keeps every open element's name, so that a part of
// millions of nested elements, a few kilobytes compressed, would hold
// hundreds of megabytes. Deeper, the part is damaged.
constexpr int kMaxNesting = 1000;

}  // namespace

XmlText::XmlText(XmlDialect dialect, TextOut& out)
    : m_dialect(dialect), m_out(out), m_parser(XML_ParserCreate("UTF-8")) {
    if (m_parser == nullptr)
        return;
    XML_SetUserData(m_parser, this);
    XML_SetElementHandler(m_parser, &XmlText::OnStart, &XmlText::OnEnd);
    XML_SetCharacterDataHandler(m_parser, &XmlText::OnText);
    // No external entity is ever read; expat refuses exponential entity
    // expansion by itself.
    XML_SetParamEntityParsing(m_parser, XML_PARAM_ENTITY_PARSING_NEVER);
}

XmlText::~XmlText() {
    if (m_parser != nullptr)
        XML_ParserFree(m_parser);
}

bool XmlText::Feed(const char* data, std::size_t size, bool last) {
    if (m_parser == nullptr)
        return false;
    while (size > 0 || last) {
        const int part = static_cast<int>(std::min<std::size_t>(size, INT_MAX / 2));
        const bool final = last && static_cast<std::size_t>(part) == size;
        if (XML_Parse(m_parser, data, part, final ? 1 : 0) != XML_STATUS_OK)
            return false;
        data += part;
        size -= static_cast<std::size_t>(part);
        if (final)
            break;
    }
    return true;
}

void XmlText::OnStart(void* self, const XML_Char* name, const XML_Char** /*attributes*/) {
    static_cast<XmlText*>(self)->Start(name);
}

void XmlText::OnEnd(void* self, const XML_Char* name) {
    static_cast<XmlText*>(self)->End(name);
}

void XmlText::OnText(void* self, const XML_Char* text, int length) {
    auto* reader = static_cast<XmlText*>(self);
    if (reader->m_textDepth > 0 && reader->m_skipDepth == 0 && length > 0)
        reader->m_out.Text(std::string_view(text, static_cast<std::size_t>(length)));
    if (reader->m_out.Stopped())
        XML_StopParser(reader->m_parser, XML_FALSE);
}

void XmlText::Start(const char* name) {
    if (++m_nesting > kMaxNesting) {
        XML_StopParser(m_parser, XML_FALSE);
        return;
    }
    const std::string_view local = LocalName(name);
    switch (m_dialect) {
        case XmlDialect::kOfficeOpen:
            if (local == "t")
                ++m_textDepth;
            else if (local == "delText" || local == "instrText")
                ++m_skipDepth;
            break;
        case XmlDialect::kOpenDocument:
        case XmlDialect::kXhtml:
            if (local == "body")
                ++m_textDepth;
            else if (IsOneOf(local, {"script", "style"}))
                ++m_skipDepth;
            break;
    }
    // Spaces, tabs and line breaks inside a paragraph, as elements.
    if (IsOneOf(local, {"s", "tab", "line-break", "br"}) &&
        m_textDepth + (m_dialect == XmlDialect::kOfficeOpen) > 0)
        m_out.Text(" ");
}

void XmlText::End(const char* name) {
    --m_nesting;
    const std::string_view local = LocalName(name);
    switch (m_dialect) {
        case XmlDialect::kOfficeOpen:
            if (local == "t" && m_textDepth > 0)
                --m_textDepth;
            else if ((local == "delText" || local == "instrText") && m_skipDepth > 0)
                --m_skipDepth;
            break;
        case XmlDialect::kOpenDocument:
        case XmlDialect::kXhtml:
            if (local == "body" && m_textDepth > 0)
                --m_textDepth;
            else if (IsOneOf(local, {"script", "style"}) && m_skipDepth > 0)
                --m_skipDepth;
            break;
    }
    if (EndsLine(local))
        m_out.Text("\n");
}

}  // namespace sorvane::extract
