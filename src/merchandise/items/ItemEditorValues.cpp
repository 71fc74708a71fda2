// The item page's values: the record it copies to and from, the picked item it takes, and
// its twelve pick lists.
#include "core/app/AppContext.h"
#include "core/db/Database.h"
#include "core/logic/ReferenceLists.h"
#include "core/windows/LookupCombos.h"
#include "core/windows/NumberBoxes.h"
#include "core/windows/Openers.h"
#include "merchandise/items/ItemEditorPage.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

// Nothing for a blank input (the save has refused a text that is no number).
std::optional<Money> numberOf(const QLineEdit* edit) {
    return NumberBoxes::Value(edit);
}

// A missing number is shown as "0.00", so after loading it reads back as zero and no longer as
// nothing.
QString shown(const std::optional<Money>& m) {
    return m.value_or(Money()).toString(2);
}

// A pick-only list keeps a value that is not one of its entries as an entry of its own, so
// that loading and saving an item never loses it.
QStringList keepingValue(QStringList entries, const QComboBox* combo) {
    const QString text = combo->currentText();
    // An editable list needs no such entry, as its text does not depend on the entries. The
    // contains() test keeps a value that is already listed from appearing twice.
    if (!combo->isEditable() && !text.isEmpty() && !entries.contains(text))
        entries << text;
    return entries;
}

// Shows a text whether or not the list has it. An editable list just takes the text; a pick-only
// list selects the matching entry, gets a new one if there is none, and shows nothing for an empty
// text.
void setValue(QComboBox* combo, const QString& text) {
    if (combo->isEditable()) {
        combo->setCurrentText(text);
        return;
    }
    int index = text.isEmpty() ? -1 : combo->findText(text, Qt::MatchExactly);
    if (index < 0 && !text.isEmpty()) {
        // Before the add entry, which stays last.
        index = qMax(0, combo->count() - 1);
        // With four entries the last index is 3: the new text goes to 3 and the add entry moves to
        // 4. For an empty list qMax turns -1 into 0.
        combo->insertItem(index, text);
    }
    combo->setCurrentIndex(index);
}

}  // namespace

// Reads the widgets without changing the page. The id and the stock come from the last setRecord,
// so after clearInputs the id is 0 and the loaded stock is empty.
ItemRecord ItemEditorPage::record() const {
    ItemRecord r;
    r.id = m_loadedId;
    r.loadedStock = m_loadedStock;
    r.TIAO_MA = Edit_Tiao_Ma->text();
    r.PIN_MING = Edit_Pin_Ming->text();
    r.LING_SHOU_JIA = numberOf(Edit_Ling_Shou_Jia);
    r.HUI_YUAN_JIA = numberOf(Edit_Hui_Yuan_Jia);
    r.PI_FA_JIA = numberOf(Edit_Pi_Fa_Jia);
    // The employee price is written only while its input is shown.
    if (Edit_Yuan_Gong_Jia->isVisibleTo(this))
        r.YUAN_GONG_JIA = numberOf(Edit_Yuan_Gong_Jia);
    r.JIN_JIA = numberOf(Edit_Jin_Jia);
    r.TI_CHENG = numberOf(Edit_Ti_Cheng);
    r.JI_FEN = numberOf(Edit_Ji_Fen);
    r.KU_CUN_SHU_LIANG = numberOf(Edit_Shu_Liang);
    r.KU_CUN_XIA_XIAN = numberOf(Edit_Ku_Cun_Xia_Xian);
    r.LI_RUN_LV = numberOf(Edit_Li_Run_Lv);
    r.GONG_YING_SHANG = ComboBox_Gong_Ying_Shang->currentText();
    r.DAN_WEI = ComboBox_Dan_Wei->currentText();
    r.GUI_GE = Combobox_Gui_Ge->currentText();
    r.LEI_BIE = ComboBox_Lei_Bie->currentText();
    r.PIN_PAI = ComboBox_Pin_Pai->currentText();
    r.YAN_SE = ComboBox_Yan_Se->currentText();
    r.CHI_MA = ComboBox_CHI_MA->currentText();
    r.CHAN_DI = ComboBox_CHAN_DI->currentText();
    r.CAI_ZHI = ComboBox_CAI_ZHI->currentText();
    r.HUO_HAO = Edit_HUO_HAO->text();
    r.BEI_ZHU = Edit_Bei_Zhu->text();
    r.SHUI_LV1 = taxName(ComboBox_SHUI_LV1);
    r.SHUI_LV2 = taxName(ComboBox_SHUI_LV2);
    r.SHUI_LV3 = taxName(ComboBox_SHUI_LV3);
    // The rows are looked up by the names just read, so these two lines must follow the supplier
    // and tax assignments.
    r.supplierRow = m_suppliers.rowOf(r.GONG_YING_SHANG);
    r.taxRows = {m_taxes.rowOf(r.SHUI_LV1), m_taxes.rowOf(r.SHUI_LV2), m_taxes.rowOf(r.SHUI_LV3)};
    r.CAN_YU_DA_ZHE = CheckBox_Can_Yu_Da_Zhe->isChecked();
    r.CAN_YU_JI_FEN = CheckBox_Can_Yu_Ji_Fen->isChecked();
    r.CAN_YU_TI_CHENG = CheckBox_Can_Yu_Ti_Cheng->isChecked();
    r.ZHUANG_TAI = CheckBox_Zhuang_Tai->isChecked();
    // The picture is encoded anew as JPEG at quality 80, straight into r.TU_PIAN, so the bytes can
    // differ from those that were loaded. Without a picture TU_PIAN stays empty.
    if (!m_picture.isNull()) {
        QBuffer buffer(&r.TU_PIAN);
        buffer.open(QIODevice::WriteOnly);
        m_picture.save(&buffer, "JPG", 80);
    }
    return r;
}

