#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "extract/text_out.h"

namespace poppler {
class document;
}

namespace sorvane::extract {

// Keeps poppler's shared state, which it sets up with its first document
// and drops with its last, from its construction on: set up while files may
// still be opened, as the sandbox allows no open afterwards.
class PdfLibrary {
public:
    PdfLibrary();
    ~PdfLibrary();
    PdfLibrary(const PdfLibrary&) = delete;
    PdfLibrary& operator=(const PdfLibrary&) = delete;

private:
    std::unique_ptr<poppler::document> m_document;
};

// Writes the text of every page of the PDF in data[0, size), each page a
// place of its own: "page N" after `prefix` (the member path of a PDF inside
// an archive, or empty). Fails the TextOut when the PDF is encrypted or
// cannot be read.
void PdfText(const char* data, std::size_t size, const std::string& prefix, TextOut& out);

}  // namespace sorvane::extract
