#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// An ini file with the semantics the station files were written with: sections and keys
// compare case-insensitively, values are plain text (surrounding blanks and one pair of
// enclosing double or single quotes dropped on reading), booleans are "1" and "0". The file keeps
// its order and comments. Every write that changes a value saves the whole file at once
// (WholeFile), unless caching is switched on; then save() writes it.
// A file is read as UTF-8 when its bytes are UTF-8, otherwise in the legacy code page
// (GB18030), as files written on the shop's older tills are; it is written back in the
// encoding it was read in, so no entry is lost or garbled.
class IniFile {
public:
    explicit IniFile(QString path);

    const QString& path() const { return m_path; }
    bool exists() const;
    // Why an existing file is not a readable settings file (cannot be opened, far too large,
    // empty, not text, an encoding that is neither UTF-8 nor the legacy code page, cut off, a
    // line that is no entry); empty when it reads well or does not exist. What could be read is
    // still read; a file too large for a settings file is not read at all.
    const QString& readProblem() const { return m_readProblem; }
    // True when the file was read in the legacy code page.
    bool isLegacyEncoded() const { return m_legacy; }

    QString readString(const QString& section, const QString& key, const QString& def = QString()) const;
    int readInteger(const QString& section, const QString& key, int def) const;
    bool readBool(const QString& section, const QString& key, bool def) const;
    double readFloat(const QString& section, const QString& key, double def) const;
    bool valueExists(const QString& section, const QString& key) const;
    bool sectionExists(const QString& section) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    bool writeString(const QString& section, const QString& key, const QString& value);
    bool writeInteger(const QString& section, const QString& key, int value);
    bool writeBool(const QString& section, const QString& key, bool value);
    bool deleteKey(const QString& section, const QString& key);
    bool eraseSection(const QString& section);
    // Drops everything read, so the next save writes only what is written from now on (a
    // damaged file replaced whole by good settings).
    void clear();

    void setCacheUpdates(bool on) { m_cache = on; }
    // Writes the file whole; false when it cannot be written (the old file then stays as it
    // was). Nothing is written when nothing changed since the file was read or last saved.
    bool save();
    // Why the last save failed ("磁盘空间不足" or the system's reason).
    const QString& errorString() const { return m_error; }

private:
    struct Line {
        QString text;  // the line as read (comments, blanks) or built
        QString key;   // empty for non-entry lines
        QString value;
    };
    struct Section {
        QString name;
        QVector<Line> lines;
    };

    void load();
    Section* findSection(const QString& name);
    const Section* findSection(const QString& name) const;
    const Line* findLine(const QString& section, const QString& key) const;
    bool changed();

    QString m_path;
    QVector<Line> m_preamble;
    QVector<Section> m_sections;
    bool m_cache = false;
    bool m_dirty = false;
    bool m_legacy = false;
    bool m_bom = false;
    QString m_error;
    QString m_readProblem;
};
