#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// The settings of the settings window, declared once: each group with its station file
// (section), its settings table, and for each setting its ini key, its column, its type and
// its defaults. The store reads and writes them from these declarations alone.
namespace Setups {

enum class Kind {
    Text,    // one line of text
    Flag,    // ini "1"/"0", column 1/0
    Choice,  // an index: a combo box's, or the number of the selected radio button
    Memo,    // several lines: a text file, a text column
};

// Where a group is read from and written to.
enum class Store {
    Station,      // only a file of the station (Privates)
    Shared,       // the file on a client where it exists, else the table; written to the table
                  // on the host and to the file on a client
    Scale,        // read as Shared; written to the table on the host only, never to the file
    TillOptions,  // read as Shared; written to the table on every station, never to the file
    TaxMode,      // read from the file wherever it exists, else the table; written to the table
    Rounding,     // the column where the table has it, else the station file
    ReceiptText,  // one text: read as Shared, written as Shared, the file replaced whole
};

enum class Special {
    None,
    PrinterName,  // replaced by the current printer when not installed
    WholeNumber,  // shown as text, stored as an integer column
    PointsRatio,  // a whole number shown with two decimals; not written while blank
};

struct Setting {
    QString name;  // in the record; the control's name, or for radio buttons the setting's
    Kind kind = Kind::Text;
    QString key;     // ini key; empty when the file has none
    QString column;  // table column; empty when the table has none
    QVariant def;    // the value the window is built with
    // The reader's default for a missing key; invalid: the value shown stays.
    QVariant fileDefault;
    // What a NULL column (or a missing row) gives; invalid: the value shown stays.
    QVariant nullValue;
    // A choice shown by radio buttons, in value order; empty for a combo box's index.
    QStringList buttons;
    int choices = 0;  // how many values the choice has
    // A choice that the file keeps as one boolean key per button.
    QStringList buttonKeys;
    // A column value outside the choice's range gives this; invalid: the value shown stays.
    QVariant otherValue;
    bool trimmed = true;  // texts go to the table trimmed
    Special special = Special::None;
    QString label;  // names the value in messages
};

struct Group {
    QString name;
    Store store;
    QString file;  // station path ("settings\\company.ini")
    QString section;
    QString table;
    QVector<Setting> settings;  // in the file's key order
};

const QVector<Group>& Setup_Groups();
const Group& Find_Group(const QString& name);

}  // namespace Setups
