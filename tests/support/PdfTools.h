#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtDebug>

// Reading rendered reports back with the poppler and zbar tools.
namespace PdfTools {

// Runs a tool; its standard output, empty (with a warning) when it did not run.
inline QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) {
        qWarning() << program << "did not run";
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString pdfText(const QString& pdf) {
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// pdftotext spaces words by their position, so compare texts without blanks.
inline QString squeezed(QString text) {
    return text.remove(u' ');
}

inline int pdfPages(const QString& pdf) {
    for (const QString& line : run(QStringLiteral("pdfinfo"), {pdf}).split(u'\n')) {
        if (line.startsWith(u"Pages:"))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

// Sorted barcode texts zbar reads from the first page rendered at 300 dpi.
inline QStringList decodedBarcodes(const QString& pdf, const QString& folder) {
    const QString prefix = folder + QStringLiteral("/page");
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("300"),
                                     QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                     QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, prefix});
    QStringList codes;
    const QString out =
        run(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), prefix + QStringLiteral(".png")});
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts))
        codes << line.section(u':', 1);
    codes.sort();
    return codes;
}

}  // namespace PdfTools
