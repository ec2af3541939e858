#pragma once

#include <expat.h>

#include <cstddef>
#include <string>

#include "extract/text_out.h"

namespace sorvane::extract {

// Which text of an XML part is the document's.
enum class XmlDialect {
    kOfficeOpen,    // Office Open XML: the text of its t elements (w:t, a:t, t)
    kOpenDocument,  // the character data inside office:body
    kXhtml,         // the character data inside body, without scripts and styles
};

// Reads the body text of one XML part, fed in pieces as it is decompressed,
// and writes it to a TextOut: the text of a paragraph joined whole, however
// many runs of formatting it is split into, and paragraphs, cells and line
// breaks as line ends, so that words of two paragraphs never run together.
class XmlText {
public:
    XmlText(XmlDialect dialect, TextOut& out);
    ~XmlText();
    XmlText(const XmlText&) = delete;
    XmlText& operator=(const XmlText&) = delete;

    // False once the part cannot be parsed; the text so far has been written.
    bool Feed(const char* data, std::size_t size, bool last);

private:
    static void OnStart(void* self, const XML_Char* name, const XML_Char** attributes);
    static void OnEnd(void* self, const XML_Char* name);
    static void OnText(void* self, const XML_Char* text, int length);
    void Start(const char* name);
    void End(const char* name);

    XmlDialect m_dialect;
    TextOut& m_out;
    XML_Parser m_parser;
    int m_textDepth = 0;  // open elements whose text counts
    int m_skipDepth = 0;  // open elements whose text never counts
    int m_nesting = 0;    // open elements
};

}  // namespace sorvane::extract
