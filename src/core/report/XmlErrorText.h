#pragma once

#include <QString>

class QXmlStreamReader;

// Why the XML reader stopped, in the words shown to the shop. The reader's own texts are
// English (or those of a catalogue of Qt's that happens to be installed); each is told here in
// Chinese, the names it quotes from the file kept.
QString Xml_Error_Text(const QXmlStreamReader& reader);
