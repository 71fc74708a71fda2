/*
 * Holds a settings file in memory as sections of lines, answers lookups by section and key without
 * regard to case, and writes the whole file back. The constructor loads the file, and reads then
 * work on the loaded lines alone. Comments, blank lines and lines that could not be understood are
 * kept as text, so saving puts them back in place. Each change goes through changed(), which saves
 * at once unless m_cache is set.
 */
#include "core/base/IniFile.h"

#include "core/base/LegacyCodec.h"
#include "core/base/StationFile.h"
#include "core/base/WholeFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

// Loading reports nothing here: a fault is left in m_readProblem. Later changes to the file by
// others are not seen by this object.
IniFile::IniFile(QString path) : m_path(std::move(path)) {
    load();
}

bool IniFile::exists() const {
    return QFileInfo::exists(m_path);
}

namespace {

bool controlByte(char c) {
    // char may be signed; without the cast the bytes from 0x80 up, as in Chinese text, would be
    // negative and count as control bytes.
    const auto b = static_cast<unsigned char>(c);
    return (b < 0x20 && b != '\t' && b != '\r' && b != '\n') || b == 0x7F;
}

// UTF-8 when the bytes are UTF-8, also when only their last character was cut off.
bool decodeUtf8(const QByteArray& bytes, QString* text, bool* cutOff) {
    int tail = 0;
    if (!Is_Utf8(bytes)) {
        // Bad bytes are accepted only as an unfinished last character, so what comes before it
        // must be valid by itself.
        tail = Unfinished_Utf8_Tail(bytes);
        if (tail == 0 || !Is_Utf8(bytes.chopped(tail)))
            return false;
    }
    *text = QString::fromUtf8(bytes.chopped(tail));
    *cutOff = tail > 0;
    return true;
}

}  // namespace

void IniFile::load() {
    StationFileRead file = Read_Station_File(m_path, Station_Files::Settings);
    // A missing file is no problem: the object starts empty, and the first save creates the file.
    if (!file.exists)
        return;
    if (!file.ok()) {
        m_readProblem = file.problem;
        return;
    }
    QByteArray data = std::move(file.bytes);
    // The mark is taken off so that it does not become part of the first line; m_bom has save()
    // put it back.
    if (data.startsWith("\xEF\xBB\xBF")) {
        data.remove(0, 3);
        m_bom = true;
    }
    if (data.trimmed().isEmpty()) {
        m_readProblem = QStringLiteral("文件是空的");
        return;
    }
    // UTF-16 and binary files hold bytes no settings text has.
    if (std::any_of(data.cbegin(), data.cend(), controlByte))
        m_readProblem = QStringLiteral("不是可以读取的文本文件");
    QString text;
    bool cutOff = false;
    // m_legacy makes save() encode the text the same way again.
    if (!decodeUtf8(data, &text, &cutOff)) {
        text = LegacyCodec().decode(data);
        m_legacy = true;
        if (m_readProblem.isEmpty() &&
            (text.contains(QChar::ReplacementCharacter) || text.contains(QChar(0x1A))))
            m_readProblem = QStringLiteral("文字编码无法识别");
    }
    if (cutOff && m_readProblem.isEmpty())
        m_readProblem = QStringLiteral("文件末尾不完整");
    const QStringList lines = text.split(u'\n');
    // Lines before the first section header go to m_preamble, which is written back but not
    // searched by lookups.
    Section* current = nullptr;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString raw = lines[i];
        if (raw.endsWith(u'\r'))
            raw.chop(1);
        // "a=1\r\n" splits into "a=1" and an empty piece after the last line end. Kept as a line,
        // that piece would add a blank line to the file with each load and save.
        if (i == lines.size() - 1 && raw.isEmpty())
            break;
        const QString t = raw.trimmed();
        // A section name that occurs twice gives two entries; both are saved, but lookups find the
        // first.
        if (t.startsWith(u'[') && t.endsWith(u']')) {
            m_sections.append(Section{t.mid(1, t.size() - 2).trimmed(), {}});
            // Taken anew after each append, which may move the sections in memory.
            current = &m_sections.last();
            continue;
        }
        // An empty key marks a line that is no setting; lookups and keys() pass over it.
        Line line{raw, QString(), QString()};
        const qsizetype eq = raw.indexOf(u'=');
        const bool comment = t.startsWith(u';') || t.startsWith(u'#');
        // The first equals sign divides the line: "a=b=c" has the key "a" and the value "b=c". A
        // line beginning with the sign has no key.
        if (eq > 0 && !comment) {
            line.key = raw.left(eq).trimmed();
            line.value = raw.mid(eq + 1);
        } else if (!comment && !t.isEmpty() && m_readProblem.isEmpty()) {
            // Names the line by its number from 1 with its first 20 characters; the line itself is
            // still kept.
            m_readProblem = QStringLiteral("第%1行不是设置项：").arg(i + 1) + t.left(20);
        }
        (current ? current->lines : m_preamble).append(line);
    }
}

