#include "ui/sorvane_dlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include "results/result_list_view.h"
#include "results/result_model.h"
#include "texts/resource_ids.h"
#include "texts/text_ids.h"
#include "ui/search_page.h"
#include "ui/sorvane_tabs.h"

namespace sorvane {

CSorvaneDlg::CSorvaneDlg(PlatformServices& services, QWidget* parent)
    : QMainWindow(parent), m_services(services), m_units(QApplication::font()) {
    setObjectName(QString::fromStdString(ids::ControlName(ids::kDialogMain)));
    setWindowTitle(QStringLiteral("Sorvane"));
    QIcon icon(QStringLiteral(":/sorvane/icon.svg"));
    for (int size : {16, 24, 32, 48, 128, 256})
        icon.addFile(QStringLiteral(":/sorvane/icon-%1.png").arg(size), QSize(size, size));
    setWindowIcon(icon);
    m_timer0.setSingleShot(true);
    m_timer0.setInterval(0);
    connect(&m_timer0, &QTimer::timeout, this, [this] {
        // Maximized only once the window manager has placed the restored
        // window, or it would keep that placement's rectangle as its own.
        if (m_timer0Maximizes && m_placedFrame) {
            m_timer0.start(kPlacementPollMilliseconds);
            return;
        }
        m_timer0.setInterval(0);
        if (m_timer0Maximizes) {
            showMaximized();
            // After Qt's own report of the state it asked for.
            m_maximizeAsked.start();
        }
        activateWindow();
        FocusWindow();
    });

    // A window manager that never reports the placement it was asked for
    // leaves the window where it put it: from then on that is the user's.
    m_settleTimer.setSingleShot(true);
    m_settleTimer.setInterval(kSettleMilliseconds);
    connect(&m_settleTimer, &QTimer::timeout, this, &CSorvaneDlg::GiveUpPlacement);

    CreateMenu();
    CreateControls();
    FitTemplateToTexts();
    ApplyLanguage();
    RecordAnchorOffsets(TemplateClientSize());
    resize(TemplateClientSize() +
           QSize(0, menuWidget() != nullptr ? menuWidget()->sizeHint().height() : 0));
    ApplyMinimumSize();
    ReadAllSettings();
    LayoutMainWindow();
    RefreshCounters();
    StartTimer0();
    qApp->installEventFilter(this);
}

CSorvaneDlg::~CSorvaneDlg() {
    qApp->removeEventFilter(this);
}

QSize CSorvaneDlg::TemplateClientSize() const {
    return m_layout.Size(414, 274);
}

void CSorvaneDlg::CreateControls() {
    m_client = new QWidget(this);
    setCentralWidget(m_client);
    m_client->resize(TemplateClientSize());

    // Created in template order, which is the Tab order.
    m_tabs = new CSorvaneTabs(m_client);
    m_layout.Add(m_tabs, ids::kTabControl, QRect(7, 7, 344, 107));
    m_tabs->InitPages(m_units, m_services, [this] { return KeptText(ids::kTextBrowse); });
    m_searchButton = new QPushButton(QStringLiteral("Search"), m_client);
    m_layout.Add(m_searchButton, ids::kSearchButton, QRect(357, 19, 50, 18));
    CreateResultList();
    m_foundCaption = Counter(ids::kFoundCaption, QStringLiteral("Found"), kCounterRects[0]);
    m_foundValue = Counter(ids::kFoundValue, QStringLiteral("0"), kCounterRects[1]);
    m_selectedCaption =
        Counter(ids::kSelectedCaption, QStringLiteral("Selected"), kCounterRects[2]);
    m_selectedValue = Counter(ids::kSelectedValue, QStringLiteral("0"), kCounterRects[3]);
    m_searchedCaption =
        Counter(ids::kSearchedCaption, QStringLiteral("Searched"), kCounterRects[4]);
    m_searchedValue = Counter(ids::kSearchedValue, QStringLiteral("0"), kCounterRects[5]);
    // The line, the status line's height and the grip are placed by
    // LayoutMainWindow in pixels.
    m_line = new QFrame(m_client);
    m_line->setFrameShape(QFrame::HLine);
    m_line->setFrameShadow(QFrame::Sunken);
    NameControl(m_line, ids::kEtchedLine);
    m_statusLine = new QLineEdit(m_client);
    m_statusLine->setReadOnly(true);
    m_statusLine->setFrame(false);
    m_layout.Add(m_statusLine, ids::kStatusLine, QRect(7, 261, 400, 12));
    m_grip = new QLabel(m_client);
    NameControl(m_grip, ids::kSizeGrip);
    m_grip->resize(m_units.X(5), m_units.Y(5));
    // Without the picture the control stays empty.
    if (const QPixmap grip(QStringLiteral(":/sorvane/grip.png")); !grip.isNull()) {
        m_grip->setPixmap(grip);
        m_grip->resize(grip.size());
    }

    connect(m_searchButton, &QPushButton::clicked, this, [this] { OnSearch(); });
    connect(&m_run, &SearchRun::RowsArrived, this,
            [this](std::vector<ResultRow>* rows) { m_model->AppendRows(std::move(*rows)); });
    connect(&m_run, &SearchRun::ProgressChanged, this, &CSorvaneDlg::OnRunProgress);
    connect(&m_run, &SearchRun::Finished, this, &CSorvaneDlg::OnRunFinished);
    connect(&m_tabs->SearchPage(), &CSearch::ClearResultsClicked, this,
            [this] { OnClearResultsButton(); });
}

QLabel* CSorvaneDlg::Counter(int id, const QString& text, QRect rect) {
    auto* label = new QLabel(text, m_client);
    label->setAlignment(Qt::AlignCenter);
    m_layout.Add(label, id, rect);
    return label;
}

void CSorvaneDlg::SelectPage(int index) {
    m_tabs->SelectPage(index);
}

void CSorvaneDlg::StartTimer0() {
    m_timer0Maximizes = m_showState == 2;
    m_timer0.start();
}

void CSorvaneDlg::FocusWindow() {
    QWidget* last = focusWidget();
    (last != nullptr ? last : static_cast<QWidget*>(m_tabs))->setFocus(Qt::OtherFocusReason);
}

bool CSorvaneDlg::CloseMainWindow() {
    if (IsSearchRunning()) {
        RequestStopAndClose();
        return false;
    }
    WriteAllSettings();
    return true;
}

void CSorvaneDlg::closeEvent(QCloseEvent* event) {
    if (CloseMainWindow())
        event->accept();
    else
        event->ignore();
}

}  // namespace sorvane
