#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class AppContext;
class QComboBox;

// Lookup combos: editable combo boxes whose entries come from a list (a reference list, the
// suppliers' names) and whose last entry is Add_Entry_Text "[ 添加 ]". Choosing that entry
// empties the combo's text and opens the list's editor instead of being taken as a value;
// the combo refills itself when it takes the focus and when the editor is closed (a list that
// cannot be read leaves the entries it shows).
namespace LookupCombos {

// The entries, then Add_Entry_Text; the combo keeps the text it holds.
void Set_Entries(QComboBox* combo, const QStringList& entries);
// Makes `combo` a lookup combo: `entries` gives its entries whenever it refills, `add` opens
// the editor (a modal dialog, or an embedded window's add page). Filled at once.
void Install(QComboBox* combo, std::function<QStringList()> entries, std::function<void()> add);
// A lookup combo over a reference list of SHU_XING_BIAO ("XING_BIE"): its add entry opens the
// list editor on that list (Openers::Open_Properties_Window).
void Install_Reference_List(QComboBox* combo, AppContext& context, const QString& column);
// Refills an installed combo now (its window was shown); nothing for another combo.
void Refill(QComboBox* combo);

}  // namespace LookupCombos
