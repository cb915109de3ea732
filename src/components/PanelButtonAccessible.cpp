#include "components/PanelButtonAccessible.h"

#include "components/PnlBtn.h"

#include <QAccessibleWidget>

namespace quorix {
namespace {

class PanelButtonAccessible : public QAccessibleWidget {
public:
    explicit PanelButtonAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        auto* b = static_cast<TPanelButton*>(widget());
        if (t == QAccessible::Name) {
            QString name = b->accessibleName();
            if (name.isEmpty())
                name = QString(b->Caption()).remove(QLatin1Char('&'));
            if (name.isEmpty())
                name = b->toolTip();
            return name;
        }
        if (t == QAccessible::Description)
            return b->toolTip();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (action == pressAction()) {
            auto* b = static_cast<TPanelButton*>(widget());
            if (b->isEnabled())
                b->Click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
};

// A painted label or panel reads as a label named by its caption (accelerator marks
// removed).
class CaptionLabelAccessible : public QAccessibleWidget {
public:
    explicit CaptionLabelAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            if (!name.isEmpty())
                return name;
            return widget()->property("Caption").toString().remove(QLatin1Char('&'));
        }
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (object && object->isWidgetType() && className == QLatin1String("quorix::TPanelButton"))
        return new PanelButtonAccessible(static_cast<QWidget*>(object));
    if (object && object->isWidgetType() &&
        (className == QLatin1String("quorix::TCustomLabel") ||
         className == QLatin1String("quorix::TtesPanel")))
        return new CaptionLabelAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

void InstallPanelButtonAccessibility() {
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(Factory);
        installed = true;
    }
}

} // namespace quorix