// Notes the register rows first, then fills the inputs, and at the end takes the snapshot that
// loaded() returns.
void ItemEditorPage::setRecord(const ItemRecord& r) {
    noteRegisterNames(r.GONG_YING_SHANG, {r.SHUI_LV1, r.SHUI_LV2, r.SHUI_LV3});
    m_loadedId = r.id;
    // Taken from the record and not from the input, whose text has been formatted to two decimals.
    m_loadedStock = r.KU_CUN_SHU_LIANG;
    Edit_Tiao_Ma->setText(r.TIAO_MA);
    Edit_Pin_Ming->setText(r.PIN_MING);
    Edit_Ling_Shou_Jia->setText(shown(r.LING_SHOU_JIA));
    Edit_Hui_Yuan_Jia->setText(shown(r.HUI_YUAN_JIA));
    Edit_Pi_Fa_Jia->setText(shown(r.PI_FA_JIA));
    Edit_Yuan_Gong_Jia->setText(shown(r.YUAN_GONG_JIA));
    Edit_Jin_Jia->setText(shown(r.JIN_JIA));
    Edit_Ti_Cheng->setText(shown(r.TI_CHENG));
    Edit_Ji_Fen->setText(shown(r.JI_FEN));
    Edit_Shu_Liang->setText(shown(r.KU_CUN_SHU_LIANG));
    Edit_Ku_Cun_Xia_Xian->setText(shown(r.KU_CUN_XIA_XIAN));
    Edit_Li_Run_Lv->setText(shown(r.LI_RUN_LV));
    setValue(ComboBox_Gong_Ying_Shang, r.GONG_YING_SHANG);
    setValue(ComboBox_Dan_Wei, r.DAN_WEI);
    setValue(Combobox_Gui_Ge, r.GUI_GE);
    setValue(ComboBox_Lei_Bie, r.LEI_BIE);
    setValue(ComboBox_Pin_Pai, r.PIN_PAI);
    setValue(ComboBox_Yan_Se, r.YAN_SE);
    setValue(ComboBox_CHI_MA, r.CHI_MA);
    setValue(ComboBox_CHAN_DI, r.CHAN_DI);
    setValue(ComboBox_CAI_ZHI, r.CAI_ZHI);
    Edit_HUO_HAO->setText(r.HUO_HAO);
    Edit_Bei_Zhu->setText(r.BEI_ZHU);
    setTax(ComboBox_SHUI_LV1, r.SHUI_LV1);
    setTax(ComboBox_SHUI_LV2, r.SHUI_LV2);
    setTax(ComboBox_SHUI_LV3, r.SHUI_LV3);
    CheckBox_Can_Yu_Da_Zhe->setChecked(r.CAN_YU_DA_ZHE);
    CheckBox_Can_Yu_Ji_Fen->setChecked(r.CAN_YU_JI_FEN);
    CheckBox_Can_Yu_Ti_Cheng->setChecked(r.CAN_YU_TI_CHENG);
    CheckBox_Zhuang_Tai->setChecked(r.ZHUANG_TAI);
    // Bytes that are no readable image give a null QImage, which the page treats as no picture.
    setPicture(r.TU_PIAN.isEmpty() ? QImage() : QImage::fromData(r.TU_PIAN));
    // Must stay last. Reading the page back, instead of copying r, puts the snapshot through the
    // same conversions as a later save: a missing price is already 0.00 and the picture is already
    // encoded again, so neither looks like a change by the user.
    m_loaded = record();
}

