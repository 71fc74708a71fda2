#pragma once

#include "administration/settings/SetupRecord.h"
#include "administration/settings/SetupStore.h"
#include "core/windows/KeyPreview.h"
#include "pos_devices/devices/PortTable.h"

#include <QWidget>

class AppContext;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class ReceiptPrinter;
class SetupsTaxPage;

// The settings window form_setups: company data, receipt printer, cash drawer, customer
// display and barcode scale with their tests, receipt template and texts, till options and
// the tax mode, on five pages switched by code. The controls show a SetupRecord that the
// store loads and saves; the window saves on End, on closing and whenever it loses the focus
// to another part of the program, and the station then reloads its settings.
class Tform_setups : public QWidget {
    Q_OBJECT
public:
    explicit Tform_setups(AppContext& context, QWidget* parent = nullptr);
    ~Tform_setups() override;

    SetupRecord record() const;
    void setRecord(const SetupRecord& record);
    SetupStore& store() { return m_store; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Frame (Tform_setups.cpp)
    void buildFrame();
    QWidget* addPage(const char* name, const QString& caption, QWidget* centre, bool fill = false);
    void pageShown();
    bool FormKeyDown(int key);
    // Writes what changed and reloads the station's settings; false (the message shown)
    // when something could not be saved.
    bool saveSettings(bool reloadAlways);
    void BitBtn_OKClick();
    void BitBtn_DefaultClick();
    void focusChanged(QWidget* old, QWidget* now);
    void Apply_Device_Enables();
    void fillPrinterLists();
    void restoreHint();
    void showDisplayZero();
    bool onHost() const;

    // Pages (SetupsPages.cpp)
    QWidget* buildCompanyPage();
    QWidget* buildHardwarePage();
    QGroupBox* buildPrinterBox();
    QGroupBox* buildDrawerBox();
    QGroupBox* buildDisplayBox();
    QGroupBox* buildScaleBox();
    QWidget* buildReceiptPage();
    QWidget* buildCashierPage();
    QWidget* buildTaxPage();

    // Device tests and the receipt page's commands (SetupsDeviceTests.cpp, SetupsReceiptPage.cpp)
    void BitBtn_Test_PrinterClick();
    void BitBtn_Test_Cash_DrawerClick();
    void BitBtn_Test_Customer_DisplayClick();
    void BitBtn_Test_Barcode_ScaleClick();
    void BitBtn_Select_Card_FileClick();
    void BitBtn_Receipt_PreviewClick();
    void BitBtn_Default_TemplateClick();
    void BitBtn_Receipt_Print_TestClick();
    void saveDefaultTemplate();
    ReceiptPrinter receiptPrinter() const;
    void printWithShownPrinter(const QString& text, bool fromReceiptPage);
    void dropDown(const char* combo);
    void focusControl(const char* name);
    QString textOf(const char* name) const;

    AppContext& m_context;
    SetupStore m_store;
    PortTable m_ports;
    QWidget* Panel1;
    QTabWidget* PageControl1;
    QWidget* TabSheet_Company;
    QWidget* TabSheet_Hardware;
    QWidget* TabSheet_Receipt;
    QWidget* TabSheet_Cashier;
    QWidget* TabSheet_Tax;
    SetupsTaxPage* m_taxPage = nullptr;
    QPushButton* BitBtn_OK;
    QPushButton* BitBtn_Cancel;
    QPushButton* BitBtn_Default;
    QLabel* m_statusCaption;
    QLabel* m_statusText;
    bool m_saving = false;
    bool m_closing = false;
    KeyPreview m_keyPreview;
};