// The pointer is good only until sections are added or removed.
IniFile::Section* IniFile::findSection(const QString& name) {
    for (auto& s : m_sections) {
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

const IniFile::Section* IniFile::findSection(const QString& name) const {
    return const_cast<IniFile*>(this)->findSection(name);
}

const IniFile::Line* IniFile::findLine(const QString& section, const QString& key) const {
    const Section* s = findSection(section);
    if (!s)
        return nullptr;
    for (const auto& l : s->lines) {
        // Without the test for an empty key, asking for an empty name would find a comment or
        // blank line.
        if (!l.key.isEmpty() && l.key.compare(key, Qt::CaseInsensitive) == 0)
            return &l;
    }
    return nullptr;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
    const Line* l = findLine(section, key);
    if (!l)
        return def;
    QString v = l->value.trimmed();
    // One pair of matching quotes is dropped after trimming, so quotes can keep blanks at either
    // end of a value. A lone quote stays, as the size must be at least 2.
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const {
    // A missing key reads as empty text, which is no number, so it gives the default just as
    // "12px" does.
    const QString v = readString(section, key);
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? n : def;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const {
    const QString v = readString(section, key);
    if (v.isEmpty())
        return def;
    // Only the first character counts: "1" and "10" are true, "true" and "0" are false. The
    // default serves only a missing or empty value.
    return v.at(0) == u'1';
}

double IniFile::readFloat(const QString& section, const QString& key, double def) const {
    bool ok = false;
    const double d = readString(section, key).toDouble(&ok);
    return ok ? d : def;
}

bool IniFile::valueExists(const QString& section, const QString& key) const {
    return findLine(section, key) != nullptr;
}

bool IniFile::sectionExists(const QString& section) const {
    return findSection(section) != nullptr;
}

QStringList IniFile::sections() const {
    QStringList names;
    for (const auto& s : m_sections)
        names << s.name;
    return names;
}

QStringList IniFile::keys(const QString& section) const {
    QStringList names;
    if (const Section* s = findSection(section)) {
        for (const auto& l : s->lines) {
            if (!l.key.isEmpty())
                names << l.key;
        }
    }
    return names;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    // Keys and values are one line each.
    QString v = value;
    // A line break left in the value would make its rest a separate line at the next load; "a\nb"
    // is stored as "a b".
    v.replace(u'\r', u' ').replace(u'\n', u' ');
    Section* s = findSection(section);
    if (!s) {
        m_sections.append(Section{section, {}});
        s = &m_sections.last();
    }
    for (auto& l : s->lines) {
        if (!l.key.isEmpty() && l.key.compare(key, Qt::CaseInsensitive) == 0) {
            // An unchanged value does not rewrite the file.
            if (l.value == v)
                return true;
            // The comparison above is with the untrimmed value, so writing "1" over "a = 1" counts
            // as a change and gives "a=1". The key keeps the spelling it has in the file.
            l.value = v;
            l.text = l.key + u'=' + v;
            return changed();
        }
    }
    // New keys go after the section's last entry, before trailing blank lines.
    qsizetype at = s->lines.size();
    // With the lines "a=1", "" and "" the new key goes in at index 1, so the blank lines still
    // part this section from the next. A comment at the end stops the search, and the key follows
    // it.
    while (at > 0 && s->lines[at - 1].key.isEmpty() && s->lines[at - 1].text.trimmed().isEmpty())
        --at;
    s->lines.insert(at, Line{key + u'=' + v, key, v});
    return changed();
}

bool IniFile::writeInteger(const QString& section, const QString& key, int value) {
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString& section, const QString& key, bool value) {
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// A key or section that does not exist counts as deleted: true is returned and nothing is written.
bool IniFile::deleteKey(const QString& section, const QString& key) {
    Section* s = findSection(section);
    if (!s)
        return true;
    for (qsizetype i = 0; i < s->lines.size(); ++i) {
        if (!s->lines[i].key.isEmpty() && s->lines[i].key.compare(key, Qt::CaseInsensitive) == 0) {
            s->lines.removeAt(i);
            return changed();
        }
    }
    return true;
}

// Removes the first section of that name with its comments and blank lines; an absent one is a
// success without a write.
bool IniFile::eraseSection(const QString& section) {
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        if (m_sections[i].name.compare(section, Qt::CaseInsensitive) == 0) {
            m_sections.removeAt(i);
            return changed();
        }
    }
    return true;
}

// Writes nothing by itself; the emptied content reaches the file with the next save(). With
// m_legacy reset, that save writes UTF-8.
void IniFile::clear() {
    m_preamble.clear();
    m_sections.clear();
    m_legacy = false;
    m_dirty = true;
}

bool IniFile::changed() {
    m_dirty = true;
    // With m_cache set, true only means that the change is held in memory, and the caller must
    // call save(). Otherwise the result tells whether the file was written; after a failure the
    // change stays in memory.
    return m_cache ? true : save();
}

bool IniFile::save() {
    m_error.clear();
    // An unchanged file is not rewritten, but one that is missing is created even when nothing
    // changed.
    if (!m_dirty && exists())
        return true;
    QString text;
    // Each line gets CR LF, so a file read with bare LF ends changes its line ends when saved.
    for (const auto& l : m_preamble)
        text += l.text + u"\r\n";
    for (const auto& s : m_sections) {
        text += u'[' + s.name + u"]\r\n";
        for (const auto& l : s.lines)
            text += l.text + u"\r\n";
    }
    const QFileInfo info(m_path);
    // mkpath(".") creates the folder of the file itself, along with missing parents.
    if (!info.absoluteDir().exists() && !info.absoluteDir().mkpath(QStringLiteral("."))) {
        m_error = QStringLiteral("无法创建文件夹") + info.absolutePath();
        return false;
    }
    // The file keeps the encoding it was read in; a new file is UTF-8.
    QByteArray bytes = m_legacy ? LegacyCodec().encode(text) : text.toUtf8();
    if (m_bom)
        bytes.prepend("\xEF\xBB\xBF");
    if (!Write_Whole_File(m_path, bytes, &m_error))
        return false;
    // Reached only after a successful write; a failed one leaves m_dirty set, so the next save()
    // tries again.
    m_dirty = false;
    return true;
}
