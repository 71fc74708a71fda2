#pragma once

#include <QSet>
#include <QString>
#include <QVector>

#include <optional>

class Database;

// Whether a statement typed into the SQL search window only reads. The text is split as the
// engine's lexer splits it: literals '...' with doubled quotes, q'<d>...<d>' with any
// delimiter (paired for ( [ { <), quoted names "...", comments -- and /* */. Where the
// engine's reading of a part is not certain (an unterminated literal or comment, a q'...'
// whose end the engine finds elsewhere, a character outside ASCII between the tokens, a
// quote right after a name ending in q), the statement is refused, never guessed.
namespace SqlReadCheck {

struct Token {
    enum Kind { Word, QuotedName, Literal, Symbol };
    Kind kind = Symbol;
    QString text;  // a word upper-cased, a name or literal without its quotes
};

// The statement's tokens, comments left out; nothing when a part cannot be read for certain.
std::optional<QVector<Token>> Tokens(const QString& sql);

// True when the statement is one select (SELECT or WITH first, no ";") that names nothing
// that moves a generator: GEN_ID, NEXT VALUE FOR, GENERATOR, SEQUENCE, EXECUTE, PROCEDURE,
// nor any of `names` (upper-cased), in any letter case, quoted or not.
bool Reads_Only(const QString& sql, const QSet<QString>& names = {});

// The names a read may not mention because what they stand for can move a generator: the
// database's procedures, functions and packages, and the views and tables whose definitions
// (a view's select, a computed column) call a generator. Upper-cased.
QSet<QString> Forbidden_Names(const Database& db);

}  // namespace SqlReadCheck
