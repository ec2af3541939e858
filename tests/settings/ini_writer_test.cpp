#include <gtest/gtest.h>

#include "settings/ini/ini_document.h"
#include "settings/ini/search_file.h"
#include "settings/ini/stored_settings.h"

namespace sorvane {
namespace {

TEST(IniWriter, SerializesInOrderWithCrlfAndReadsItsOwnTextBack) {
    IniDocument document;
    document.Set("MRUList", "FileList00", "*.txt");
    document.SetNumber("Rect", "RectX", -12);
    document.Set("MRUList", "FileList", " spaced = text ");
    document.Set("Settings", "Date/Time from", "2009/03/14 - 08:05:00");
    document.Set("Settings", "Language", "");
    EXPECT_EQ(document.Serialize(),
              "[MRUList]\r\nFileList00=*.txt\r\nFileList= spaced = text \r\n"
              "[Rect]\r\nRectX=-12\r\n"
              "[Settings]\r\nDate/Time from=2009/03/14 - 08:05:00\r\nLanguage=\r\n");
    const std::optional<IniDocument> back = IniDocument::ParseStrict(document.Serialize());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->Value("mrulist", "filelist"), " spaced = text ");
    EXPECT_EQ(back->Number("RECT", "rectx", 0), -12);
    EXPECT_EQ(back->Value("Settings", "Language"), "");
}

// Setting an existing value must replace it in place, whatever the case of
// its name, so a store read from disk keeps its layout and holds no
// duplicates that an older value could win over.
TEST(IniWriter, SetReplacesInPlaceAndRemoveSectionTakesEveryCopy) {
    IniDocument document = IniDocument::Parse(
        "[mrulist]\nfilelist00=old\nFileList05=left "
        "over\n[Rect]\nRectX=1\n[MRUList]\nPathList=x\n");
    document.Set("MRUList", "FileList00", "new");
    document.Set("MRUList", "FileListCount", "1");
    document.SetNumber("rect", "RECTX", 2);
    EXPECT_EQ(document.Serialize(),
              "[mrulist]\r\nfilelist00=new\r\nFileList05=left over\r\nFileListCount=1\r\n"
              "[Rect]\r\nRectX=2\r\n[MRUList]\r\nPathList=x\r\n");
    EXPECT_TRUE(document.HasSection("MRULIST"));
    document.RemoveSection("MRUList");
    EXPECT_FALSE(document.HasSection("MRUList"));
    EXPECT_EQ(document.Serialize(), "[Rect]\r\nRectX=2\r\n");
}

// A typed or pasted text with a line break must not end its line and slip
// a section or value of its own into the file.
TEST(IniWriter, LineBreaksInValuesCannotInjectLines) {
    IniDocument document;
    document.Set("MRUList", "FileList", std::string("a\r\n[Settings]\nLanguage=German\0b", 31));
    const IniDocument back = IniDocument::Parse(document.Serialize());
    EXPECT_EQ(back.Value("Settings", "Language"), std::nullopt);
    EXPECT_EQ(back.Value("MRUList", "FileList"), "a  [Settings] Language=German b");
    EXPECT_TRUE(IniDocument::ParseStrict(document.Serialize()).has_value());
}

// A search file need only be an INI text in any encoding; the store must be
// one this codec could have written.
TEST(IniWriter, StrictReadingRefusesWhatThisCodecNeverWrites) {
    struct Case {
        std::string text;
        bool iniText;  // ParseIniText takes it
        bool strict;   // ParseStrict takes it
    };
    const Case cases[] = {
        {"", true, true},
        {"\xEF\xBB\xBF[Rect]\nRectX=1\n\n; note\n# note\n  [ Columns ]  \r\nFile=3", true, true},
        {"[Settings]\nLanguage=日本語\n", true, true},
        {"RectX=1\n[Rect]\n", true, false},                    // a value outside every section
        {"[Rect]\nRectX 1\n", false, false},                   // neither section nor value
        {"[Rect\nRectX=1\n", false, false},                    // unclosed section
        {"[Rect]\n=1\n", false, false},                        // value without a name
        {std::string("[Rect]\nRectX=1\0", 15), false, false},  // binary
        {"[Rect]\nRectX=\xE9t\xE9\n", true, false},            // Latin-1, not UTF-8
        {"[Rect]\nRectX=\xF0\x9F\x98", true, false},           // cut-off UTF-8 sequence at the end
        {"[Rect]\nRectX=\xED\xA0\x80\n", true, false},         // UTF-16 surrogate
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IniDocument::ParseIniText(c.text).has_value(), c.iniText) << c.text;
        EXPECT_EQ(IniDocument::ParseStrict(c.text).has_value(), c.strict) << c.text;
        // The lenient reader never gives up.
        IniDocument::Parse(c.text);
    }
}

TEST(SearchFileName, AppendsTheExtensionOnlyWhenTheLastThreeLettersAreNotQvr) {
    const std::pair<std::string, std::string> cases[] = {
        {"/d/results", "/d/results.qvr"},     {"/d/results.QVR", "/d/results.QVR"},
        {"/d/resultsqvr", "/d/resultsqvr"},   {"/d/results.txt", "/d/results.txt.qvr"},
        {"/d/results.qVr", "/d/results.qVr"}, {"qv", "qv.qvr"},
        {"/d/x.qvr.bak", "/d/x.qvr.bak.qvr"},
    };
    for (const auto& [chosen, saved] : cases)
        EXPECT_EQ(WithSearchFileExtension(chosen), saved) << chosen;
}

}  // namespace
}  // namespace sorvane
