/*
 * Adds the window's visible popup menus to its accessible children, numbered after the controls
 * the base class counts. Qt asks the installed factory for an interface; counting, lookup by index
 * and the reverse lookup then each gather the menus afresh, so an index holds only until a menu
 * opens or closes.
 */
#include "ui/window_accessible.h"

#include <QAccessibleWidget>
#include <QMenu>

#include <vector>

#include "ui/sorvane_dlg.h"

namespace sorvane {
namespace {

class WindowAccessible : public QAccessibleWidget {
public:
    explicit WindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

    int childCount() const override {
        return QAccessibleWidget::childCount() + static_cast<int>(OpenMenus().size());
    }

    QAccessibleInterface* child(int index) const override {
        const int controls = QAccessibleWidget::childCount();
        if (index < controls)
            return QAccessibleWidget::child(index);
        const std::vector<QMenu*> menus = OpenMenus();
        // With 5 controls and one open menu, index 5 gives menu 0 and index 6 gives null. Negative
        // indexes have already gone to the base class.
        const auto menu = static_cast<std::size_t>(index - controls);
        return menu < menus.size() ? QAccessible::queryAccessibleInterface(menus[menu]) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        const std::vector<QMenu*> menus = OpenMenus();
        for (std::size_t i = 0; i < menus.size(); ++i)
            if (child != nullptr && child->object() == menus[i])
                return QAccessibleWidget::childCount() + static_cast<int>(i);
        return QAccessibleWidget::indexOfChild(child);
    }

private:
    // The window's own popup menus that show now; the menu bar's are reached
    // through the bar.
    std::vector<QMenu*> OpenMenus() const {
        std::vector<QMenu*> menus;
        for (QMenu* menu : widget()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
            if (menu->isVisible())
                menus.push_back(menu);
        return menus;
    }
};

QAccessibleInterface* WindowInterface(const QString& className, QObject* object) {
    if (className == QLatin1String(CSorvaneDlg::staticMetaObject.className()) &&
        object->isWidgetType())
        return new WindowAccessible(static_cast<QWidget*>(object));
    // Null lets Qt go on to other factories and the base class names. An interface returned above
    // belongs to Qt's accessibility cache, which deletes it.
    return nullptr;
}

}  // namespace

void InstallWindowAccessibility() {
    QAccessible::installFactory(WindowInterface);
}

}  // namespace sorvane
