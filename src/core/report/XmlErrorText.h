#pragma once

#include <QByteArray>
#include <QString>

class QXmlStreamReader;

// Why the XML reader stopped, in the words shown to the shop. The reader's own texts are
// English (or those of a catalogue of Qt's that happens to be installed); each is told here in
// Chinese, the names it quotes from the file kept.
QString Xml_Error_Text(const QXmlStreamReader& reader);

// The line the reader stopped on, as the shop's editor counts it. For bytes that are no text
// in the document's encoding it is the line holding the first of them: the reader decodes
// ahead of where it reads and tells the line it had reached (the first, for a short file).
qint64 Xml_Error_Line(const QXmlStreamReader& reader, const QByteArray& document);
