#include "ui/about_box.h"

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

QString ObjectName(int id) {
    return QString::fromStdString(ids::ControlName(id));
}

// The SVG picture drawn at `size` pixels; a null pixmap when it cannot be
// read, so its place stays empty.
QPixmap RenderPicture(const QString& resource, QSize size) {
    QSvgRenderer renderer(resource);
    if (!renderer.isValid())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    return QPixmap::fromImage(image);
}

// A picture shown in its own size with its top left corner at `topLeft`.
QLabel* AddPicture(QWidget* parent, const QString& resource, QSize size, QPoint topLeft) {
    auto* label = new QLabel(parent);
    label->setPixmap(RenderPicture(resource, size));
    label->setGeometry(QRect(topLeft, size));
    return label;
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
    setObjectName(ObjectName(ids::kDialogAbout));
    setWindowTitle(QString::fromStdString(LoadLanguageString(languageName, ids::kTextAbout)));

    // The whole box, the surroundings of buttons and the texts, on white.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    const DialogUnits units(font());

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(ObjectName(kOkButtonId));
    ok->setDefault(true);
    ok->setGeometry(units.ToPixels(kOkRect));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // The button shows the whole address: it grows to the right when the
    // template width is too narrow for it in this font.
    auto* web = new QPushButton(WebButtonCaption(), this);
    web->setObjectName(ObjectName(ids::kAboutWebButton));
    web->setAutoDefault(false);
    QRect webRect = units.ToPixels(kWebButtonRect);
    webRect.setWidth(qMax(webRect.width(), web->sizeHint().width()));
    web->setGeometry(webRect);
    connect(web, &QPushButton::clicked, this, &CAbout::OpenMakerWebPage);

    AddPicture(this, QStringLiteral(":/sorvane/about-banner.svg"), kBannerSize,
               units.ToPixels(kBannerRect).topLeft());

    auto* text = new QLabel(this);
    text->setText(QStringLiteral("%1\n\n%2\n\n%3")
                      .arg(QString::fromUtf8(kProductName), QString::fromUtf8(kVersionText),
                           QString::fromUtf8(kMakerNotice)));
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setWordWrap(true);
    text->setGeometry(units.ToPixels(kTextRect));

    QLabel* picture = AddPicture(this, QStringLiteral(":/sorvane/about-picture.svg"), kPictureSize,
                                 units.ToPixels(kPictureRect).topLeft());
    picture->setObjectName(ObjectName(ids::kAboutPicture));

    // The template size, grown where a small font would cut off a picture or
    // the widened button.
    QRect contents(0, 0, units.X(kTemplateWidth), units.Y(kTemplateHeight));
    const QMargins margin(0, 0, units.X(kOkRect.x()), units.Y(kOkRect.x()));
    for (const QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        contents = contents.united(child->geometry().marginsAdded(margin));
    setFixedSize(contents.size());
}

void CAbout::OpenMakerWebPage() {
    // An address, not a file: the desktop's handler for it opens it. The
    // box stays open.
    if (const QString failure = m_services.OpenUrl(QString::fromUtf8(kMakerWebPage));
        !failure.isEmpty())
        m_services.ShowMessage(this, failure, PlatformServices::MessageKind::Error);
}

void ShowAbout(QWidget* parent, PlatformServices& services, const std::string& languageName) {
    CAbout about(services, languageName, parent);
    about.exec();
}

}  // namespace sorvane
