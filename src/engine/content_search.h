#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/content_matcher.h"
#include "engine/search_sink.h"

namespace sorvane {

// The most file bytes the content test holds at a time, whatever the file's size.
constexpr std::size_t ContentBlockSize = 4096000;

// The content test with one reused block, for a whole walk.
class ContentReader {
  public:
    // Whether the regular file `name` inside the open directory `dirFd` holds
    // the text, a match across two reads included. Anything that is not a
    // regular file, cannot be opened or read, or is empty answers no; a stop
    // request between two reads answers no as well.
    bool FileContainsText(int dirFd, const char* name, const ContentMatcher& matcher,
                          const SearchSink& sink);

  private:
    std::unique_ptr<unsigned char[]> m_block;
    std::size_t m_capacity = 0;
};

// The content test of one file by its full path.
bool FileContainsText(const std::string& path, std::string_view text, bool matchCase,
                      const SearchSink& sink);

}  // namespace sorvane
