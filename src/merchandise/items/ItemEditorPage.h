#pragma once

#include "checkout/dialogs/logic/PickedDocuments.h"
#include "core/lists/RegisterNames.h"
#include "merchandise/items/ItemRecord.h"

#include <QHash>
#include <QImage>
#include <QWidget>

#include <optional>

class AppContext;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The add and edit page TabSheet_Add of the items window: the item's inputs on Panel_Center
// (hidden ones too, which an edit loads and the save writes back), the twelve pick lists with
// their add entries, the picture and the save buttons. It copies to and from an ItemRecord;
// the window runs the commands. The item picker fills it through ItemPageInputs.
class ItemEditorPage : public QWidget, public ItemPageInputs {
    Q_OBJECT
public:
    explicit ItemEditorPage(AppContext& context, QWidget* parent = nullptr);

    // The inputs as a record: blank numbers hold nothing, taxes are tax names; the ID and the
    // stock of the item last loaded.
    ItemRecord record() const;
    // Loads an item (edit): texts, numbers in the money format, flags, picture.
    void setRecord(const ItemRecord& item);
    // The inputs as they were right after the item was loaded (what the save compares with to
    // write only what the user changed); nothing after the inputs were emptied for a new item.
    const ItemRecord* loaded() const { return m_loaded ? &*m_loaded : nullptr; }
    // ItemPageInputs: the picked item's values go into the inputs; the mode stays.
    void fillPickedItem(const PickedItemTexts& item) override;

    // Empties the inputs of Panel_Center and the picture; check boxes keep their state.
    void clearInputs();
    // The ten number inputs, and the same at "0.00".
    QList<QLineEdit*> numberInputs() const;
    void setNumbersToZero();
    // Red for a price not above the purchase price (the four prices), else the default.
    void setPriceColours();
    void resetPriceColours();
    // Rebuilds the supplier, unit, size, category and tax lists, keeping the texts.
    void refillLists();
    void setPicture(const QImage& picture);
    const QImage& picture() const { return m_picture; }

    QWidget* Panel_Center;
    QRadioButton* RadioButton_Tian_Jia;
    QRadioButton* RadioButton_Bian_Ji;
    QLineEdit* Edit_Tiao_Ma;
    QPushButton* BitBtn_Repeat;
    QLineEdit* Edit_Pin_Ming;
    QLineEdit* Edit_Ling_Shou_Jia;
    QLineEdit* Edit_Hui_Yuan_Jia;
    QLineEdit* Edit_Pi_Fa_Jia;
    QLineEdit* Edit_Jin_Jia;
    QLineEdit* Edit_Ti_Cheng;
    QLineEdit* Edit_Ji_Fen;
    QLineEdit* Edit_Shu_Liang;
    QLineEdit* Edit_Ku_Cun_Xia_Xian;
    QComboBox* ComboBox_Gong_Ying_Shang;
    QComboBox* ComboBox_Dan_Wei;
    QComboBox* Combobox_Gui_Ge;
    QComboBox* ComboBox_Lei_Bie;
    QCheckBox* CheckBox_Can_Yu_Da_Zhe;
    QCheckBox* CheckBox_Chong_Fu_Tiao_Ma;
    // Loaded and saved, not shown.
    QLineEdit* Edit_Li_Run_Lv;
    QComboBox* ComboBox_SHUI_LV1;
    QLineEdit* Edit_Yuan_Gong_Jia;
    QComboBox* ComboBox_CHAN_DI;
    QComboBox* ComboBox_CHI_MA;
    QLineEdit* Edit_HUO_HAO;
    QComboBox* ComboBox_Yan_Se;
    QComboBox* ComboBox_Pin_Pai;
    QComboBox* ComboBox_SHUI_LV2;
    QComboBox* ComboBox_CAI_ZHI;
    QCheckBox* CheckBox_Zhuang_Tai;
    QCheckBox* CheckBox_Can_Yu_Ti_Cheng;
    QCheckBox* CheckBox_Can_Yu_Ji_Fen;
    QLineEdit* Edit_Bei_Zhu;
    QComboBox* ComboBox_SHUI_LV3;
    QGroupBox* GroupBox1;
    QLabel* Image1;
    QPushButton* SpeedButton_Tian_Jia_Tu_Pian;
    QPushButton* SpeedButton_Tian_Jia_Tu_Pian1;
    QPushButton* BitBtn_Save;
    QPushButton* BitBtn_Save_New;
    QPushButton* BitBtn_Copy_One;
    QPushButton* BitBtn_Close1;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // A number input (NumberBoxes) with its caption in messages; a text input without.
    QLineEdit* addEdit(const char* name, const QString& label, int row, int side,
                       const QString& numberCaption = QString());
    QComboBox* addCombo(const char* name, const QString& label, int row, int side);
    QLineEdit* hiddenEdit(const char* name, const QString& numberCaption = QString());
    QComboBox* hiddenCombo(const char* name, bool pickOnly);
    void buildPicture();
    void buildButtons();
    void installPickLists();
    QString taxName(const QComboBox* combo) const;
    void setTax(QComboBox* combo, const QString& name);
    QStringList taxEntries(const QComboBox* combo);
    void noteRegisterNames(const QString& supplier, const QStringList& taxes);

    AppContext& m_context;
    QWidget* m_form;
    QImage m_picture;
    std::optional<Money> m_loadedStock;
    qint64 m_loadedId = 0;
    QHash<QString, QString> m_taxNames;  // a tax input's entry -> its tax name
    RegisterNames m_suppliers{QStringLiteral("GONG_YING_SHANG_BIAO")};
    RegisterNames m_taxes{QStringLiteral("SHUI_LV_BIAO")};
    std::optional<ItemRecord> m_loaded;
};
