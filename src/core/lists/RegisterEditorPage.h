#pragma once

#include "core/lists/RegisterRules.h"
#include "core/lists/RegisterSpec.h"

#include <QHash>
#include <QImage>
#include <QVariant>
#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TableQuery;

// The editor page TabSheet_Add that the register frame builds from a spec: the inputs of one
// row in a group box on the centred Panel_Center, the hidden enabled box and mode buttons, an
// optional picture, and the save and cancel buttons on Panel_Bottom_Button. It copies the
// list's current row into the inputs and gives the columns to write back.
class RegisterEditorPage : public QWidget {
    Q_OBJECT
public:
    explicit RegisterEditorPage(const RegisterSpec& spec, QWidget* parent = nullptr);

    QWidget* input(const QString& name) const { return m_inputs.value(name); }
    QLineEdit* edit(const QString& name) const;
    QComboBox* combo(const QString& name) const;
    QWidget* keyInput() const;
    QWidget* lastInput() const;
    // Where the inputs sit (the group box, or Panel_Center without one). A window may add its
    // own inputs there with addRow.
    QWidget* inputsPanel() const;
    void addRow(const QString& label, QWidget* input);
    // Adds a button to the bottom panel, before the cancel button.
    QPushButton* addButton(const QString& name, const QString& caption, const QString& hint);

    // Empties the inputs of the group box (or of Panel_Center), sets the amounts to "0.00" and
    // clears the picture; the hidden enabled box is left as it is.
    void clearInputs();
    void setAmountsToZero();
    // Fills the inputs from the list's current row: texts as stored, amounts with two decimals,
    // numbers as plain text, the enabled box and the picture.
    void loadRow(const TableQuery& list);
    // The inputs as they stand.
    RegisterPage state() const;
    // The row to save (RegisterRules::Edited_Row) with the picture: of the stored row `id`
    // in edit mode only what the user changed since loadRow (the picture too).
    RegisterRow editedRow(bool editMode, qint64 id) const;
    // A posted value refused (RegisterStore BelowZero): its input shows the value now and the
    // next save changes it from there; the input gets the focus.
    void showNow(const QString& column, Money now);
    // The amount inputs, which the save checks first (NumberBoxes::Check).
    QList<QLineEdit*> amountInputs() const;
    // The caption of the input of a column: its label without "：".
    QString caption(const QString& column) const;

    // The picture (shown scaled), stored as a JPEG of its own size.
    void setPicture(const QImage& picture);
    const QImage& picture() const { return m_picture; }

    QWidget* Panel_Center;
    QGroupBox* GroupBox = nullptr;
    QCheckBox* CheckBox_Enabled = nullptr;  // CheckBox_ZHUANG_TAI on the page
    QRadioButton* RadioButton_Tian_Jia;
    QRadioButton* RadioButton_Bian_Ji;
    QGroupBox* GroupBox1 = nullptr;  // the picture
    QLabel* Image1 = nullptr;
    QPushButton* SpeedButton_Tian_Jia_Tu_Pian = nullptr;   // add a picture
    QPushButton* SpeedButton_Tian_Jia_Tu_Pian1 = nullptr;  // remove it
    QWidget* Panel_Bottom_Button;
    QPushButton* BitBtn_Save;
    QPushButton* BitBtn_Save_New;
    QPushButton* BitBtn_Copy_One = nullptr;
    QPushButton* BitBtn_Cancel;  // its name from the RegisterSpec

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makeInput(const RegisterInput& spec, QWidget* parent);
    QString textOf(const QString& name) const;

    RegisterSpec m_spec;
    QGridLayout* m_grid;
    QHash<QString, QWidget*> m_inputs;
    std::optional<RegisterPage> m_loaded;  // the inputs as loadRow left them
    std::optional<QImage> m_loadedPicture;
    QImage m_picture;
};
