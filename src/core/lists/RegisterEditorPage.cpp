/*
 * Builds a register's editor page from its RegisterSpec and moves values between a list row and
 * the inputs. loadRow fills the inputs and then keeps a snapshot of their texts and of the
 * picture; editedRow passes that snapshot on when editing, so the new state can be compared with
 * the loaded one. clearInputs drops the snapshot, which must happen before a new row is entered.
 * The spec's inputs are found by name, and the optional parts stay null when the spec does not ask
 * for them.
 */
#include "core/lists/RegisterEditorPage.h"

#include "core/base/Money.h"
#include "core/base/NumberHelpers.h"
#include "core/db/Database.h"
#include "core/lists/RegisterRules.h"
#include "core/lists/TableQuery.h"
#include "core/windows/EditorParts.h"
#include "core/windows/InputHelpers.h"
#include "core/windows/NumberBoxes.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using EditorParts::Set_Help;

}  // namespace

RegisterEditorPage::RegisterEditorPage(const RegisterSpec& spec, QWidget* parent)
    : QWidget(parent), m_spec(spec) {
    setObjectName(QStringLiteral("TabSheet_Add"));
    Panel_Center = new QWidget(this);
    Panel_Center->setObjectName(QStringLiteral("Panel_Center"));
    auto* centerLayout = new QVBoxLayout(Panel_Center);
    QWidget* holder = Panel_Center;
    // The group box is optional. `holder` is the parent of the inputs in both cases, the same
    // widget that inputsPanel() returns later.
    if (!spec.groupBox.isEmpty()) {
        GroupBox = new QGroupBox(spec.groupBoxTitle, Panel_Center);
        GroupBox->setObjectName(spec.groupBox);
        centerLayout->addWidget(GroupBox);
        holder = GroupBox;
    }
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(8);
    m_grid->setVerticalSpacing(10);
    if (GroupBox)
        GroupBox->setLayout(m_grid);
    else
        centerLayout->addLayout(m_grid);
    // Inputs that are not shown are created too, only hidden and left out of the grid, because
    // loading, clearing and saving go through all the spec's inputs.
    for (const RegisterInput& in : spec.inputs) {
        QWidget* w = makeInput(in, holder);
        auto* label = new QLabel(in.label, holder);
        label->setObjectName(QStringLiteral("Label_") + in.name);
        if (in.shown) {
            // Read before anything is added, so it is the next free row. Qt counts one row in an
            // empty grid, so the first input lands in row 1 and row 0 stays empty.
            const int row = m_grid->rowCount();
            m_grid->addWidget(label, row, 0, Qt::AlignRight);
            m_grid->addWidget(w, row, 1);
        } else {
            label->hide();
            w->hide();
        }
    }
    // Starts ticked and hidden, and is not placed in the grid here. Even unseen, its state is
    // loaded and saved with the row.
    if (!spec.enabledBox.isEmpty()) {
        CheckBox_Enabled = new QCheckBox(spec.enabledCaption, holder);
        CheckBox_Enabled->setObjectName(spec.enabledBox);
        CheckBox_Enabled->setChecked(true);
        CheckBox_Enabled->hide();
    }
    const EditorParts::Mode_Buttons modes =
        EditorParts::Make_Mode_Buttons(holder, QStringLiteral("添加模式"), QStringLiteral("编辑模式"));
    RadioButton_Tian_Jia = modes.add;
    RadioButton_Bian_Ji = modes.edit;

    // Image1 exists only for a register with a picture column; the other methods test it to know
    // whether there is a picture to handle.
    if (!spec.pictureColumn.isEmpty()) {
        const EditorParts::Photo_Box box =
            EditorParts::Make_Picture_Box(Panel_Center, QStringLiteral("图片"), QSize(160, 120));
        GroupBox1 = box.group;
        Image1 = box.image;
        SpeedButton_Tian_Jia_Tu_Pian = box.load;
        SpeedButton_Tian_Jia_Tu_Pian1 = box.clear;
        // A null image stands for no picture, and editedRow writes it as a null value.
        connect(SpeedButton_Tian_Jia_Tu_Pian1, &QPushButton::clicked, this, [this] { setPicture(QImage()); });
        centerLayout->addWidget(GroupBox1);
    }

    Panel_Bottom_Button = new QWidget(this);
    Panel_Bottom_Button->setObjectName(QStringLiteral("Panel_Bottom_Button"));
    Panel_Bottom_Button->setFixedHeight(50);
    auto* buttons = new QHBoxLayout(Panel_Bottom_Button);
    buttons->addStretch();
    // Buttons line up in the order of the calls, between the two stretches that centre them. The
    // hint is looked up in the spec by the button's object name.
    auto button = [this, buttons](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, Panel_Bottom_Button);
        b->setObjectName(name);
        b->setAutoDefault(true);  // Enter on a focused button presses it
        b->setMinimumWidth(110);
        Set_Help(b, m_spec.buttonHints.value(name));
        buttons->addWidget(b);
        return b;
    };
    BitBtn_Save = button(QStringLiteral("BitBtn_Save"), QStringLiteral("保存(End)"));
    BitBtn_Save_New = button(QStringLiteral("BitBtn_Save_New"), QStringLiteral("保存新增(Insert)"));
    if (spec.copyButton)
        BitBtn_Copy_One = button(QStringLiteral("BitBtn_Copy_One"), QStringLiteral("复制新增(Home)"));
    BitBtn_Cancel = button(spec.cancelButton, QStringLiteral("取消(Esc)"));
    buttons->addStretch();

    // Only the button panel is in this layout. Panel_Center is left out on purpose of the layout's
    // control, as resizeEvent sizes and places it.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(Panel_Bottom_Button);
    InputHelpers::Install_Input_Colors(this);
    // Needs the inputs made above, since it writes into each number and amount input.
    setAmountsToZero();
}

