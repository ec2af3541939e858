#pragma once

#include <cstdint>
#include <string>

#include "engine/document_protocol.h"
#include "extract/text_out.h"

namespace sorvane::extract {

// Where a document's bytes are: an open file, read with pread, or memory.
struct Source {
    int fd = -1;
    const char* data = nullptr;  // when fd is -1
    std::uint64_t size = 0;
};

// The most levels of archives inside archives whose members are read: the
// members of a file are level 1, those of an archive among them level 2.
constexpr int kMaxLevels = 3;

// Prepares libarchive's formats before the sandbox closes the file system;
// poppler's state is a PdfLibrary's.
void PrepareReaders();

// Writes the text of the document or archive of `kind` in `source` to
// `out`: its places are named after `prefix`, the member path of a
// document found inside an archive (empty for the file itself); `level` is
// that member's level (0 for the file itself).
void DocumentText(const Source& source, DocumentKind kind, const std::string& prefix, int level,
                  TextOut& out);

}  // namespace sorvane::extract
