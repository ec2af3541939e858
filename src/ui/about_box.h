#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QPushButton;

namespace sorvane {

class PlatformServices;

// The About box: banner, product text, picture, OK and a button that opens
// the maker's web page. Drawn on white; its caption is text 166 of the
// language the main window uses.
class CAbout : public QDialog {
public:
    CAbout(PlatformServices& services, const std::string& languageName, QWidget* parent = nullptr);

private:
    void OpenMakerWebPage();

    PlatformServices& m_services;
};

// Runs the About box modally over `parent`; nothing happens before or after.
void ShowAbout(QWidget* parent, PlatformServices& services, const std::string& languageName);

}  // namespace sorvane
