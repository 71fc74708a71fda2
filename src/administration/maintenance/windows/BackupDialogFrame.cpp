/*
 * Builds and runs the common part of two file dialogs: a choice between a default location and a
 * typed or picked file, with a progress bar below. A derived constructor makes its own content
 * first and passes it to buildFrame(), which creates the shared controls; until then their
 * pointers are null. After that the radio buttons decide what is enabled and where the focus goes,
 * and the derived class brackets its copy with startProgress() and endProgress().
 */
#include "administration/maintenance/windows/BackupDialogFrame.h"

#include "core/app/AppContext.h"
#include "core/windows/InputHelpers.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

BackupDialogFrame::BackupDialogFrame(AppContext& context, const QString& name, const QString& caption,
                                     QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_context(context) {
    setObjectName(name);
    setWindowTitle(caption);
}

// To be called once, from the derived constructor, before that connects anything to OK or the
// "..." button. The layout takes defaultContent over as a child of the dialog.
void BackupDialogFrame::buildFrame(const Texts& texts, QWidget* defaultContent) {
    m_defaultRadio = new QRadioButton(texts.defaultCaption, this);
    m_defaultRadio->setObjectName(QString::fromLatin1(texts.defaultRadio));
    m_specialRadio = new QRadioButton(texts.specialCaption, this);
    m_specialRadio->setObjectName(QString::fromLatin1(texts.specialRadio));
    Edit_Special_File = new QLineEdit(this);
    Edit_Special_File->setObjectName(QStringLiteral("Edit_Special_File"));
    Edit_Special_File->setMaxLength(1024);
    auto* specialLabel = new QLabel(texts.specialLabel, this);
    specialLabel->setBuddy(Edit_Special_File);
    BitBtn_Select_File = new QPushButton(QStringLiteral("..."), this);
    BitBtn_Select_File->setObjectName(QStringLiteral("BitBtn_Select_File"));
    // Keeps Enter from pressing "..." when the focus is elsewhere in the dialog.
    BitBtn_Select_File->setAutoDefault(false);
    BitBtn_Select_File->setFixedWidth(36);
    std::tie(BitBtn_OK, BitBtn_Cancel) = InputHelpers::Make_Ok_Cancel_Buttons(this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedHeight(10);
    ProgressBar1->hide();

    auto* special = new QHBoxLayout;
    special->addSpacing(20);
    special->addWidget(specialLabel);
    special->addWidget(Edit_Special_File, 1);
    special->addWidget(BitBtn_Select_File);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 8);
    layout->addWidget(m_defaultRadio);
    layout->addWidget(defaultContent, 1);
    layout->addSpacing(8);
    layout->addWidget(m_specialRadio);
    layout->addLayout(special);
    layout->addStretch();
    layout->addLayout(InputHelpers::Ok_Cancel_Row(BitBtn_OK, BitBtn_Cancel));
    layout->addWidget(ProgressBar1);

    // From the chosen file Enter goes on to OK.
    setTabOrder(m_specialRadio, Edit_Special_File);
    setTabOrder(Edit_Special_File, BitBtn_OK);
    setTabOrder(BitBtn_OK, BitBtn_Cancel);
    // The "..." button comes last, otherwise the focus would stop there between the file box and
    // OK.
    setTabOrder(BitBtn_Cancel, BitBtn_Select_File);

    // A radio button checked from code sends no clicked signal, so followRadios() is called by
    // hand to disable the file box and its button at the start.
    m_defaultRadio->setChecked(true);
    followRadios();
    connect(m_defaultRadio, &QRadioButton::clicked, this, [this] { radioClicked(m_defaultRadio); });
    connect(m_specialRadio, &QRadioButton::clicked, this, [this] { radioClicked(m_specialRadio); });
    connect(BitBtn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    Edit_Special_File->installEventFilter(this);
    InputHelpers::Install_Input_Colors(this);
}

bool BackupDialogFrame::specialChosen() const {
    return m_specialRadio->isChecked();
}

void BackupDialogFrame::followRadios() {
    Edit_Special_File->setEnabled(m_specialRadio->isChecked());
    BitBtn_Select_File->setEnabled(Edit_Special_File->isEnabled());
}

// Clicking a radio button again also comes through here and puts the focus back on that location's
// input.
void BackupDialogFrame::radioClicked(QRadioButton* radio) {
    followRadios();
    if (!radio->isChecked())
        return;
    if (radio == m_specialRadio)
        Edit_Special_File->setFocus();
    else
        defaultFocus()->setFocus();
}

void BackupDialogFrame::showEvent(QShowEvent* event) {
    // The focus is set at each showing, by the location chosen at that moment, and not just once
    // at construction.
    QDialog::showEvent(event);
    (specialChosen() ? static_cast<QWidget*>(Edit_Special_File) : defaultFocus())->setFocus();
}

std::function<void(int)> BackupDialogFrame::startProgress() {
    // With both buttons disabled a second OK or a Cancel can't be clicked while the copy runs.
    // Each call needs a matching endProgress(), on failure too, or the buttons stay disabled.
    BitBtn_OK->setEnabled(false);
    BitBtn_Cancel->setEnabled(false);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    // The callback holds this, so it must not be used after the dialog is gone. It expects 0 to
    // 100, the range set in buildFrame().
    return [this](int percent) { ProgressBar1->setValue(percent); };
}

void BackupDialogFrame::endProgress() {
    ProgressBar1->setValue(0);
    ProgressBar1->hide();
    BitBtn_OK->setEnabled(true);
    BitBtn_Cancel->setEnabled(true);
}

// In the file box Enter, Up and Down move the focus.
bool BackupDialogFrame::eventFilter(QObject* watched, QEvent* event) {
    // Other events are left to their normal handling. The filter sits on the file box alone, as
    // buildFrame() installs it nowhere else.
    if (watched != Edit_Special_File || event->type() != QEvent::KeyPress)
        return false;
    return InputHelpers::Move_Focus_By_Key(this, static_cast<QKeyEvent*>(event)->key(), true);
}