QWidget* RegisterEditorPage::makeInput(const RegisterInput& in, QWidget* parent) {
    QWidget* w;
    if (in.kind == RegisterInput::Combo) {
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        // Typed text stays in the edit field and is not added to the combo's entries.
        combo->setInsertPolicy(QComboBox::NoInsert);
        w = combo;
    } else {
        auto* edit = new QLineEdit(parent);
        // A number longer than its column holds is refused by the save, not cut here (the text
        // inputs take their columns' lengths from the frame).
        if (in.kind == RegisterInput::Number)
            edit->setMaxLength(14);
        if (in.kind == RegisterInput::Amount)
            NumberBoxes::Install(edit, Caption_Of_Label(in.label));
        w = edit;
    }
    w->setObjectName(in.name);
    w->setMinimumWidth(220);
    Set_Help(w, in.hint);
    // Registered under the spec's name, which is how edit() and combo() reach the widget later.
    m_inputs.insert(in.name, w);
    return w;
}

// Null when the input is a combo box, just as combo() is null for a line edit; loadRow and textOf
// use this to tell the two apart.
QLineEdit* RegisterEditorPage::edit(const QString& name) const {
    return qobject_cast<QLineEdit*>(input(name));
}

QComboBox* RegisterEditorPage::combo(const QString& name) const {
    return qobject_cast<QComboBox*>(input(name));
}

QWidget* RegisterEditorPage::keyInput() const {
    return input(m_spec.keyInput);
}

// The spec may name the last input; otherwise it is the last one shown. With inputs A, B and a
// hidden C, the backward walk skips C and returns B. Null when none is shown.
QWidget* RegisterEditorPage::lastInput() const {
    if (!m_spec.lastInput.isEmpty())
        return input(m_spec.lastInput);
    for (auto it = m_spec.inputs.crbegin(); it != m_spec.inputs.crend(); ++it) {
        if (it->shown)
            return input(it->name);
    }
    return nullptr;
}

QWidget* RegisterEditorPage::inputsPanel() const {
    return GroupBox ? static_cast<QWidget*>(GroupBox) : Panel_Center;
}

// For widgets the spec does not list. They are not entered in m_inputs, so loadRow, state and
// editedRow pass over them and the caller must load and save them itself.
void RegisterEditorPage::addRow(const QString& label, QWidget* w) {
    const int row = m_grid->rowCount();
    w->setParent(inputsPanel());
    m_grid->addWidget(new QLabel(label, inputsPanel()), row, 0, Qt::AlignRight);
    m_grid->addWidget(w, row, 1);
    InputHelpers::Install_Input_Colors(w);
}

QPushButton* RegisterEditorPage::addButton(const QString& name, const QString& caption, const QString& hint) {
    auto* b = new QPushButton(caption, Panel_Bottom_Button);
    b->setObjectName(name);
    b->setAutoDefault(true);
    b->setMinimumWidth(110);
    Set_Help(b, hint);
    auto* buttons = static_cast<QHBoxLayout*>(Panel_Bottom_Button->layout());
    // Takes the cancel button's place and pushes it right. With the stretch at 0, two save buttons
    // at 1 and 2 and cancel at 3, the new button gets 3 and cancel moves to 4.
    buttons->insertWidget(buttons->indexOf(BitBtn_Cancel), b);
    return b;
}

void RegisterEditorPage::clearInputs() {
    InputHelpers::Clear_Inputs(inputsPanel());
    m_loaded.reset();
    m_loadedPicture.reset();
    // Comes after the general clearing, so that number inputs end up showing zero instead of
    // staying blank.
    setAmountsToZero();
    if (Image1)
        setPicture(QImage());
}

void RegisterEditorPage::setAmountsToZero() {
    for (const RegisterInput& in : m_spec.inputs) {
        // edit() cannot be null here: makeInput creates a line edit for both of these kinds.
        if (in.kind == RegisterInput::Amount || in.kind == RegisterInput::Number)
            edit(in.name)->setText(Money().toString(2));
    }
}

