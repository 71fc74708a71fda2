#pragma once

#include "core/base/LegacyCodec.h"

#include <QFile>
#include <QStringList>
#include <QVector>

#include <deque>

// CSV text split into rows of fields, honouring quoted values (a quoted value may hold commas,
// doubled quotes and line ends). The text may come a piece at a time; a piece may end anywhere.
class CsvParser {
public:
    struct Row {
        QStringList cells;
        int line = 0;       // the file line (from 1) the row begins on
        bool ended = true;  // false for a last row that has no line end
    };
    // Parses the next piece; `last` for the final one. Whole rows join rows().
    void feed(QStringView text, bool last);
    std::deque<Row>& rows() { return m_rows; }
    // After the last piece: the line of a quote that is never closed; 0 when none is open.
    int openQuoteLine() const { return m_openQuoteLine; }

private:
    void endRow();

    std::deque<Row> m_rows;
    QStringList m_row;
    QString m_cell;
    QString m_carry;  // a last character that needs the next one to be read
    bool m_inQuotes = false;
    bool m_cellStarted = false;
    int m_line = 1;     // the file line being read
    int m_rowLine = 1;  // the line the current row began on
    int m_quoteLine = 0;
    int m_openQuoteLine = 0;
};

// A CSV file read a piece at a time, so that a file of any size takes little memory. The file
// is read as UTF-8 when the whole of it is valid UTF-8 (a byte order mark is dropped; a file cut
// inside its last character too), else in the codec's code page; both keep a line end a byte of
// its own, so pieces are cut there. A file in UTF-16 and one holding characters no text holds
// are not read (problem).
class CsvFileReader {
public:
    CsvFileReader(const QString& fileName, const LegacyCodec& codec);

    // Opens the file and tells its encoding (one pass over it); false when it cannot be read.
    bool open();
    // Why the file is no text the reader reads (UTF-16, characters no text holds); empty when
    // it is. next() ends when it finds that.
    const QString& problem() const { return m_problem; }
    // The file ends inside a character: it was cut short.
    bool cutOff() const { return m_cutTail > 0; }
    // The next row that is not blank (a line holding nothing but blanks carries no row); false
    // at the end of the file or when it cannot be read further (readFailed).
    bool next(CsvParser::Row* row);
    bool readFailed() const { return m_failed; }
    int openQuoteLine() const { return m_parser.openQuoteLine(); }
    // Back to the start of the file.
    bool rewind();
    // How far the reading has come, for progress.
    qint64 bytesRead() const { return m_file.pos(); }
    qint64 size() const { return m_file.size(); }

    static constexpr qint64 Piece_Bytes = 1 << 20;

private:
    // The next piece of the file, cut after its last line end (the whole rest at the end);
    // false at the end or when the file cannot be read (m_failed).
    bool readPiece(QByteArray* piece);

    QFile m_file;
    LegacyCodec m_codec;
    bool m_utf8 = true;
    bool m_failed = false;
    bool m_ended = false;
    int m_cutTail = 0;  // the bytes of the unfinished character the file ends in
    QString m_problem;
    QByteArray m_rest;  // the bytes after the last line end read so far
    CsvParser m_parser;
};
