/*
 * Lets the user tick kinds of data and has a DataInitialiser process them. The check boxes come
 * from the initialiser's table of steps, one per Kind, and m_boxes is indexed by that Kind
 * throughout. Members and Handovers are linked, and the Handovers box shows only if its table
 * exists. OK collects the ticked, unhidden boxes, takes the range from the hidden date fields and
 * runs the initialiser; only a finished run closes the dialog.
 */
#include "administration/maintenance/windows/Tform_initialize.h"

#include "core/app/AppContext.h"
#include "core/lists/RefreshOpenLists.h"
#include "core/logic/DateRangePresets.h"
#include "core/windows/DatePresetInputs.h"
#include "core/windows/InputHelpers.h"
#include "core/windows/Openers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using Kind = DataInitialiser::Kind;

Tform_initialize::Tform_initialize(AppContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_context(context) {
    setObjectName(QStringLiteral("form_initialize"));
    setWindowTitle(QStringLiteral("数据初始化"));
    buildControls();
    buildDateStrip();
    setFixedSize(412, 398);

    PopupMenu_Select_CheckBox = new QMenu(this);
    PopupMenu_Select_CheckBox->setObjectName(QStringLiteral("PopupMenu_Select_CheckBox"));
    QAction* all = PopupMenu_Select_CheckBox->addAction(QStringLiteral("全部选中"));
    all->setObjectName(QStringLiteral("MenuItem_Select_All_CheckBox"));
    PopupMenu_Select_CheckBox->addSeparator();
    QAction* none = PopupMenu_Select_CheckBox->addAction(QStringLiteral("取消全选"));
    none->setObjectName(QStringLiteral("MenuItem_Cancel_Select_All_Checkbox"));
    connect(all, &QAction::triggered, this, &Tform_initialize::MenuItem_Select_All_CheckBoxClick);
    connect(none, &QAction::triggered, this, &Tform_initialize::MenuItem_Cancel_Select_All_CheckboxClick);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives the position relative to the dialog, while popup() wants screen
    // coordinates.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu_Select_CheckBox->popup(mapToGlobal(pos)); });

    // Ticking or unticking the members takes the hand-over records along.
    connect(m_boxes[Kind::Members], &QCheckBox::toggled, m_boxes[Kind::Handovers], &QCheckBox::setChecked);
    connect(BitBtn_OK, &QPushButton::clicked, this, &Tform_initialize::BitBtn_OKClick);
    connect(BitBtn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Tform_initialize::buildControls() {
    QList<Kind> order;
    // Kind values run from 0 to Kind_Count - 1 and serve directly as indexes into m_boxes, so a
    // new kind needs its step at the matching place.
    for (int k = 0; k < DataInitialiser::Kind_Count; ++k) {
        const DataInitialiser::Step& step = DataInitialiser::step(Kind(k));
        auto* box = new QCheckBox(QString::fromUtf16(step.caption), this);
        box->setObjectName(QString::fromLatin1(step.checkBox));
        m_boxes[k] = box;
        order << Kind(k);
    }
    // Boxes are created in Kind order but laid out by tabOrder; the grid and the Tab key below
    // both follow this sorted list.
    std::sort(order.begin(), order.end(), [](Kind a, Kind b) {
        return DataInitialiser::step(a).tabOrder < DataInitialiser::step(b).tabOrder;
    });
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(8);
    // Rounded up, so the first column takes the extra box. With 13 boxes there are (13 + 1) / 2 =
    // 7 rows: index 6 lands in row 6 of column 0, index 7 in row 0 of column 1.
    const int rows = int(order.size() + 1) / 2;
    for (int i = 0; i < order.size(); ++i)
        grid->addWidget(m_boxes[order[i]], i % rows, i / rows);

    std::tie(BitBtn_OK, BitBtn_Cancel) = InputHelpers::Make_Ok_Cancel_Buttons(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 14);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(InputHelpers::Ok_Cancel_Row(BitBtn_OK, BitBtn_Cancel));

    // Links each box to the one before it. After the loop previous is the last box, from which Tab
    // goes on to OK.
    QWidget* previous = nullptr;
    for (Kind k : order) {
        if (previous)
            setTabOrder(previous, m_boxes[k]);
        previous = m_boxes[k];
    }
    setTabOrder(previous, BitBtn_OK);
    setTabOrder(BitBtn_OK, BitBtn_Cancel);
}

// The date strip stays hidden: every run covers the whole range of "所有".
void Tform_initialize::buildDateStrip() {
    ComboBox_Date = new QComboBox(this);
    ComboBox_Date->setObjectName(QStringLiteral("ComboBox_Date"));
    DatePresetInputs::Fill(ComboBox_Date, DateRangePresets::All);
    DateEdit_Min = new QDateEdit(this);
    DateEdit_Min->setObjectName(QStringLiteral("DateEdit_Min"));
    DateEdit_Max = new QDateEdit(this);
    DateEdit_Max->setObjectName(QStringLiteral("DateEdit_Max"));
    for (QDateEdit* e : {DateEdit_Min, DateEdit_Max})
        DatePresetInputs::Setup_Date_Edit(e);
    // Although never seen, these two dates count: BitBtn_OKClick() reads the range from them.
    DateEdit_Min->setDate(DateRangePresets::Min_Date());
    DateEdit_Max->setDate(DateRangePresets::Max_Date());
    DatePresetInputs::Connect(ComboBox_Date, DateEdit_Min, DateEdit_Max);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    BitBtn_Backup = new QPushButton(QStringLiteral("备份数据"), this);
    BitBtn_Backup->setObjectName(QStringLiteral("BitBtn_Backup"));
    BitBtn_Backup->setAutoDefault(false);
    connect(BitBtn_Backup, &QPushButton::clicked, this, [this] { Openers(m_context).Open_Backup_Window(); });
    // None of these is in a layout, so without hide() they would appear on top of the check boxes
    // when the dialog is shown.
    for (QWidget* w : std::initializer_list<QWidget*>{ComboBox_Date, DateEdit_Min, DateEdit_Max, ProgressBar1,
                                                      BitBtn_Backup}) {
        w->setFocusPolicy(Qt::NoFocus);
        w->hide();
    }
}

void Tform_initialize::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Looked up at each showing, since the box makes sense only in a database that has this table.
    m_boxes[Kind::Handovers]->setVisible(m_context.db().Table_Exists(QStringLiteral("JIAO_BAN_BIAO")));
}

QList<Kind> Tform_initialize::chosenKinds() const {
    QList<Kind> kinds;
    for (int k = 0; k < DataInitialiser::Kind_Count; ++k) {
        // A hidden box can still be ticked: ticking Members also ticks Handovers when its table is
        // missing, and it must not be chosen then. isHidden() is true just for a box hidden
        // itself, whereas isVisible() would be false for all of them while the dialog is not on
        // screen.
        if (m_boxes[k]->isChecked() && !m_boxes[k]->isHidden())
            kinds << Kind(k);
    }
    // The kinds are listed in Kind order, not in the order of the boxes on screen, and the list is
    // empty if nothing is ticked.
    return kinds;
}

void Tform_initialize::MenuItem_Select_All_CheckBoxClick() {
    // Skips a hidden Handovers box, though ticking Members may still tick it through their
    // connection; chosenKinds() leaves it out.
    for (QCheckBox* box : m_boxes) {
        if (!box->isHidden())
            box->setChecked(true);
    }
}

void Tform_initialize::MenuItem_Cancel_Select_All_CheckboxClick() {
    // Each box is cleared itself, as Handovers may be ticked while Members is not, and then no
    // signal from Members would untick it.
    for (QCheckBox* box : m_boxes) {
        if (!box->isHidden())
            box->setChecked(false);
    }
}

void Tform_initialize::BitBtn_OKClick() {
    DataInitialiser initialiser(m_context.db());
    initialiser.setRange(DateEdit_Min->date(), DateEdit_Max->date());
    // With any outcome but Done the dialog stays open with its ticks, and the open lists are not
    // refreshed.
    if (initialiser.Initialise(m_context.prompts(), chosenKinds()) != DataInitialiser::Outcome::Done)
        return;
    Refresh_Open_Lists(m_context);
    m_context.prompts().message(QStringLiteral("数据初始化完毕。"));
    accept();
}
