/*
 * Stands in for the desktop's dialogs, file actions and drag and drop, so that code using
 * PlatformServices can be tested without a user. A test fills the answer members, runs the code
 * under test and then looks at the recorded calls, which are appended in call order. Nothing is
 * reset between calls: an answer is given again until the test changes it, and the records grow
 * for as long as the object lives.
 */
#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/shell/platform_services.h"

namespace sorvane::testing {

// Records every call and answers with what the test put in its public
// members; nothing leaves the process.
class FakePlatformServices : public PlatformServices {
public:
    struct Message {
        QString text;
        MessageKind kind;
    };

    // Answers.
    Answer answer = Answer::Ok;
    // The three choices start empty, so a dialog returns no path until the test sets one.
    std::optional<std::string> folderChoice;
    std::optional<std::string> openFileChoice;
    std::optional<std::string> saveFileChoice;
    // The position of the file type chosen with saveFileChoice.
    int saveFileType = 0;
    // Shared by OpenPath, OpenUrl and ShowInFolder; a test that needs different results must
    // change it between the calls.
    QString openError;
    // Returned as it stands, whatever paths are passed; the list is not matched to their number.
    std::vector<QString> trashErrors;
    std::vector<QString> deleteErrors;
    Qt::DropAction dropAction = Qt::IgnoreAction;
    // Runs inside DragPaths, as the drop target would act on the files.
    std::function<void()> duringDrag;
    // Runs inside ShowMessage, as a nested event loop would let code run.
    std::function<void()> duringMessage;

    // Calls seen.
    std::vector<std::string> languages;
    std::vector<Message> messages;
    std::vector<QString> folderTitles;
    // The file types each save dialog offered.
    std::vector<QStringList> saveFileTypes;
    std::vector<std::string> folderStarts;
    std::vector<std::string> opened;
    std::vector<QString> openedUrls;
    // Entry and folder of each ShowInFolder.
    std::vector<std::pair<std::string, std::string>> shownInFolder;
    std::vector<std::vector<std::string>> trashed;
    std::vector<std::vector<std::string>> deleted;
    // Filled together with propertiesTitles, so the same index in both belongs to the same call.
    std::vector<std::vector<std::string>> propertiesShown;
    std::vector<QStringList> propertiesTitles;
    std::vector<std::vector<std::string>> copied;
    std::vector<std::vector<std::string>> dragged;
    int iconRequests = 0;

    void SetLanguage(std::string_view languageName) override {
        // Builds a string of its own, because the view may not outlive the call.
        languages.emplace_back(languageName);
    }
    Answer ShowMessage(QWidget*, const QString& text, MessageKind kind) override {
        // Recorded before the hook runs, so the hook can already see this message, and one shown
        // from within it comes after. The answer is read last, so the hook may still change it.
        messages.push_back({text, kind});
        if (duringMessage)
            duringMessage();
        return answer;
    }
    std::optional<std::string> ChooseFolder(QWidget*, const QString& title,
                                            const std::string& startFolder) override {
        folderTitles.push_back(title);
        folderStarts.push_back(startFolder);
        return folderChoice;
    }
    std::optional<std::string> ChooseFileToOpen(QWidget*, const QString&, const QString&) override {
        // Leaves no record; a test notices this call only by what is done with the path.
        return openFileChoice;
    }
    std::optional<SaveChoice> ChooseFileToSave(QWidget*, const QString&,
                                               const QStringList& filters) override {
        // Recorded before the choice is looked at, so a dialog that returns nothing is seen too.
        saveFileTypes.push_back(filters);
        if (!saveFileChoice)
            return std::nullopt;
        return SaveChoice{*saveFileChoice, saveFileType};
    }
    QString OpenPath(const std::string& path) override {
        opened.push_back(path);
        return openError;
    }
    QString OpenUrl(const QString& url) override {
        openedUrls.push_back(url);
        return openError;
    }
    QString ShowInFolder(const std::string& entry, const std::string& folder) override {
        shownInFolder.push_back({entry, folder});
        return openError;
    }
    std::vector<QString> MoveToTrash(const std::vector<std::string>& paths) override {
        // One element per call: moving two files at once gives one list of two paths. The files
        // themselves stay where they are.
        trashed.push_back(paths);
        return trashErrors;
    }
    std::vector<QString> DeletePermanently(const std::vector<std::string>& paths) override {
        deleted.push_back(paths);
        return deleteErrors;
    }
    void ShowProperties(QWidget*, const std::vector<std::string>& paths,
                        const QStringList& titles) override {
        propertiesShown.push_back(paths);
        propertiesTitles.push_back(titles);
    }
    void CopyPathsToClipboard(const std::vector<std::string>& paths) override {
        copied.push_back(paths);
    }
    Qt::DropAction DragPaths(QWidget*, const std::vector<std::string>& paths) override {
        dragged.push_back(paths);
        // The hook can remove or change the dragged files before the caller learns the drop
        // action, which is read only afterwards.
        if (duringDrag)
            duringDrag();
        return dropAction;
    }
    QIcon IconFor(const std::string&, bool) override {
        // Only counted; the icon returned is a null one.
        ++iconRequests;
        return {};
    }
};

}  // namespace sorvane::testing
