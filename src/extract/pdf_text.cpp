#include "extract/pdf_text.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <climits>
#include <memory>
#include <string_view>

namespace sorvane::extract {

namespace {

// Poppler reports every damaged object on stderr; a damaged document shows
// in the answer instead.
void Silent(const std::string& /*message*/, void* /*closure*/) {}

constexpr std::string_view kTinyPdf =
    "%PDF-1.1\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
    "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
    "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 10 10]>>endobj\n"
    "trailer<</Root 1 0 R>>\n%%EOF\n";

}  // namespace

PdfLibrary::PdfLibrary() {
    poppler::set_debug_error_function(&Silent, nullptr);
    m_document.reset(
        poppler::document::load_from_raw_data(kTinyPdf.data(), static_cast<int>(kTinyPdf.size())));
    if (m_document && m_document->pages() > 0) {
        const std::unique_ptr<poppler::page> page(m_document->create_page(0));
        if (page)
            (void)page->text().to_utf8();
    }
}

PdfLibrary::~PdfLibrary() = default;

void PdfText(const char* data, std::size_t size, const std::string& prefix, TextOut& out) {
    if (size > static_cast<std::size_t>(INT_MAX)) {
        out.Fail(DocumentFailure::kTooLarge);  // beyond what poppler loads from memory
        return;
    }
    const std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(data, static_cast<int>(size)));
    if (!document) {
        out.Fail(DocumentFailure::kDamaged);
        return;
    }
    if (document->is_locked()) {
        out.Fail(DocumentFailure::kEncrypted);
        return;
    }
    // A page tree that loops or points nowhere leaves pages that cannot be
    // had: the rest are read, and the document counts as damaged.
    const int pages = document->pages();
    bool missing = false;
    for (int i = 0; i < pages && !out.Stopped(); ++i) {
        const std::unique_ptr<poppler::page> page(document->create_page(i));
        if (!page) {
            missing = true;
            continue;
        }
        out.Place(prefix + (prefix.empty() ? "" : ", ") + "page " + std::to_string(i + 1),
                  PlaceText::kDecoded);
        const poppler::byte_array text = page->text().to_utf8();
        out.Text(std::string_view(text.data(), text.size()));
    }
    out.Flush();
    if (missing || pages <= 0)
        out.Fail(DocumentFailure::kDamaged);
}

}  // namespace sorvane::extract
