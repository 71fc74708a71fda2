#include "administration/maintenance/logic/SqlReadCheck.h"

#include "core/db/Database.h"

#include <QStringList>

namespace {

bool isLetter(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Characters that continue a name (and a number) in the engine's lexer.
bool isNameChar(QChar c) {
    return isLetter(c) || (c >= u'0' && c <= u'9') || c == u'_' || c == u'$';
}

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

QChar closingOf(QChar open) {
    switch (open.unicode()) {
        case '{':
            return u'}';
        case '(':
            return u')';
        case '[':
            return u']';
        case '<':
            return u'>';
        default:
            return open;
    }
}

// The index of the quote that ends q'<d>...<d>' whose delimiter stands at `delimiter`, as the
// engine finds it, or -1. The engine steps over the character after a closing delimiter that
// is not followed by a quote; a text whose end depends on that step is not read for certain,
// so both ways of looking must agree.
qsizetype alternativeLiteralEnd(const QString& s, qsizetype delimiter) {
    const qsizetype n = s.size();
    const QChar end = closingOf(s.at(delimiter));
    qsizetype engine = -1;
    for (qsizetype p = delimiter; ++p + 1 < n;) {
        if (s.at(p) == end && s.at(++p) == u'\'') {
            engine = p;
            break;
        }
    }
    qsizetype plain = -1;
    for (qsizetype p = delimiter + 1; p + 1 < n; ++p) {
        if (s.at(p) == end && s.at(p + 1) == u'\'') {
            plain = p + 1;
            break;
        }
    }
    return engine == plain ? engine : -1;
}

// The names that a run of name characters may stand for: the engine starts a name at a
// letter after a number (1GEN_ID is 1 and GEN_ID) or after an introducer "_", so every part
// from a letter that follows a digit, "_" or "$" counts as well as the whole run.
QStringList namesIn(const QString& run) {
    QStringList names;
    for (qsizetype i = 0; i < run.size(); ++i) {
        if (isLetter(run.at(i)) && (i == 0 || !isLetter(run.at(i - 1))))
            names << run.mid(i).toUpper();
    }
    return names;
}

}  // namespace

namespace SqlReadCheck {

std::optional<QVector<Token>> Tokens(const QString& s) {
    QVector<Token> tokens;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        const QChar next = i + 1 < n ? s.at(i + 1) : QChar();
        if (isBlank(c)) {
            ++i;
        } else if (c == u'-' && next == u'-') {
            while (i < n && s.at(i) != u'\n' && s.at(i) != u'\r')
                ++i;
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = s.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0)
                return std::nullopt;
            i = end + 2;
        } else if (c == u'\'' || c == u'"') {
            // A doubled quote stays inside.
            QString text;
            qsizetype j = i + 1;
            for (;; ++j) {
                if (j >= n)
                    return std::nullopt;
                if (s.at(j) == c) {
                    if (j + 1 < n && s.at(j + 1) == c) {
                        text += c;
                        ++j;
                        continue;
                    }
                    break;
                }
                text += s.at(j);
            }
            tokens.push_back({c == u'"' ? Token::QuotedName : Token::Literal, text});
            i = j + 1;
        } else if (isNameChar(c)) {
            qsizetype j = i;
            while (j < n && isNameChar(s.at(j)))
                ++j;
            const QString run = s.mid(i, j - i);
            const bool quoteAfterQ = j < n && s.at(j) == u'\'' && (run.endsWith(u'q') || run.endsWith(u'Q'));
            if (!quoteAfterQ) {
                tokens.push_back({Token::Word, run.toUpper()});
                i = j;
                continue;
            }
            // q'...' starts only where a token starts; after other name characters the
            // engine's reading depends on how it splits them.
            if (run.size() != 1 || j + 3 >= n)
                return std::nullopt;
            const qsizetype delimiter = j + 1;
            const QChar d = s.at(delimiter);
            if (d.unicode() <= 32 || d.unicode() >= 127 || d == u'\'')
                return std::nullopt;
            const qsizetype end = alternativeLiteralEnd(s, delimiter);
            if (end < 0)
                return std::nullopt;
            tokens.push_back({Token::Literal, s.mid(delimiter + 1, end - delimiter - 2)});
            i = end + 1;
        } else if (c.unicode() > 32 && c.unicode() < 127) {
            tokens.push_back({Token::Symbol, QString(c)});
            ++i;
        } else {
            // Another character between the tokens: the engine's reading is not known here.
            return std::nullopt;
        }
    }
    return tokens;
}

bool Reads_Only(const QString& sql, const QSet<QString>& names) {
    const std::optional<QVector<Token>> tokens = Tokens(sql);
    if (!tokens || tokens->isEmpty())
        return false;
    const Token& first = tokens->first();
    if (first.kind != Token::Word || (first.text != u"SELECT" && first.text != u"WITH"))
        return false;
    static const QSet<QString> moves = {QStringLiteral("GEN_ID"), QStringLiteral("GENERATOR"),
                                        QStringLiteral("SEQUENCE"), QStringLiteral("EXECUTE"),
                                        QStringLiteral("PROCEDURE")};
    bool next = false;
    for (const Token& t : *tokens) {
        if (t.kind == Token::Symbol && t.text == u";")
            return false;
        QStringList candidates;
        if (t.kind == Token::Word)
            candidates = namesIn(t.text);
        else if (t.kind == Token::QuotedName)
            candidates = {t.text, t.text.toUpper()};
        for (const QString& name : candidates) {
            if (moves.contains(name) || names.contains(name) || (next && name == u"VALUE"))
                return false;
            if (name == u"NEXT")
                next = true;
        }
    }
    return true;
}

QSet<QString> Forbidden_Names(const Database& db) {
    QSet<QString> names;
    auto add = [&](const QString& sql) {
        for (const QVariant& v : db.column(sql)) {
            const QString name = v.toString().trimmed();
            names << name << name.toUpper();
        }
    };
    add(QStringLiteral("SELECT RDB$PROCEDURE_NAME FROM RDB$PROCEDURES"));
    add(QStringLiteral("SELECT RDB$FUNCTION_NAME FROM RDB$FUNCTIONS"));
    add(QStringLiteral("SELECT RDB$PACKAGE_NAME FROM RDB$PACKAGES"));
    // Views and computed columns whose text a read could not run without moving a generator.
    auto movesGenerator = [](const QString& source) { return !Reads_Only(u"SELECT " + source); };
    for (const QVariantList& row : db.rows(QStringLiteral("SELECT RDB$RELATION_NAME, RDB$VIEW_SOURCE FROM "
                                                          "RDB$RELATIONS WHERE RDB$VIEW_BLR IS NOT NULL"))) {
        if (movesGenerator(row.value(1).toString()))
            names << row.value(0).toString().trimmed().toUpper();
    }
    for (const QVariantList& row : db.rows(
             QStringLiteral("SELECT RF.RDB$RELATION_NAME, F.RDB$COMPUTED_SOURCE FROM RDB$RELATION_FIELDS RF "
                            "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME=RF.RDB$FIELD_SOURCE "
                            "WHERE F.RDB$COMPUTED_BLR IS NOT NULL"))) {
        if (movesGenerator(row.value(1).toString()))
            names << row.value(0).toString().trimmed().toUpper();
    }
    return names;
}

}  // namespace SqlReadCheck
