/*
 * Brings the till up in a fixed order: command line, station folder, database preparation,
 * application context, devices, window registrations, main window, event loop. The long-lived
 * objects are locals of main, each built from earlier ones, so they are destroyed in the reverse
 * order when main returns. A termination signal has two receivers in turn, a small lambda during
 * the preparation and the main window afterwards. The exit code is 1 when the preparation reports
 * an error, 0 when the start ends early for another reason, and otherwise what the event loop
 * returns.
 */
#include "administration/maintenance/windows/MaintenanceWindows.h"
#include "administration/windows/SetupsWindows.h"
#include "app/StationDevices.h"
#include "checkout/dialogs/windows/SaleDialogWindows.h"
#include "checkout/payment/PaymentWindows.h"
#include "core/app/AppContext.h"
#include "core/app/SignalCloser.h"
#include "core/base/StationPaths.h"
#include "core/db/DaySummaryFolder.h"
#include "core/employees/EmployeeWindows.h"
#include "core/logic/HelpFiles.h"
#include "core/logic/ProductTexts.h"
#include "core/maintenance/StationStart.h"
#include "core/report/DefaultReports.h"
#include "core/windows/PosApplication.h"
#include "core/windows/Tform_main.h"
#include "core/windows/WidgetPrompts.h"
#include "members/balances/windows/BalanceWindows.h"
#include "members/birthday/BirthdayWindows.h"
#include "members/cards/CardWindows.h"
#include "members/debts/DebtWindows.h"
#include "members/window/MemberWindows.h"
#include "merchandise/MerchandiseWindows.h"
#include "pos_devices/windows/ReceiptWindows.h"
#include "returns/windows/ReturnWindows.h"
#include "sales/windows/SalesWindows.h"
#include "statistics/daily/windows/DailyWindows.h"
#include "statistics/history/windows/HistoryWindows.h"
#include "statistics/reports/windows/ReportsWindows.h"

#include <QAction>
#include <QCommandLineParser>

int main(int argc, char* argv[]) {
    PosApplication app(argc, argv);
    // Before the first connection: the Firebird client's own handler must not be the one
    // that catches a termination signal.
    SignalCloser signalCloser;
    QApplication::setApplicationName(QStringLiteral("shoppos"));
    QApplication::setApplicationDisplayName(ProductTexts::Product_Name);
    app.loadTranslations();

    QCommandLineParser parser;
    // Makes -home DIR mean the same as --home DIR; by default Qt would read it as the short
    // options h, o, m and e.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption homeOption(QStringLiteral("home"), QStringLiteral("Station folder."),
                                        QStringLiteral("DIR"));
    const QCommandLineOption minimizedOption(QStringLiteral("minimized"),
                                             QStringLiteral("Started with the desktop session."));
    parser.addOption(homeOption);
    parser.addOption(minimizedOption);
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("parameter"),
                                 QStringLiteral("Any parameter lets the login log in by itself."));
    // Ends the process itself on --help or an unknown option, so no station folder is touched in
    // those cases.
    parser.process(app);

    const StationPaths paths(parser.isSet(homeOption) ? parser.value(homeOption)
                                                      : StationPaths::defaultHome());
    paths.ensureFolder(QStringLiteral("privates"));
    paths.ensureFolder(QStringLiteral("orders"));
    installDefaultReports(paths);
    HelpFiles::Install_Help_Files(paths);
    WidgetPrompts prompts;
    app.setPrompts(&prompts);
    // A termination signal while the start's messages wait for an answer ends the program
    // there (nothing is open yet); from the login on, the main window ends it.
    bool endedAtStart = false;
    const QMetaObject::Connection atStart =
        QObject::connect(&signalCloser, &SignalCloser::closeRequested, &app, [&endedAtStart] {
            // The flag is needed beside exit(), which ends only event loops already running: a
            // later message would start a new loop and wait for an answer again.
            endedAtStart = true;
            QCoreApplication::exit(0);
        });
    // Before the login window asks for the database: interrupted restores and backups are
    // finished or undone, and on a first start the default database is created.
    const StationStartResult start = Prepare_Station(paths);
    for (const QString& notice : start.notices) {
        // If the signal comes during the second of three notices, that one closes and the third is
        // skipped.
        if (!endedAtStart)
            prompts.message(notice, QStringLiteral("提示"));
    }
    // Tested before the error, so a signal during the notices gives exit code 0 even when the
    // preparation failed.
    if (endedAtStart)
        return 0;
    if (!start.error.isEmpty()) {
        prompts.message(start.error, QStringLiteral("错误"));
        return 1;
    }
    // Otherwise a later signal would also run the lambda and quit the event loop beside
    // endOnSignal.
    QObject::disconnect(atStart);
    AppContext context(paths, prompts);
    // The value of --home is not a positional argument: "--home DIR" alone leaves this false,
    // while "--home DIR 1" sets it.
    context.setStartedWithParameter(parser.isSet(minimizedOption) || !parser.positionalArguments().isEmpty());
    // The hooks set here capture this object, so it must outlive their last call; declared before
    // the main window, it is destroyed after it.
    StationDevices devices(context);
    // Later subsystems register their windows with the context here.
    Tform_main* shell = nullptr;
    // The pointer is captured by reference because it is still null here: a caption sent before
    // the main window exists is dropped, a later one reaches its menu item.
    registerEmployeeWindows(context, [&shell](const QString& caption) {
        if (QAction* item = shell ? shell->menuItem(QStringLiteral("MenuItem_Employee_Window")) : nullptr)
            item->setText(caption);
    });
    registerSetupWindows(context, [&shell](const QString& caption) {
        if (QAction* item = shell ? shell->menuItem(QStringLiteral("MenuItem_Setup_Window")) : nullptr)
            item->setText(caption);
    });

    registerHistoryWindows(context);
    registerDebtWindows(context);
    registerBirthdayWindows(context);
    registerMaintenanceWindows(context);
    registerReportWindows(context, [&shell](const QString& caption) {
        if (QAction* item = shell ? shell->menuItem(QStringLiteral("MenuItem_Report_Window")) : nullptr)
            item->setText(caption);
    });
    registerCardWindows(context);
    registerMemberWindows(context);
    registerSalesWindows(context);
    registerSaleDialogs(context);
    registerReceiptWindows(context);
    registerCheckoutWindows(context);
    registerDailyWindows(context);
    registerMerchandiseWindows(context);
    registerReturnWindows(context);
    registerBalanceWindows(context);

    Tform_main mainWindow(context);
    shell = &mainWindow;
    prompts.setParent(&mainWindow);
    QObject::connect(&signalCloser, &SignalCloser::closeRequested, &mainWindow, &Tform_main::endOnSignal);
    // A signal handled during start() must be checked here, since exec() would begin a new loop
    // that an earlier quit does not stop.
    if (!mainWindow.start() || mainWindow.endedBySignal())
        return 0;
    if (!SignalCloser::installed())
        qWarning("termination signals are not handled by the program");
    // Declared last, so it is destroyed before the context whose database it was given.
    DaySummaryFolder folder(context.db());
    folder.start();
    return app.exec();
}
