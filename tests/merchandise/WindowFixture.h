#pragma once

#include "core/db/Database.h"
#include "core/lists/RegisterWindow.h"
#include "core/report/DefaultReports.h"
#include "core/report/Report.h"
#include "core/windows/Openers.h"
#include "core/windows/ShellFixture.h"
#include "core/windows/Tform_main.h"
#include "merchandise/MerchandiseWindows.h"
#include "support/ModalStep.h"
#include "support/PdfTools.h"
#include "support/WindowKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

// A station with a fresh database, the merchandise windows registered and the templates
// installed, and the helpers the window tests drive controls with.
struct MerchandiseFixture {
    std::unique_ptr<ShellFixture> f = std::make_unique<ShellFixture>();
    QPointer<QWidget> window;

    MerchandiseFixture() {
        QString error;
        if (!f->context.openMainConnection(&error))
            qFatal("%s", qPrintable(error));
        f->context.session().Current_User_Code = QStringLiteral("admin");
        installDefaultReports(f->context.paths());
        registerMerchandiseWindows(f->context);
    }
    ~MerchandiseFixture() { delete window; }

    Openers openers() { return Openers(f->context); }
    ScriptedPrompts& prompts() { return f->prompts; }
    Database& db() { return f->context.db(); }
    QVariant scalar(const QString& sql) { return db().scalar(sql); }
    void exec(const QString& sql, const QVariantList& values = {}) { db().exec(sql, values); }

    // The open window of that name, sized like a main window's client area.
    template <class T>
    T* found(const QString& form) {
        window = f->context.windows().find(form);
        if (window)
            window->resize(1000, 620);
        return qobject_cast<T*>(window.data());
    }
    template <class T>
    T* child(const QString& name) {
        return ShellFixture::control<T>(window, name);
    }
    QLineEdit* edit(const QString& name) { return child<QLineEdit>(name); }
    // An item's stock as stored.
    Money stock(int item) {
        return toMoney(
            scalar(QStringLiteral("SELECT KU_CUN_SHU_LIANG FROM SHANG_PIN_BIAO WHERE ID = %1").arg(item)));
    }
    // A key typed into a control that has the focus.
    static void press(QWidget* control, Qt::Key k) {
        control->setFocus();
        Press_Key(control, k);
    }
    // Writes into a document window's entry box and presses Enter.
    static void enter(QLineEdit* box, const QString& text) {
        box->setFocus();
        box->setText(text);
        press(box, Qt::Key_Return);
    }
    void click(const QString& name) { child<QAbstractButton>(name)->click(); }
    void key(const QString& control, Qt::Key k) {
        QWidget* w = child<QWidget>(control);
        w->setFocus();
        Press_Key(w, k);
    }
    // The register window's list printout rendered to a PDF, as its text without blanks; the
    // error when it cannot be rendered.
    QString printedList(RegisterWindow* w) {
        Report report;
        if (!w->prepareReport(report))
            return QStringLiteral("no template");
        const QString pdf = f->t.folder() + QStringLiteral("/list.pdf");
        QString error;
        if (!report.renderPdf(pdf, &error))
            return error;
        return PdfTools::squeezed(PdfTools::pdfText(pdf));
    }
    // Types the text over what the input holds.
    void type(const QString& control, const QString& text) {
        QLineEdit* e = edit(control);
        e->setFocus();
        e->selectAll();
        Type_Keys(e, text);
    }
};

// Runs `step` on the modal dialog that the next command shows, from inside its event loop;
// the flag tells whether it ran.
inline std::shared_ptr<bool> onNextModal(std::function<void(QDialog*)> step) {
    return Run_On_Modal<QDialog>(std::move(step));
}

// The buttons of `w` shown outside `main`, each named with the main window's width.
inline QStringList buttonsOutside(QWidget* w, QWidget* main) {
    QStringList outside;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        if (b->isVisible() && !main->rect().contains(QRect(b->mapTo(main, QPoint(0, 0)), b->size())))
            outside << b->objectName() + u' ' + QString::number(main->width());
    }
    return outside;
}

// Shows an embedded window in the main window at 1366 x 768 and 800 x 600, on its list page
// (opened by `open`) and on the page its `editorButton` shows, and saves a shot of each
// (POS_SCREENSHOT_DIR) named after `prefix`, the page and the width; `cancelButton` leaves the
// editor. Returns the buttons shown outside the main window.
inline QStringList shootPages(Tform_main& main, AppContext& context, const QString& form,
                              const std::function<void()>& open, const QString& editorButton,
                              const QString& cancelButton, const QString& prefix) {
    QStringList outside;
    for (const QSize size : {QSize(1366, 768), QSize(800, 600)}) {
        main.showNormal();
        main.resize(size);
        open();
        QWidget* w = context.windows().find(form);
        if (!w)
            return {form + QStringLiteral(" not open")};
        for (const QString& page : {QStringLiteral("list"), QStringLiteral("editor")}) {
            if (page == u"editor")
                ShellFixture::control<QAbstractButton>(w, editorButton)->click();
            QApplication::processEvents();
            outside << buttonsOutside(w, &main);
            ShellFixture::screenshot(&main, prefix + u'_' + page + u'_' + QString::number(size.width()));
        }
        ShellFixture::control<QAbstractButton>(w, cancelButton)->click();
    }
    return outside;
}