// The supplier and taxes an item brought into the page: the rows that hold those names now.
void ItemEditorPage::noteRegisterNames(const QString& supplier, const QStringList& taxes) {
    // With the database closed no row can be looked up, and both registers stay as they were.
    if (!m_context.db().isOpen())
        return;
    m_suppliers.note(m_context.db(), supplier);
    for (const QString& tax : taxes)
        m_taxes.note(m_context.db(), tax);
}

// Leaves m_loadedId, m_loadedStock and m_loaded alone, so during an edit the page still stands for
// the loaded item and the picked values count as changes to it. The wholesale price, the check
// boxes and the picture also keep what they had.
void ItemEditorPage::fillPickedItem(const PickedItemTexts& item) {
    noteRegisterNames(item.GONG_YING_SHANG, {item.SHUI_LV1, item.SHUI_LV2, item.SHUI_LV3});
    Edit_Tiao_Ma->setText(item.TIAO_MA);
    Edit_Pin_Ming->setText(item.PIN_MING);
    setValue(ComboBox_Dan_Wei, item.DAN_WEI);
    setValue(Combobox_Gui_Ge, item.GUI_GE);
    setValue(ComboBox_Lei_Bie, item.LEI_BIE);
    setValue(ComboBox_Gong_Ying_Shang, item.GONG_YING_SHANG);
    Edit_Jin_Jia->setText(item.JIN_JIA);
    Edit_Ling_Shou_Jia->setText(item.LING_SHOU_JIA);
    Edit_Hui_Yuan_Jia->setText(item.HUI_YUAN_JIA);
    Edit_Shu_Liang->setText(item.KU_CUN_SHU_LIANG);
    Edit_Ti_Cheng->setText(item.TI_CHENG);
    Edit_Ji_Fen->setText(item.JI_FEN);
    setTax(ComboBox_SHUI_LV1, item.SHUI_LV1);
    setTax(ComboBox_SHUI_LV2, item.SHUI_LV2);
    setTax(ComboBox_SHUI_LV3, item.SHUI_LV3);
    Edit_Ku_Cun_Xia_Xian->setText(item.KU_CUN_XIA_XIAN);
    setValue(ComboBox_Pin_Pai, item.PIN_PAI);
    // setText does not send editingFinished, so the colours are worked out here, once the purchase
    // price and the selling prices are in.
    setPriceColours();
}

// A tax input's tax name: an entry gives the name it was made of; typed text is cut at "(".
QString ItemEditorPage::taxName(const QComboBox* combo) const {
    const QString text = combo->currentText();
    // The map comes first because a tax name may itself contain a bracket: an entry made from
    // "A(1)" gives back "A(1)", while cutting at the first bracket would leave "A".
    const auto it = m_taxNames.constFind(text);
    return it != m_taxNames.cend() ? *it : ItemRecords::Tax_Name_Of_Typed(text);
}

