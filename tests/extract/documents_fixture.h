#pragma once
// The documents of make_documents.py, written once per test program into a
// temporary folder.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <memory>
#include <string>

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
            ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            m_root = folder + "/";
    }

    TempTree m_tree;
    std::string m_root;
};

}  // namespace sorvane::testing
