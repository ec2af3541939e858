#pragma once
// The documents of make_documents.py, written once per test program into a
// temporary folder, and the 7z archives, which Python cannot write: those
// come from libarchive's own writer.
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_tree.h"

extern char** environ;

namespace sorvane::testing {

class Documents {
public:
    // The folder of the documents, ending with "/"; empty when they could
    // not be written.
    static const std::string& Root() {
        static const std::unique_ptr<Documents> documents(new Documents());
        return documents->m_root;
    }

private:
    Documents() {
        const std::string folder = m_tree.Folder("documents");
        std::string python = PYTHON3_PATH;
        std::string script = MAKE_DOCUMENTS_PATH;
        std::string target = folder;
        char* argv[] = {python.data(), script.data(), target.data(), nullptr};
        pid_t pid = -1;
        int status = -1;
        if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) == 0 &&
            ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
            WriteSevenZips(folder + "/"))
            m_root = folder + "/";
    }

    using Members = std::vector<std::pair<std::string, std::string>>;

    // An archive of `members` (name, bytes) in libarchive's `format`
    // (ARCHIVE_FORMAT_7ZIP, ARCHIVE_FORMAT_ZIP); empty if it failed.
    static std::string Archive(int format, const Members& members) {
        std::string bytes;
        archive* a = archive_write_new();
        const auto append = [](archive*, void* into, const void* data, size_t size) -> la_ssize_t {
            static_cast<std::string*>(into)->append(static_cast<const char*>(data), size);
            return static_cast<la_ssize_t>(size);
        };
        bool written = archive_write_set_format(a, format) == ARCHIVE_OK &&
                       archive_write_open(a, &bytes, nullptr, append, nullptr) == ARCHIVE_OK;
        for (const auto& [name, body] : members) {
            if (!written)
                break;
            archive_entry* entry = archive_entry_new();
            archive_entry_set_pathname(entry, name.c_str());
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, 0644);
            archive_entry_set_size(entry, static_cast<la_int64_t>(body.size()));
            written = archive_write_header(a, entry) == ARCHIVE_OK &&
                      archive_write_data(a, body.data(), body.size()) ==
                          static_cast<la_ssize_t>(body.size());
            archive_entry_free(entry);
        }
        written = archive_write_close(a) == ARCHIVE_OK && written;
        archive_write_free(a);
        return written ? bytes : std::string();
    }

    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static bool Write(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
        return !bytes.empty() && static_cast<bool>(out);
    }

    // A word in a member, a document in a 7z, and a 7z inside a zip.
    static bool WriteSevenZips(const std::string& root) {
        const std::string notes = Archive(ARCHIVE_FORMAT_7ZIP, {{"a/readme.txt", "nothing here"},
                                                                {"b/plan.txt", "the secret plan"}});
        const std::string nested =
            Archive(ARCHIVE_FORMAT_7ZIP, {{"mail.zip", Read(root + "mail.zip")}});
        const std::string inner =
            Archive(ARCHIVE_FORMAT_7ZIP, {{"deep/note.txt", "the treasure is here"}});
        return Write(root + "notes.7z", notes) && Write(root + "nested.7z", nested) &&
               Write(root + "boxed.zip", Archive(ARCHIVE_FORMAT_ZIP, {{"inner.7z", inner}}));
    }

    TempTree m_tree;
    std::string m_root;
};

}  // namespace sorvane::testing
