// sorvane-find: the search engine without a window, for scripts and benchmarks.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <variant>
#include <vector>

#include "cli/command_line.h"
#include "cli/interrupt.h"
#include "cli/output_sink.h"
#include "engine/pattern_check.h"
#include "engine/walk/directory_walk.h"
#include "settings/ini/search_file.h"
#include "texts/language_texts.h"

namespace {

// The search file as the window loads it; anything else (a folder, a FIFO,
// a device, a file too large, one that is no search file) is refused with
// the reason.
std::variant<sorvane::SearchFileValues, std::string> LoadSearchFile(const std::string& path) {
    sorvane::IniDocument document;
    const int error = sorvane::ReadSearchFile(path, document);
    if (error == 0)
        return sorvane::SearchValuesFrom(document);
    if (error == sorvane::kNotSearchFile)
        return "not a search file: " + path;
    const char* reason = error == EINVAL  ? "not a regular file"
                         : error == EFBIG ? "larger than a search file can be"
                                          : std::strerror(error);
    return "cannot read search file '" + path + "': " + reason;
}

// Reads the command line, searches and writes what was found: the exit
// status, but for a SIGINT, which main looks at once all is written.
int FindAndWrite(const std::vector<std::string>& args, sorvane::cli::Interrupt& interrupt) {
    using namespace sorvane;
    auto parsed = cli::ParseCommandLine(args, LoadSearchFile);
    if (const auto* error = std::get_if<cli::UsageError>(&parsed)) {
        std::fprintf(stderr, "sorvane-find: %s\nTry 'sorvane-find --help'.\n",
                     error->message.c_str());
        return 2;
    }
    const cli::CommandLine& line = std::get<cli::CommandLine>(parsed);
    if (line.help || line.version) {
        std::fputs((line.help ? cli::UsageText() : cli::VersionText()).c_str(), stdout);
        return 0;
    }
    if (const auto problem = CheckPatterns(line.options)) {
        std::fprintf(stderr, "sorvane-find: %s\n",
                     PatternProblemMessage(*problem, kLanguageEnglish).c_str());
        return 2;
    }

    // A terminal sees each line at once; a pipe or file gets large blocks.
    if (!::isatty(STDOUT_FILENO))
        std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    cli::OutputSink sink(stdout, stderr, line, interrupt.Requested());
    // What was found, written at the end; false when the output could not be written.
    const auto writeFound = [&] {
        sink.Finish(DateLayoutFor(line.language));
        if (line.stats)
            sink.WriteStats(stderr);
        return std::fflush(stdout) == 0 && !std::ferror(stdout);
    };
    try {
        const SearchContext context = PrepareSearch(
            line.options, line.language, RunExtras{line.excludes, line.oneFileSystem, line.jobs});
        if (!interrupt.Run([&] { RunSearch(context, sink); })) {
            // Stopped, with a thread blocked in a request to a share: it ends
            // with the process, after what was found has been written.
            sink.Close();
            writeFound();
            std::_Exit(130);
        }
    } catch (const std::exception& error) {
        // Out of memory, say: what was found is still written, with the reason.
        std::fprintf(stderr, "sorvane-find: the search ended early: %s\n", error.what());
        sink.Finish(DateLayoutFor(line.language));
        std::fflush(stdout);
        return 2;
    }
    if (!writeFound()) {
        std::perror("sorvane-find: writing the results");
        return 2;
    }
    if (sink.NoLocationReadable(SplitLocations(line.options.locationsText).size()))
        return 2;
    return sink.Found() > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // SIGINT is caught before anything else is done: whenever it comes, what
    // was found is written and the status is 130.
    sorvane::cli::Interrupt interrupt;
    const int status = FindAndWrite({argv + 1, argv + argc}, interrupt);
    std::fflush(stdout);
    // Ended by exit, which leaves `interrupt` in place: a SIGINT that comes
    // once the status is chosen, with everything written, is caught and
    // changes nothing, where the default action would end the process by
    // the signal.
    std::exit(interrupt.Requested().load() ? 130 : status);
}
