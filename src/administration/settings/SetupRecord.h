#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

// Every value the settings window shows, by setting name (the name of the control that shows
// it; for a group of radio buttons, the name of the setting). Texts are QString with "\n"
// line ends, flags bool, choices int (-1: no button selected).
class SetupRecord {
public:
    // The values the window is built with, before anything is loaded.
    static SetupRecord defaults();

    QString text(const QString& name) const { return m_values.value(name).toString(); }
    bool flag(const QString& name) const { return m_values.value(name).toBool(); }
    int choice(const QString& name) const { return m_values.value(name, -1).toInt(); }
    QVariant value(const QString& name) const { return m_values.value(name); }
    void set(const QString& name, const QVariant& value) { m_values.insert(name, value); }

    QStringList names() const { return m_values.keys(); }
    // The names whose values differ from `other`.
    QStringList differences(const SetupRecord& other) const;

private:
    QMap<QString, QVariant> m_values;
};
