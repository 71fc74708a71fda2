/*
 * Splits a CSV file into rows while holding about one piece of it in memory. open() comes first:
 * it passes over the bytes to settle the encoding, then goes back to the start. next() hands out
 * the rows waiting in the parser's queue and, when that is empty, reads, decodes and feeds the
 * next piece. The parser keeps its half-read cell, row and quote state between pieces, so a row
 * may span several of them.
 */
#include "core/base/CsvReader.h"

#include "core/base/LegacyCodec.h"

namespace {

// UTF-16 has a byte order mark, or (plain Latin text) a zero byte beside every other byte.
bool looksLikeUtf16(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return true;
    qsizetype zeros[2] = {0, 0};
    // Zero bytes are counted apart for even and odd positions. "A,B" in UTF-16 is six bytes with
    // three zeros on one side, and 3 * 4 >= 3 * 3 holds.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) == 0)
            ++zeros[i % 2];
    }
    // Without half > 0 an empty piece would pass as UTF-16, since 0 >= 0.
    const qsizetype half = bytes.size() / 2;
    return half > 0 && (zeros[0] * 4 >= half * 3 || zeros[1] * 4 >= half * 3);
}

// Characters no text file holds: a decoding that failed, or control characters.
bool holdsNoText(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 0xFFFD || (u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n') || u == 0x7F)
            return true;
    }
    return false;
}

}  // namespace

// The last cell has no comma after it, so it is added here. An empty line thus becomes a row of
// one empty cell, which next() skips.
void CsvParser::endRow() {
    m_row << m_cell;
    m_rows.push_back(Row{m_row, m_rowLine});
    m_row.clear();
    m_cell.clear();
    m_cellStarted = false;
}

void CsvParser::feed(QStringView piece, bool last) {
    QString joined;
    QStringView text = piece;
    // "a\r" followed by "\nb" is parsed as "a", then "\r\nb", so the pair split between pieces
    // still ends one line only.
    if (!m_carry.isEmpty()) {
        joined = m_carry + piece;
        m_carry.clear();
        text = joined;
    }
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        // A CR, or a quote inside quotes, means what the next character says.
        if (i + 1 >= n && !last && (c == u'\r' || (m_inQuotes && c == u'"'))) {
            m_carry = c;
            break;
        }
        // In a CR LF pair the LF counts the line. Outside quotes the LF is skipped below and
        // counted there instead.
        if (c == u'\n' || (c == u'\r' && (i + 1 >= n || text.at(i + 1) != u'\n')))
            ++m_line;
        if (m_inQuotes) {
            if (c == u'"') {
                // Inside quotes "" stands for one quote: "a""b" gives a"b. A single quote closes
                // the value.
                if (i + 1 < n && text.at(i + 1) == u'"') {
                    m_cell += u'"';
                    ++i;
                } else {
                    m_inQuotes = false;
                }
            } else {
                m_cell += c;
            }
            continue;
        }
        // A quote opens a quoted value only as the first character of a cell; in 5" it is plain
        // text.
        if (c == u'"' && !m_cellStarted && m_cell.isEmpty()) {
            m_inQuotes = true;
            m_cellStarted = true;
            m_quoteLine = m_line;
        } else if (c == u',') {
            m_row << m_cell;
            m_cell.clear();
            m_cellStarted = false;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') {
                ++i;
                ++m_line;
            }
            endRow();
            m_rowLine = m_line;
        } else {
            m_cell += c;
            m_cellStarted = true;
        }
    }
    if (!last)
        return;
    if (m_inQuotes)
        m_openQuoteLine = m_quoteLine;
    // A file ending in a line end leaves both empty here and gets no extra row.
    if (!m_cell.isEmpty() || !m_row.isEmpty()) {
        endRow();
        m_rows.back().ended = false;
    }
}

CsvFileReader::CsvFileReader(const QString& fileName, const LegacyCodec& codec)
    : m_file(fileName), m_codec(codec) {}

bool CsvFileReader::open() {
    if (!m_file.open(QIODevice::ReadOnly))
        return false;
    m_utf8 = true;
    m_cutTail = 0;
    m_problem.clear();
    // Pieces end at a line end, which never cuts a character in either encoding.
    QByteArray piece;
    bool first = true;
    while (m_utf8 && readPiece(&piece)) {
        if (first && looksLikeUtf16(piece)) {
            m_problem =
                QStringLiteral("UTF-16（Unicode）编码的文本不能读取，请另存为UTF-8或GB18030（ANSI）编码。");
            break;
        }
        first = false;
        if (Is_Utf8(piece))
            continue;
        // Only the end of the file may hold an unfinished character; bad bytes elsewhere mean the
        // other encoding.
        const int tail = m_ended ? Unfinished_Utf8_Tail(piece) : 0;
        if (tail > 0 && Is_Utf8(piece.chopped(tail)))
            m_cutTail = tail;
        else
            m_utf8 = false;
    }
    // This check must precede rewind(), which clears m_failed.
    if (m_failed)
        return false;
    // A UTF-16 file also gets here with true; next() then gives no row and problem() tells why.
    return rewind();
}

// The encoding, m_cutTail and m_problem stay as found, so a second reading decodes as the first
// did.
bool CsvFileReader::rewind() {
    m_parser = CsvParser();
    m_rest.clear();
    m_ended = false;
    m_failed = false;
    if (!m_file.seek(0))
        return false;
    if (m_utf8 && m_file.peek(3) == QByteArray("\xEF\xBB\xBF"))
        m_file.seek(3);
    return true;
}

bool CsvFileReader::readPiece(QByteArray* piece) {
    if (m_ended)
        return false;
    *piece = m_rest + m_file.read(Piece_Bytes);
    m_rest.clear();
    if (m_file.error() != QFileDevice::NoError) {
        m_failed = true;
        m_ended = true;
        return false;
    }
    // An empty file still gives one empty piece, so the parser gets its final call.
    m_ended = m_file.atEnd();
    // The cut character would decode to U+FFFD and have the piece refused. During open() m_cutTail
    // is still 0, so the check there sees these bytes.
    if (m_ended && m_cutTail > 0)
        piece->chop(m_cutTail);
    // A piece without any line end (no CSV file has lines that long) goes as it is.
    const qsizetype end = m_ended ? -1 : piece->lastIndexOf('\n');
    // "a,b\nc" goes out as "a,b\n", and "c" waits in m_rest for the next read.
    if (end >= 0) {
        m_rest = piece->mid(end + 1);
        piece->truncate(end + 1);
    }
    return true;
}

bool CsvFileReader::next(CsvParser::Row* row) {
    std::deque<CsvParser::Row>& rows = m_parser.rows();
    QByteArray piece;
    for (;;) {
        while (!rows.empty()) {
            CsvParser::Row r = std::move(rows.front());
            rows.pop_front();
            if (r.cells.size() == 1 && r.cells.first().trimmed().isEmpty())
                continue;
            *row = std::move(r);
            return true;
        }
        if (!m_problem.isEmpty() || !readPiece(&piece))
            return false;
        const QString text = m_utf8 ? QString::fromUtf8(piece) : m_codec.decode(piece);
        // Rows of earlier pieces are already handed out by now, so the caller has to look at
        // problem() once next() returns false.
        if (holdsNoText(text)) {
            m_problem = QStringLiteral("其中有无法识别的字符，不是UTF-8或GB18030编码的文本，不能读取。");
            return false;
        }
        m_parser.feed(text, m_ended);
    }
}
