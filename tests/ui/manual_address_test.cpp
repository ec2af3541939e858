#include "ui/manual_address.h"

#include <QDir>
#include <QUrl>

#include <gtest/gtest.h>

#include "sorvane_version.h"
#include "support/temp_tree.h"
#include "ui/about_texts.h"

namespace sorvane {
namespace {

// Where the manual of a program installed in `programFolder` lies.
std::string ManualBeside(const std::string& programFolder) {
    return QDir::cleanPath(QString::fromStdString(programFolder) + QLatin1Char('/') +
                           QString::fromUtf8(kManualFromProgram))
        .toStdString();
}

// The installed manual is opened as a file:// address that survives blanks
// and letters outside ASCII in the folder names.
TEST(ManualAddress, InstalledManualBesideTheProgram) {
    testing::TempTree tree;
    const std::string bin = tree.Folder("opt/my tools ä/bin");
    const std::string manual = ManualBeside(bin);
    tree.File(manual.substr(tree.Root().size()), "<html></html>");

    const std::string address = ManualAddress(QString::fromStdString(bin));
    EXPECT_EQ(address.rfind("file:///", 0), 0u) << address;
    EXPECT_EQ(address.find(' '), std::string::npos) << address;
    EXPECT_NE(address.find("my%20tools%20%C3%A4"), std::string::npos) << address;
    EXPECT_EQ(QUrl(QString::fromStdString(address)).toLocalFile().toStdString(), manual);
}

// Without an installed manual (a build tree, a missing or odd file) the
// button opens the maker's page.
TEST(ManualAddress, MakersPageWhenNoManualIsInstalled) {
    testing::TempTree tree;
    const std::string bare = tree.Folder("bare/bin");
    const std::string withFolder = tree.Folder("folder/bin");
    std::filesystem::create_directories(ManualBeside(withFolder));  // a folder named manual.html
    for (const std::string& programFolder : {bare, withFolder, std::string()})
        EXPECT_EQ(ManualAddress(QString::fromStdString(programFolder)), kMakerWebPage)
            << programFolder;
}

}  // namespace
}  // namespace sorvane
