/*
 * Turns the choices of one run into a SearchContext, so that parsing and bounds are settled before
 * the walk begins. PrepareSearch parses the pattern text and hands it to MakeSearchContext, which
 * fills the context field by field. The order matters in one place: the document setup depends on
 * whether a content matcher was made just before it.
 */
#include "engine/search_context.h"

#include <memory>

namespace sorvane {

SearchContext MakeSearchContext(const SearchOptions& options, const NamePattern& pattern,
                                const std::string& runLanguage, const RunExtras& extras) {
    SearchContext context;
    // The context holds its own copy, so later changes to the caller's options do not reach the
    // run.
    context.options = options;
    context.nameMatcher = MakeNameMatcher(options, pattern);
    context.runLanguage = runLanguage;
    context.grouping = UserDigitGrouping();
    context.dateBounds = MakeDateBounds(options.dateFrom, options.dateTo);
    context.sizeLower = SizeBound(options.sizeFrom, options.sizeFromUnit);
    context.sizeUpper = SizeBound(options.sizeTo, options.sizeToUnit);
    if (options.searchContent && !options.contentText.empty())
        context.content.emplace(options.contentText, options.contentMatchCase, 64,
                                options.contentEncoding, options.contentForm);
    // Without a content matcher there is nothing to look for in documents, so the flag alone sets
    // up no helper.
    if (context.content && options.searchInDocuments) {
        // This reference points into `context`, so the matcher set below lands in the returned
        // setup.
        DocumentSetup& documents = context.documents.emplace(DefaultDocumentHelper());
        // A document's decoded text is characters, not bytes in the encoding
        // chosen for files: it is tested as the UTF-8 it reaches the engine in.
        if (options.contentEncoding != ContentEncoding::Utf8)
            documents.unicodeMatcher = std::make_shared<const ContentMatcher>(
                options.contentText, options.contentMatchCase, 64, ContentEncoding::Utf8,
                options.contentForm);
    }
    context.exclusions = Exclusions(extras.excludes, options.matchCase);
    context.oneFileSystem = extras.oneFileSystem;
    context.maxJobs = extras.maxJobs;
    return context;
}

SearchContext PrepareSearch(const SearchOptions& options, const std::string& runLanguage,
                            const RunExtras& extras) {
    return MakeSearchContext(options, ParseNamePattern(options.patternText, options.matchCase),
                             runLanguage, extras);
}

}  // namespace sorvane
