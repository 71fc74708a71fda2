#pragma once

#include "core/report/DefaultReports.h"
#include "core/report/Report.h"
#include "core/windows/ShellFixture.h"
#include "statistics/history/windows/HistoryWindows.h"

#include <QAbstractButton>
#include <QProcess>
#include <QTest>
#include <QWidget>

// A logged-in station with the history windows registered and the shipped report templates
// installed, and helpers to write rows and to read a printed report back.
struct HistoryFixture : ShellFixture {
    HistoryFixture() {
        QString error;
        if (!context.openMainConnection(&error))
            qFatal("cannot open the main connection: %s", qPrintable(error));
        context.session().Current_User_Code = QStringLiteral("admin");
        installDefaultReports(context.paths());
        registerHistoryWindows(context);
    }

    Database& db() { return context.db(); }

    // The text of a report printed to PDF, blanks removed.
    QString pdfText(const Report& report, const QString& name) {
        const QString pdf = t.folder() + u'/' + name + QStringLiteral(".pdf");
        QString error;
        if (!report.renderPdf(pdf, &error))
            return QStringLiteral("(no pdf: ") + error + u')';
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        text.waitForFinished();
        QString out = QString::fromUtf8(text.readAllStandardOutput());
        out.remove(u' ');
        return out;
    }
};
