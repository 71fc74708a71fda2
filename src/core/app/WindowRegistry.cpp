/*
 * Keeps window factories under lower-cased names, so Form_Sales and form_sales reach the same
 * entry. create builds a window but neither embeds nor shows it. find and windowOf go through the
 * host's pages before the top-level windows; without a host only the latter count.
 */
#include "core/app/WindowRegistry.h"

#include <QApplication>
#include <QWidget>

void WindowRegistry::registerWindow(const QString& name, Kind kind, Factory factory) {
    m_entries.insert(name.toLower(), Entry{kind, std::move(factory)});
}

QStringList WindowRegistry::names() const {
    QStringList names = m_entries.keys();
    names.sort();
    return names;
}

bool WindowRegistry::has(const QString& name) const {
    return m_entries.contains(name.toLower());
}

WindowRegistry::Kind WindowRegistry::kind(const QString& name) const {
    // An unregistered name also reads as Embedded; only has() tells the two apart.
    return m_entries.value(name.toLower(), Entry{Kind::Embedded, {}}).kind;
}

QWidget* WindowRegistry::create(const QString& name, AppContext& context) const {
    const auto it = m_entries.constFind(name.toLower());
    if (it == m_entries.cend())
        return nullptr;
    QWidget* w = it->factory(context);
    if (!w)
        return nullptr;
    if (w->objectName().isEmpty())
        w->setObjectName(name);
    w->setAttribute(Qt::WA_DeleteOnClose);
    return w;
}

QWidget* WindowRegistry::find(const QString& name) const {
    if (m_host) {
        for (QWidget* page : m_host->pages()) {
            if (page->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return page;
        }
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // A closed window waits hidden for its deferred deletion and must not be found as open.
        if (top->isVisible() && top->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return top;
    }
    return nullptr;
}

QWidget* WindowRegistry::windowOf(QWidget* control) const {
    if (m_host) {
        for (QWidget* page : m_host->pages()) {
            // isAncestorOf does not cross into another window: a control in a dialog whose parent
            // is a page yields the dialog.
            if (page == control || page->isAncestorOf(control))
                return page;
        }
    }
    return control->window();
}
