#include "ui/about_box.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QSvgRenderer>

#include "platform/shell/platform_services.h"
#include "texts/language_texts.h"
#include "texts/resource_ids.h"
#include "texts/text_ids.h"
#include "ui/about_texts.h"
#include "ui/dialog_units.h"
#include "ui/manual_address.h"
#include "ui/template_layout.h"

namespace sorvane {

namespace {

// Template of dialog 158, in dialog units.
constexpr int kTemplateWidth = 246;
constexpr int kTemplateHeight = 118;
constexpr int kOkButtonId = 1;
constexpr QRect kOkRect(6, 98, 50, 14);
constexpr QRect kWebButtonRect(59, 98, 85, 14);
constexpr QRect kBannerRect(7, 7, 137, 20);
constexpr QRect kTextRect(7, 33, 85, 44);
constexpr QRect kPictureRect(153, 8, 85, 79);
constexpr QSize kBannerSize(204, 30);
constexpr QSize kPictureSize(128, 128);

// The SVG picture drawn at `size` pixels on a screen of `pixelRatio`
// device pixels per pixel, so that it stays sharp there; a null pixmap when
// it cannot be read, so its place stays empty.
QPixmap RenderPicture(const QString& resource, QSize size, qreal pixelRatio) {
    QSvgRenderer renderer(resource);
    if (!renderer.isValid())
        return {};
    QImage image(size * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    image.setDevicePixelRatio(pixelRatio);
    return QPixmap::fromImage(image);
}

// The box's colours: white behind everything, as the template draws it, and
// dark text on it whatever the desktop's colour scheme says. Buttons keep
// the scheme's own face and text colours, which belong together.
QPalette WhitePalette(QPalette palette) {
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, Qt::white);
        palette.setColor(group, QPalette::WindowText, Qt::black);
    }
    palette.setColor(QPalette::Disabled, QPalette::Window, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x59, 0x59, 0x59));
    return palette;
}

// The address as a person reads it: without the "https://" in front.
QString WebButtonCaption() {
    QString address = QString::fromUtf8(kMakerWebPage);
    const QString scheme = QStringLiteral("https://");
    if (address.startsWith(scheme))
        address.remove(0, scheme.size());
    return address;
}

}  // namespace

CAbout::CAbout(PlatformServices& services, const std::string& languageName, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_services(services) {
    NameControl(this, ids::kDialogAbout);
    setWindowTitle(QString::fromStdString(LoadLanguageString(languageName, ids::kTextAbout)));

    // The whole box, the surroundings of buttons and the texts, on white.
    setPalette(WhitePalette(palette()));
    setAutoFillBackground(true);

    const DialogUnits units(font());

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    NameControl(ok, kOkButtonId);
    ok->setDefault(true);
    ok->setGeometry(units.ToPixels(kOkRect));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // The button shows the whole address: it grows to the right when the
    // template width is too narrow for it in this font.
    auto* web = new QPushButton(WebButtonCaption(), this);
    NameControl(web, ids::kAboutWebButton);
    web->setAutoDefault(false);
    QRect webRect = units.ToPixels(kWebButtonRect);
    webRect.setWidth(qMax(webRect.width(), web->sizeHint().width()));
    web->setGeometry(webRect);
    connect(web, &QPushButton::clicked, this, &CAbout::OpenMakerWebPage);

    m_banner = new QLabel(this);
    m_banner->setGeometry(QRect(units.ToPixels(kBannerRect).topLeft(), kBannerSize));

    auto* text = new QLabel(this);
    text->setText(QStringLiteral("%1\n\n%2\n\n%3")
                      .arg(QString::fromUtf8(kProductName), QString::fromUtf8(kVersionText),
                           QString::fromUtf8(kMakerNotice)));
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setWordWrap(true);
    text->setGeometry(units.ToPixels(kTextRect));

    m_picture = new QLabel(this);
    m_picture->setGeometry(QRect(units.ToPixels(kPictureRect).topLeft(), kPictureSize));
    NameControl(m_picture, ids::kAboutPicture);
    RenderPictures();

    // The template size, grown where a small font would cut off a picture or
    // the widened button.
    QRect contents(0, 0, units.X(kTemplateWidth), units.Y(kTemplateHeight));
    const QMargins margin(0, 0, units.X(kOkRect.x()), units.Y(kOkRect.x()));
    for (const QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        contents = contents.united(child->geometry().marginsAdded(margin));
    setFixedSize(contents.size());
}

void CAbout::RenderPictures() {
    const qreal ratio = devicePixelRatioF();
    if (ratio == m_pictureRatio)
        return;
    m_pictureRatio = ratio;
    m_banner->setPixmap(
        RenderPicture(QStringLiteral(":/sorvane/about-banner.svg"), kBannerSize, ratio));
    m_picture->setPixmap(
        RenderPicture(QStringLiteral(":/sorvane/about-picture.svg"), kPictureSize, ratio));
}

void CAbout::showEvent(QShowEvent* event) {
    // The screen the box opens on decides its device pixel ratio.
    RenderPictures();
    QDialog::showEvent(event);
}

void CAbout::OpenMakerWebPage() {
    // The installed manual, or the project's page: the desktop's handler for
    // the address opens it. The box stays open.
    if (const QString failure = m_services.OpenUrl(
            QString::fromStdString(ManualAddress(QCoreApplication::applicationDirPath())));
        !failure.isEmpty())
        m_services.ShowMessage(this, failure, PlatformServices::MessageKind::Error);
}

void ShowAbout(QWidget* parent, PlatformServices& services, const std::string& languageName) {
    CAbout about(services, languageName, parent);
    about.exec();
}

}  // namespace sorvane
