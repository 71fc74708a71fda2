#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class AppContext;
class QWidget;

// Where embedded windows live: the main window's client area, one page in front at a time.
class EmbeddedHost {
public:
    virtual ~EmbeddedHost() = default;
    // Places a new window in the client area and brings it to the front.
    virtual void embed(QWidget* window) = 0;
    virtual void bringToFront(QWidget* window) = 0;
    // The embedded windows open now.
    virtual QList<QWidget*> pages() const = 0;
};

// The windows that later subsystems provide: each registers a factory under the window's
// component name ("form_sales") at start; the openers create windows only through it. A name
// without a factory is a window whose subsystem is not built in, so its commands stay off.
class WindowRegistry {
public:
    enum class Kind { Embedded, Dialog, Modeless };
    using Factory = std::function<QWidget*(AppContext&)>;

    void registerWindow(const QString& name, Kind kind, Factory factory);
    bool has(const QString& name) const;
    // The names registered, lower-cased, sorted.
    QStringList names() const;
    Kind kind(const QString& name) const;
    // Creates the window; it gets `name` as its object name when it has none, and frees
    // itself when closed. Nullptr when nothing is registered under the name.
    QWidget* create(const QString& name, AppContext& context) const;

    void setHost(EmbeddedHost* host) { m_host = host; }
    EmbeddedHost* host() const { return m_host; }
    // An open window by its component name, compared without case: an embedded page or a
    // shown top-level window.
    QWidget* find(const QString& name) const;
    // The window `control` belongs to: the embedded page that holds it, else its top-level
    // window.
    QWidget* windowOf(QWidget* control) const;

private:
    struct Entry {
        Kind kind;
        Factory factory;
    };
    QHash<QString, Entry> m_entries;  // by lower-cased name
    EmbeddedHost* m_host = nullptr;
};
