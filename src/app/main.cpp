#include "core/base/StationPaths.h"
#include "core/db/Database.h"
#include "core/db/DatabaseCreator.h"
#include "core/db/SchemaUpgrade.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMainWindow>
#include <QMessageBox>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("shoppos"));

    QCommandLineParser parser;
    QCommandLineOption homeOption(QStringLiteral("home"), QStringLiteral("Station folder."),
                                  QStringLiteral("DIR"));
    parser.addOption(homeOption);
    parser.addHelpOption();
    parser.process(app);

    const StationPaths paths(parser.isSet(homeOption) ? parser.value(homeOption)
                                                      : StationPaths::defaultHome());
    paths.ensureFolder(QStringLiteral("privates"));
    paths.ensureFolder(QStringLiteral("orders"));
    const ConnectionSettings settings = ConnectionSettings::read(paths);
    QString error;
    if (!DatabaseCreator::ensureDefaultDatabase(paths, settings, &error)) {
        QMessageBox::critical(nullptr, QStringLiteral("错误"), error);
        return 1;
    }
    Database db;
    if (!db.open(settings, &error)) {
        QMessageBox::critical(nullptr, QStringLiteral("错误"), error);
        return 1;
    }
    try {
        SchemaUpgrade(db).run();
    } catch (const DbError& e) {
        QMessageBox::critical(nullptr, QStringLiteral("错误"), e.message());
    }
    QMainWindow window;
    window.setObjectName(QStringLiteral("form_main"));
    window.setMinimumSize(800, 600);
    window.showMaximized();
    return app.exec();
}
