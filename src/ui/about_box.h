#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QPushButton;

namespace sorvane {

class PlatformServices;

// The About box: banner, product text, picture, OK and a button that opens
// the maker's web page. Drawn on white with dark text in every colour scheme;
// the pictures are drawn for the screen's device pixel ratio. Its caption is
// text 166 of the language the main window uses.
class CAbout : public QDialog {
public:
    CAbout(PlatformServices& services, const std::string& languageName, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OpenMakerWebPage();
    // Draws both pictures anew when the device pixel ratio has changed.
    void RenderPictures();

    PlatformServices& m_services;
    QLabel* m_banner = nullptr;
    QLabel* m_picture = nullptr;
    qreal m_pictureRatio = 0;
};

// Runs the About box modally over `parent`; nothing happens before or after.
void ShowAbout(QWidget* parent, PlatformServices& services, const std::string& languageName);

}  // namespace sorvane
