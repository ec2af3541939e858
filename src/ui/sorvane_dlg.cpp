/*
 * Builds the main window, wires its controls to the search controller and decides when the window
 * may close. The constructor creates the controls before the controller that refers to them, and
 * fits the template to the texts before taking sizes from it. From then on, button presses go to
 * the controller, and its signals come back to reset the sort, refresh the menus or close the
 * window. Closing can take two passes, because a running search has to end first.
 */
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
#include "ui/counter_label.h"
#include "ui/dialog_templates.h"
#include "ui/search_page.h"
#include "ui/sorvane_tabs.h"
#include "ui/window_accessible.h"

namespace sorvane {

CSorvaneDlg::CSorvaneDlg(PlatformServices& services, SearchWorkFactory makeWork, QWidget* parent)
    : QMainWindow(parent), m_services(services), m_units(QApplication::font()) {
    setObjectName(QString::fromStdString(ids::ControlName(ids::kDialogMain)));
    setWindowTitle(QStringLiteral("Sorvane"));
    QIcon icon(QStringLiteral(":/sorvane/icon.svg"));
    for (int size : {16, 24, 32, 48, 128, 256})
        icon.addFile(QStringLiteral(":/sorvane/icon-%1.png").arg(size), QSize(size, size));
    setWindowIcon(icon);
    ConnectPlacement();
    CounterLabel::InstallAccessibility();
    InstallWindowAccessibility();

    // These steps depend on each other: ConnectSearch dereferences the control pointers
    // CreateControls sets, and the fitting must be done before TemplateClientSize is read below.
    CreateMenu();
    CreateControls();
    ConnectSearch(std::move(makeWork));
    FitTemplateToTexts();
    ApplyLanguage();
    // A main window's size includes its menu bar, so the bar's height is added to the client
    // height: a 300 pixel client under a 24 pixel bar needs 324.
    resize(TemplateClientSize() +
           QSize(0, menuWidget() != nullptr ? menuWidget()->sizeHint().height() : 0));
    // Larger than the template's own minimum by the dialog units of a larger
    // font and by what the texts made the template grow.
    const QSize grown = TemplateClientSize() - m_units.ToPixels(kMainWindowTemplate.size);
    m_placement->SetMinimumSizes(
        WindowPlacement::ScaledMinimumSize(m_units.BaseWidth(), m_units.BaseHeight(), grown),
        m_minimumClient);
    // Comes after the default size and texts, so that the stored place and language replace them;
    // the layout and counters then follow what was restored.
    ReadAllSettings();
    LayoutMainWindow();
    RefreshCounters();
    StartTimer0();
    qApp->installEventFilter(this);
}

CSorvaneDlg::~CSorvaneDlg() {
    // Done while the members still exist: QObject would drop the filter by itself only after they
    // are destroyed, and an event arriving in between would reach a half-destroyed window.
    qApp->removeEventFilter(this);
}

QSize CSorvaneDlg::TemplateClientSize() const {
    // Grows with the layout, so calls before and after FitTemplateToTexts can give different
    // sizes.
    return m_layout.Size(kMainWindowTemplate.size);
}

void CSorvaneDlg::CreateControls() {
    const MainWindowTemplate& t = kMainWindowTemplate;
    m_client = new QWidget(this);
    setCentralWidget(m_client);
    m_client->resize(TemplateClientSize());

    // Created in template order, which is the Tab order.
    m_tabs = new CSorvaneTabs(m_client);
    m_layout.Add(m_tabs, t.tabControl);
    m_tabs->InitPages(m_units, m_services, [this] { return KeptText(ids::kTextBrowse); });
    m_searchButton = new QPushButton(QStringLiteral("Search"), m_client);
    m_layout.Add(m_searchButton, t.searchButton);
    CreateResultList();
    // Captions and values alternate in the template, even entries captions and odd ones values;
    // each caption must exist before the value that refers to it.
    m_foundCaption = Counter(t.counters[0], QStringLiteral("Found"));
    m_foundValue = Counter(t.counters[1], QStringLiteral("0"), m_foundCaption);
    m_selectedCaption = Counter(t.counters[2], QStringLiteral("Selected"));
    m_selectedValue = Counter(t.counters[3], QStringLiteral("0"), m_selectedCaption);
    m_searchedCaption = Counter(t.counters[4], QStringLiteral("Searched"));
    m_searchedValue = Counter(t.counters[5], QStringLiteral("0"), m_searchedCaption);
    // The line and the grip are placed by LayoutMainWindow in pixels.
    m_line = new QFrame(m_client);
    m_line->setFrameShape(QFrame::HLine);
    m_line->setFrameShadow(QFrame::Sunken);
    NameControl(m_line, ids::kEtchedLine);
    m_statusLine = new QLineEdit(m_client);
    m_statusLine->setReadOnly(true);
    m_statusLine->setFrame(false);
    m_layout.Add(m_statusLine, t.statusLine);
    m_grip = new QLabel(m_client);
    NameControl(m_grip, ids::kSizeGrip);
    // The size kept when the picture is missing; otherwise the picture's own size replaces it.
    m_grip->resize(m_units.X(5), m_units.Y(5));
    // Without the picture the control stays empty.
    if (const QPixmap grip(QStringLiteral(":/sorvane/grip.png")); !grip.isNull()) {
        m_grip->setPixmap(grip);
        m_grip->resize(grip.size());
    }
}

void CSorvaneDlg::ConnectSearch(SearchWorkFactory makeWork) {
    // Filled by position: the three value labels share one type, so swapping them would compile
    // and show counts in the wrong place. The two lambdas are asked at each use and so follow a
    // language change.
    SearchControls controls{*m_tabs,
                            *m_model,
                            *m_list,
                            *m_searchButton,
                            *m_foundValue,
                            *m_selectedValue,
                            *m_searchedValue,
                            *m_statusLine,
                            [this](int textId) { return KeptText(textId); },
                            [this] { return m_languageName; }};
    m_search = std::make_unique<SearchController>(std::move(controls), m_services,
                                                  std::move(makeWork), *this);
    connect(m_searchButton, &QPushButton::clicked, m_search.get(), &SearchController::StartOrStop);
    connect(&m_tabs->SearchPage(), &CSearch::ClearResultsClicked, m_search.get(),
            &SearchController::StopAndClearResults);
    connect(m_search.get(), &SearchController::ListReset, this, &CSorvaneDlg::ResetSort);
    // Calls close() again after the run has ended, so closeEvent this time finds no search running
    // and the settings are written.
    connect(m_search.get(), &SearchController::CloseRequested, this, &CSorvaneDlg::close);
    connect(m_search.get(), &SearchController::CountersRefreshed, this,
            &CSorvaneDlg::RefreshMenuStates);
}

void CSorvaneDlg::CreateResultList() {
    // The view takes the model by reference, so the model is made first.
    m_model = new ResultModel(m_services, this);
    m_list = new ResultListView(*m_model, m_client);
    m_layout.Add(m_list, kMainWindowTemplate.resultList);
    ConnectResultList();
}

QLabel* CSorvaneDlg::Counter(const TemplateControl& entry, const QString& text,
                             const QLabel* caption) {
    auto* label = caption != nullptr ? new CounterLabel(*caption, text, m_client)
                                     : new QLabel(text, m_client);
    label->setAlignment(Qt::AlignCenter);
    m_layout.Add(label, entry);
    return label;
}

void CSorvaneDlg::SelectPage(int index) {
    m_tabs->SelectPage(index);
}

void CSorvaneDlg::FocusWindow() {
    // focusWidget() is null until a child has been given the focus; the tab control takes it then.
    QWidget* last = focusWidget();
    (last != nullptr ? last : static_cast<QWidget*>(m_tabs))->setFocus(Qt::OtherFocusReason);
}

bool CSorvaneDlg::CloseMainWindow() {
    // Returns before the settings are written; they are saved on the later call, when no search
    // runs.
    if (m_search->IsRunning()) {
        m_search->StopAndClose();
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
