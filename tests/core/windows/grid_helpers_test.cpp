/*
 * Exercises the grid helpers on small in-memory tables: stepping through rows with a separate end
 * mark, saving the column layout to an ini file, and turning picture files into JPEG bytes of a
 * given size. The grid tests build their rows with rowsModel and declare the model before the
 * view, so the view is destroyed first. The layout is written below a temporary station folder and
 * read back from the file itself.
 */
#include "core/base/IniFile.h"
#include "core/base/StationPaths.h"
#include "core/windows/GridHelpers.h"

#include <QBuffer>
#include <QImage>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace GridHelpers;

namespace {

// The caller owns the model, since setModel on a view takes no ownership, while the model owns its
// items. Cell text is row-column, so the middle cell of the third row reads "2-1".
std::unique_ptr<QStandardItemModel> rowsModel(int rows) {
    auto model = std::make_unique<QStandardItemModel>(rows, 3);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 3; ++c)
            model->setItem(r, c, new QStandardItem(QStringLiteral("%1-%2").arg(r).arg(c)));
    return model;
}

}  // namespace

class GridHelpersTest : public QObject {
    Q_OBJECT
private slots:
    void navigationWrapsAfterTheEnd() {
        auto model = rowsModel(3);
        QTableView grid;
        grid.setModel(model.get());
        Dataset_First(&grid);
        QCOMPARE(grid.currentIndex().row(), 0);
        Dataset_Next(&grid);
        Dataset_Next(&grid);
        QCOMPARE(grid.currentIndex().row(), 2);
        // Standing on the last row is not yet the end. A loop that tests the end before each step
        // would otherwise skip that row.
        QVERIFY(!Dataset_At_End(&grid));
        Dataset_Next(&grid);  // on the last row: only marks the end
        QCOMPARE(grid.currentIndex().row(), 2);
        QVERIFY(Dataset_At_End(&grid));
        Dataset_Next(&grid);  // then wraps round
        QCOMPARE(grid.currentIndex().row(), 0);
        // Going back from the first row stays there; only Next wraps.
        Dataset_Prior(&grid);
        QCOMPARE(grid.currentIndex().row(), 0);
        Dataset_Last(&grid);
        Dataset_Next(&grid);  // after Last it wraps at once
        QCOMPARE(grid.currentIndex().row(), 0);
    }

    void oneRowAndEmptyGrids() {
        auto one = rowsModel(1);
        QTableView grid;
        grid.setModel(one.get());
        Dataset_First(&grid);
        // With a single row the first Next sets the end mark, and the second wraps from row 0 to
        // row 0.
        Dataset_Next(&grid);
        QVERIFY(Dataset_At_End(&grid));
        Dataset_Next(&grid);
        QCOMPARE(grid.currentIndex().row(), 0);

        auto none = rowsModel(0);
        QTableView empty;
        empty.setModel(none.get());
        // With no rows there is nothing to select, so the current index has to stay invalid.
        Dataset_Next(&empty);
        Dataset_Last(&empty);
        QVERIFY(!empty.currentIndex().isValid());
    }

    void gridLayoutFile() {
        QTemporaryDir dir;
        const StationPaths paths(dir.path());
        auto model = rowsModel(2);
        // Column 0 carries its field name under UserRole and column 1 has only a visible title;
        // the saved DisplayName must come out right from either.
        model->setHeaderData(0, Qt::Horizontal, QStringLiteral("TIAO_MA"), Qt::UserRole);
        model->setHeaderData(1, Qt::Horizontal, QStringLiteral("品名"));
        model->setHeaderData(2, Qt::Horizontal, int(Qt::AlignHCenter), Qt::TextAlignmentRole);
        for (int r = 0; r < 2; ++r)
            model->item(r, 1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QTableView grid;
        grid.setObjectName(QStringLiteral("DBGrid_Sales"));
        grid.setModel(model.get());
        grid.setColumnHidden(1, true);
        grid.setColumnWidth(0, 120);
        Save_Grid_Layout(&grid, paths);
        // The file takes the grid's object name in lower case. Sections are named after the
        // property and keys are column numbers.
        const IniFile ini(dir.path() + QStringLiteral("/privates/dbgrid_sales.ini"));
        QCOMPARE(ini.readString(QStringLiteral("DisplayName"), QStringLiteral("0")),
                 QStringLiteral("TIAO_MA"));
        QCOMPARE(ini.readString(QStringLiteral("DisplayName"), QStringLiteral("1")), QStringLiteral("品名"));
        QCOMPARE(ini.readString(QStringLiteral("Visible"), QStringLiteral("0")), QStringLiteral("1"));
        QCOMPARE(ini.readString(QStringLiteral("Visible"), QStringLiteral("1")), QStringLiteral("0"));
        QCOMPARE(ini.readString(QStringLiteral("Visible"), QStringLiteral("2")), QStringLiteral("1"));
        QCOMPARE(ini.readInteger(QStringLiteral("Width"), QStringLiteral("0"), 0), 120);
        // Alignment is saved as a number: 3 for the right-aligned cells, 1 where none was set, 2
        // for the centred title.
        QCOMPARE(ini.readInteger(QStringLiteral("Aligenment"), QStringLiteral("1"), 0), 3);
        QCOMPARE(ini.readInteger(QStringLiteral("Aligenment"), QStringLiteral("0"), 0), 1);
        QCOMPARE(ini.readInteger(QStringLiteral("TitleAligenment"), QStringLiteral("2"), 0), 2);
    }

    void pictures() {
        QTemporaryDir dir;
        QImage source(40, 20, QImage::Format_RGB32);
        source.fill(Qt::red);
        QVERIFY(source.save(dir.filePath(QStringLiteral("p.BMP")), "BMP"));
        QVERIFY(source.save(dir.filePath(QStringLiteral("p.jpg")), "JPEG"));
        for (const char* name : {"p.BMP", "p.jpg"}) {
            const QByteArray jpeg =
                Load_Picture_As_Jpeg(dir.filePath(QString::fromLatin1(name)), 100, 80, 90);
            const QImage back = QImage::fromData(jpeg, "JPEG");
            // The 40x20 source would become 100x50 if its proportions were kept, so this requires
            // exactly the requested size.
            QCOMPARE(back.size(), QSize(100, 80));
            // JPEG is lossy, so red is only required to be close to 255.
            QVERIFY(qRed(back.pixel(50, 40)) > 200);
        }
        QVERIFY(Load_Picture_As_Jpeg(dir.filePath(QStringLiteral("p.png")), 100, 80, 90).isEmpty());
        QVERIFY(Load_Picture_As_Jpeg(dir.filePath(QStringLiteral("missing.jpg")), 100, 80, 90).isEmpty());
    }
};

QTEST_MAIN(GridHelpersTest)
#include "grid_helpers_test.moc"