// Shows a stored tax name: the entry of that tax when the list has it, else the bare name.
void ItemEditorPage::setTax(QComboBox* combo, const QString& name) {
    // The bound i + 1 leaves out the last entry, which is the add entry. An empty name must not
    // enter the loop: value() returns an empty string for an entry the map does not know, and that
    // would count as a match.
    for (int i = 0; i + 1 < combo->count() && !name.isEmpty(); ++i) {
        if (m_taxNames.value(combo->itemText(i)) == name) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    // A pick-only list is about to get the bare name as an entry. Mapping the name to itself lets
    // taxName return it whole, even with a bracket in it.
    if (!combo->isEditable() && !name.isEmpty())
        m_taxNames.insert(name, name);
    setValue(combo, name);
}

// Besides building the entries, this fills m_taxNames and m_taxes, which taxName and record()
// depend on. The three tax inputs share both, and old map entries are not removed, so a text that
// is still shown can be resolved after a refill.
QStringList ItemEditorPage::taxEntries(const QComboBox* combo) {
    QStringList entries;
    if (!m_context.db().isOpen())
        return entries;
    const QList<QVariantList> rows =
        m_context.db().rows(QStringLiteral("SELECT MING_CHENG, SHUI_LV, ID FROM SHUI_LV_BIAO ORDER BY ID"));
    for (const QVariantList& row : rows) {
        const QString name = row.value(0).toString();
        // A tax without a name is not offered, since an empty name stands for no tax in setTax.
        if (name.trimmed().isEmpty())
            continue;
        const QString entry = ItemRecords::Tax_Entry(name, toMoney(row.value(1)));
        m_taxNames.insert(entry, name);
        m_taxes.remember(name, row.value(2).toLongLong());
        entries << entry;
    }
    return keepingValue(entries, combo);
}

// Gives each of the twelve lists a function that supplies its entries and one that opens the
// window for adding. The database is checked inside the supplying functions, each time they run,
// so the page can be built while it is closed. The functions hold a pointer to the context, which
// must therefore outlive the page.
void ItemEditorPage::installPickLists() {
    AppContext* ctx = &m_context;
    const auto list = [this, ctx](QComboBox* combo, const QString& column) {
        LookupCombos::Install(
            combo,
            [ctx, column, combo] {
                return keepingValue(
                    ctx->db().isOpen() ? ReferenceLists::Read_List(ctx->db(), column) : QStringList(), combo);
            },
            [ctx, column] { Openers(*ctx).Open_Properties_Window(column); });
    };
    list(ComboBox_Dan_Wei, QStringLiteral("DAN_WEI"));
    list(Combobox_Gui_Ge, QStringLiteral("GUI_GE"));
    list(ComboBox_Lei_Bie, QStringLiteral("LEI_BIE"));
    list(ComboBox_Pin_Pai, QStringLiteral("PIN_PAI"));
    list(ComboBox_Yan_Se, QStringLiteral("YAN_SE"));
    list(ComboBox_CHI_MA, QStringLiteral("CHI_MA"));
    list(ComboBox_CHAN_DI, QStringLiteral("CHAN_DI"));
    list(ComboBox_CAI_ZHI, QStringLiteral("CAI_ZHI"));
    // Read through m_suppliers and not as a plain reference list, because record() asks that same
    // object for the row of the chosen supplier.
    LookupCombos::Install(
        ComboBox_Gong_Ying_Shang,
        [this, ctx] { return ctx->db().isOpen() ? m_suppliers.read(ctx->db()) : QStringList(); },
        [ctx] { Openers(*ctx).Open_Suppliers_Add(); });
    for (QComboBox* tax : {ComboBox_SHUI_LV1, ComboBox_SHUI_LV2, ComboBox_SHUI_LV3})
        LookupCombos::Install(
            tax, [this, tax] { return taxEntries(tax); }, [ctx] { Openers(*ctx).Open_Taxes_Add(); });
}

// Covers seven of the twelve lists; the five hidden ones for brand, colour, CHI_MA, CHAN_DI and
// CAI_ZHI are not refilled here.
void ItemEditorPage::refillLists() {
    for (QComboBox* c : {ComboBox_Gong_Ying_Shang, ComboBox_Dan_Wei, Combobox_Gui_Ge, ComboBox_Lei_Bie,
                         ComboBox_SHUI_LV1, ComboBox_SHUI_LV2, ComboBox_SHUI_LV3})
        LookupCombos::Refill(c);
}