void RegisterEditorPage::loadRow(const TableQuery& list) {
    for (const RegisterInput& in : m_spec.inputs) {
        const QVariant v = list.currentValue(in.column);
        QString text;
        // Amounts are shown with two decimals, so a stored 5 reads 5.00; a null of another kind
        // becomes an empty text.
        if (in.kind == RegisterInput::Amount)
            text = toMoney(v).toString(2);
        else if (in.kind == RegisterInput::Number)
            text = toMoney(v).toPlainString();
        else
            text = v.isNull() ? QString() : v.toString();
        if (auto* c = combo(in.name))
            c->setCurrentText(text);
        else
            edit(in.name)->setText(text);
    }
    if (CheckBox_Enabled)
        CheckBox_Enabled->setChecked(list.currentValue(QStringLiteral("ZHUANG_TAI")).toInt() != 0);
    if (Image1) {
        setPicture(QImage::fromData(list.currentValue(m_spec.pictureColumn).toByteArray()));
        m_loadedPicture = m_picture;
    }
    // Taken from the filled inputs and not from the list's values, so it has the same trimming and
    // formatting as a later state(). A stored 5 is remembered as 5.00 and an untouched input
    // compares equal. It must therefore stay the last step.
    m_loaded = state();
}

// `name` must be one of the spec's inputs, as the line edit is used without a test for null.
QString RegisterEditorPage::textOf(const QString& name) const {
    if (const QComboBox* c = combo(name))
        return c->currentText().trimmed();
    return edit(name)->text().trimmed();
}

RegisterPage RegisterEditorPage::state() const {
    RegisterPage page;
    for (const RegisterInput& in : m_spec.inputs)
        page.texts.insert(in.name, textOf(in.name));
    if (CheckBox_Enabled)
        page.enabled = CheckBox_Enabled->isChecked();
    return page;
}

// When adding, the id is 0 and no snapshot is passed, even if one is still held.
RegisterRow RegisterEditorPage::editedRow(bool editMode, qint64 id) const {
    RegisterRow row = RegisterRules::Edited_Row(m_spec, editMode ? id : 0, state(),
                                                editMode && m_loaded ? &*m_loaded : nullptr);
    // An edit writes the picture only if it differs from the loaded one; a new row always carries
    // its picture column. An edit with no loaded picture held writes it too, since an empty
    // optional equals no image.
    if (Image1 && !(editMode && m_loadedPicture == m_picture)) {
        QByteArray jpeg;
        if (!m_picture.isNull()) {
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            m_picture.save(&buffer, "JPG", 80);
        }
        // An empty JPEG is stored as a typed null rather than as zero bytes, which is how a
        // removed picture clears its column.
        row.values.push_back(
            {m_spec.pictureColumn, jpeg.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : jpeg});
    }
    return row;
}

void RegisterEditorPage::showNow(const QString& column, Money now) {
    for (const RegisterInput& in : m_spec.inputs) {
        if (in.column != column)
            continue;
        edit(in.name)->setText(now.toString(2));
        // The snapshot follows the text just shown. If 10 was loaded and the figure is now 7, both
        // become 7.00, and the user's next change counts from 7.
        if (m_loaded)
            m_loaded->texts.insert(in.name, textOf(in.name));
        edit(in.name)->setFocus();
        edit(in.name)->selectAll();
    }
}

QList<QLineEdit*> RegisterEditorPage::amountInputs() const {
    QList<QLineEdit*> amounts;
    for (const RegisterInput& in : m_spec.inputs) {
        // Only the Amount kind, on which makeInput installs NumberBoxes; Number inputs are not
        // included.
        if (in.kind == RegisterInput::Amount)
            amounts << edit(in.name);
    }
    return amounts;
}

QString RegisterEditorPage::caption(const QString& column) const {
    for (const RegisterInput& in : m_spec.inputs) {
        // The full-width colon is taken off so the label can stand inside a message. A column
        // without an input is named by itself.
        if (in.column == column)
            return QString(in.label).remove(u'：').trimmed();
    }
    return column;
}

void RegisterEditorPage::setPicture(const QImage& picture) {
    // The save encodes m_picture, not what Image1 displays, so both are always set together here.
    m_picture = picture;
    if (Image1)
        EditorParts::Show_Photo(Image1, picture);
}

void RegisterEditorPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Sized to its contents first, because the position depends on its size. For a page of 1000 by
    // 700 and a panel of 400 by 450, x is 300, and y is (650 - 450) / 2 = 100. On a page too
    // small, qMax keeps the top left corner in view.
    Panel_Center->adjustSize();
    // Centred in the space above the buttons.
    const int free = height() - Panel_Bottom_Button->height();
    Panel_Center->move(qMax(0, (width() - Panel_Center->width()) / 2),
                       qMax(0, (free - Panel_Center->height()) / 2));
}
