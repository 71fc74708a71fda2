/*
 * Restores the look of the shop title and the sales grid from stored rows, and lets menu commands
 * change and save it. The constructor ties the form's menu actions to the private commands. Apart
 * from toggling the title's visibility, a command first passes the administrator check, then
 * changes the widget and writes to the database through a short-lived SalesStation. The widgets
 * hold the working state: the store methods read fonts, colours and alignment back from them, so a
 * widget has to be changed before it is stored. The apply path goes the other way, with LookValues
 * translating between Qt types and stored values.
 */
#include "sales/windows/SalesLooks.h"

#include "core/app/AppContext.h"
#include "sales/engine/SalesStation.h"
#include "sales/windows/Tform_sales.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>

namespace {

// Used as the key for both reading in apply and writing in the commands, so a look comes back from
// the table it was saved to.
const QString Title_Table = QStringLiteral("DIAN_BIAO_SHE_ZHI_BIAO");
const QString Grid_Table = QStringLiteral("XIAO_SHOU_LAN_SHE_ZHI_BIAO");
const QString Grid_Refusal = QStringLiteral("当前用户无权限，请用管理员账号admin登陆修改。");
const QString Title_Refusal = QStringLiteral("当前用户无权限，请用管理员账号登陆修改。");

// A column that is absent from the map counts as NULL too, because value() then returns an invalid
// variant. An empty row therefore leaves colours, fonts and row height as they are.
bool has(const QVariantMap& row, const char* column) {
    return !row.value(QString::fromLatin1(column)).isNull();
}
// Yields 0 for NULL or non-numeric content, which is why callers test has() first where 0 would
// carry a meaning, such as black for a colour.
int integer(const QVariantMap& row, const char* column) {
    return row.value(QString::fromLatin1(column)).toInt();
}
QString text(const QVariantMap& row, const char* column) {
    return row.value(QString::fromLatin1(column)).toString();
}

// A stored font: the name only when it is installed ("default" is the platform's font), the
// size when it is set (0: the platform's size), the styles added.
void applyFont(QFont& font, const QVariantMap& row, const char* name, const char* size, const char* style) {
    if (has(row, name)) {
        const QString wanted = text(row, name).toLower();
        // The comparison is case-insensitive, and a partial name is enough: the stored text only
        // has to occur somewhere in the list of installed families. Joining with a newline keeps a
        // match from running across two neighbouring names. If nothing matches, the font keeps the
        // family it came in with.
        if (wanted == u"default")
            font.setFamily(QApplication::font().family());
        else if (QFontDatabase::families().join(u'\n').toLower().contains(wanted))
            font.setFamily(text(row, name));
    }
    if (has(row, size)) {
        const int points = integer(row, size);
        font.setPointSize(points > 0 ? points : QApplication::font().pointSize());
    }
    if (has(row, style))
        LookValues::addStyles(font, text(row, style));
}

}  // namespace

namespace LookValues {

// Packs blue into the high byte and red into the low one, the reverse of Qt's own QRgb order. For
// red 255, green 128, blue 0 the result is 0 + 32768 + 255 = 33023. Alpha is dropped.
int colorValue(const QColor& c) {
    return (c.blue() << 16) | (c.green() << 8) | c.red();
}

QColor color(int value, const QColor& systemColor) {
    // The window colour is caught by the sign test, so every negative value means the system
    // colour. The default colour needs its own test because it is positive and its low 24 bits are
    // zero, which would otherwise unpack as black.
    if (value < 0 || value == Default_Color)
        return systemColor;
    // Unpacks the low byte first: 33023 gives red 255, green 128, blue 0, undoing colorValue.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// The words are joined without a separator, so a bold underlined font gives "fsboldfsunderline".
// QFont::bold() is true for any weight above Medium, so a demi-bold font is stored as bold and
// comes back with the plain Bold weight.
QString styleText(const QFont& font) {
    QString s;
    if (font.bold())
        s += QStringLiteral("fsbold");
    if (font.italic())
        s += QStringLiteral("fsitalic");
    if (font.strikeOut())
        s += QStringLiteral("fsstrikeout");
    if (font.underline())
        s += QStringLiteral("fsunderline");
    return s;
}

// Searches for each word separately, so neither the order of the words nor a separator between
// them matters.
void addStyles(QFont& font, const QString& text) {
    if (text.contains(u"fsbold"))
        font.setBold(true);
    if (text.contains(u"fsitalic"))
        font.setItalic(true);
    if (text.contains(u"fsstrikeout"))
        font.setStrikeOut(true);
    if (text.contains(u"fsunderline"))
        font.setUnderline(true);
}

}  // namespace LookValues

// The form becomes the QObject parent and so deletes this object. That keeps the reference f and
// the form pointers captured by the dialog functions valid for as long as the commands can run.
SalesLooks::SalesLooks(Tform_sales& form) : QObject(&form), f(form) {
    // Cancelling is turned into nullopt, since getFont returns a font in either case and only the
    // ok flag tells the two apart.
    chooseFont = [&form](const QFont& initial) -> std::optional<QFont> {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, initial, &form);
        return ok ? std::optional<QFont>(chosen) : std::nullopt;
    };
    // A cancelled colour dialog returns an invalid QColor, which becomes nullopt here so that
    // callers treat both dialogs alike.
    chooseColor = [&form](const QColor& initial) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(initial, &form);
        return chosen.isValid() ? std::optional<QColor>(chosen) : std::nullopt;
    };
    // The functions take no argument, and connect simply drops the checked flag that triggered
    // carries. The array is local, but each connection keeps its own copy of the function.
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"MenuItem_DBGridSales_Font", [this] { gridFont(false); }},
        {"MenuItem_DBGridSales_BackColor", [this] { gridColor(); }},
        {"MenuItem_DBGridSales_Title_Font", [this] { gridFont(true); }},
        {"MenuItem_DBGridSales_Default", [this] { gridDefault(); }},
        {"MenuItem_Company_Name", [this] { shopName(); }},
        {"MenuItem_Font_Name", [this] { titleFont(); }},
        {"MenuItem_Bak_Color", [this] { titleColor(true); }},
        {"MenuItem_Font_Color", [this] { titleColor(false); }},
        {"MenuItem_Align_Left", [this] { titleAlign(Qt::AlignLeft | Qt::AlignVCenter); }},
        {"MenuItem_Align_Center", [this] { titleAlign(Qt::AlignCenter); }},
        {"MenuItem_Align_Right", [this] { titleAlign(Qt::AlignRight | Qt::AlignVCenter); }},
        {"MenuItem_Default_Set", [this] { titleDefault(); }},
        {"MenuItem_Hide_Title1", [this] { hideTitle(); }},
    };
    for (const auto& [name, command] : commands)
        connect(f.menuItem(QString::fromLatin1(name)), &QAction::triggered, this, command);
}

// Shows the refusal itself when the right is missing, so a caller only has to return on false,
// before it has changed or stored anything.
bool SalesLooks::administrator(const QString& refusal) {
    if (f.context().rights().Is_Administrator())
        return true;
    f.context().prompts().message(refusal);
    return false;
}

// Visibility is read separately from the title's row, so a hidden title still gets its colours and
// font and looks right when it is shown again.
void SalesLooks::apply() {
    SalesStation station(f.context().db(), f.context().paths());
    applyTitle(station.look(Title_Table));
    applyGrid(station.look(Grid_Table));
    f.Panel_Company_Name->setVisible(station.titleShown());
}

void SalesLooks::applyTitle(const QVariantMap& row) {
    QLabel* title = f.Panel_Company_Name;
    QPalette p = title->palette();
    // The fallback colours come from the form's palette, not from the title's own, which may
    // already hold a colour set earlier.
    if (has(row, "BEI_JING_YAN_SE"))
        p.setColor(QPalette::Window,
                   LookValues::color(integer(row, "BEI_JING_YAN_SE"), f.palette().color(QPalette::Window)));
    if (has(row, "ZI_TI_YAN_SE"))
        p.setColor(QPalette::WindowText,
                   LookValues::color(integer(row, "ZI_TI_YAN_SE"), f.palette().color(QPalette::WindowText)));
    title->setPalette(p);
    // Starts from the current font, so a column that is NULL leaves that property of the title
    // unchanged.
    QFont font = title->font();
    applyFont(font, row, "ZI_TI_MING_CHENG", "ZI_TI_DA_XIAO", "ZI_TI_YANG_SHI");
    title->setFont(font);
    // Matches the lower-case words written by storeTitle and titleAlign. With NULL or any other
    // text no branch is taken and the alignment stays.
    const QString align = text(row, "DUI_QI_FANG_SHI");
    if (align.contains(u"left"))
        title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (align.contains(u"center"))
        title->setAlignment(Qt::AlignCenter);
    if (align.contains(u"right"))
        title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void SalesLooks::applyGrid(const QVariantMap& row) {
    QTableView* grid = f.DBGrid_Sales;
    QPalette p = grid->palette();
    // Unlike the title, the grid falls back to the application palette, the same one gridDefault
    // puts on the widgets.
    if (has(row, "BEI_JING_YAN_SE"))
        p.setColor(QPalette::Base, LookValues::color(integer(row, "BEI_JING_YAN_SE"),
                                                     QApplication::palette().color(QPalette::Base)));
    if (has(row, "ZI_TI_YAN_SE"))
        p.setColor(QPalette::Text, LookValues::color(integer(row, "ZI_TI_YAN_SE"),
                                                     QApplication::palette().color(QPalette::Text)));
    grid->setPalette(p);
    QFont cells = grid->font();
    applyFont(cells, row, "ZI_TI_MING_CHENG", "ZI_TI_DA_XIAO", "ZI_TI_YANG_SHI");
    grid->setFont(cells);
    // The header keeps its own font and palette, stored in the BIAO_TI columns apart from those of
    // the cells.
    QHeaderView* header = grid->horizontalHeader();
    QFont titles = header->font();
    applyFont(titles, row, "BIAO_TI_MING_CHENG", "BIAO_TI_DA_XIAO", "BIAO_TI_YANG_SHI");
    header->setFont(titles);
    if (has(row, "BIAO_TI_YAN_SE")) {
        QPalette hp = header->palette();
        hp.setColor(QPalette::ButtonText,
                    LookValues::color(integer(row, "BIAO_TI_YAN_SE"),
                                      QApplication::palette().color(QPalette::ButtonText)));
        header->setPalette(hp);
    }
    // Zero or a negative height is ignored, leaving the rows as they are.
    if (has(row, "HANG_HAO") && integer(row, "HANG_HAO") > 0) {
        m_rowHeight = integer(row, "HANG_HAO");
        // Capping the minimum at 18 while letting it follow smaller heights keeps it from
        // exceeding the default size: a height of 12 gives minimum 12, a height of 30 gives
        // minimum 18.
        grid->verticalHeader()->setMinimumSectionSize(qMin(m_rowHeight, 18));
        grid->verticalHeader()->setDefaultSectionSize(m_rowHeight);
    }
}

// Writes all ten columns from what the grid shows now. Markers such as "default" or the window
// colour are thereby replaced with the concrete font and colour in use on this station.
void SalesLooks::storeGrid() {
    const QTableView* grid = f.DBGrid_Sales;
    const QFont cells = grid->font();
    const QFont titles = grid->horizontalHeader()->font();
    SalesStation(f.context().db(), f.context().paths())
        .storeLook(
            Grid_Table,
            {{QStringLiteral("BEI_JING_YAN_SE"),
              LookValues::colorValue(grid->palette().color(QPalette::Base))},
             {QStringLiteral("ZI_TI_MING_CHENG"), cells.family()},
             {QStringLiteral("ZI_TI_DA_XIAO"), cells.pointSize()},
             {QStringLiteral("ZI_TI_YAN_SE"), LookValues::colorValue(grid->palette().color(QPalette::Text))},
             {QStringLiteral("ZI_TI_YANG_SHI"), LookValues::styleText(cells)},
             {QStringLiteral("BIAO_TI_MING_CHENG"), titles.family()},
             {QStringLiteral("BIAO_TI_DA_XIAO"), titles.pointSize()},
             {QStringLiteral("BIAO_TI_YAN_SE"),
              LookValues::colorValue(grid->horizontalHeader()->palette().color(QPalette::ButtonText))},
             {QStringLiteral("BIAO_TI_YANG_SHI"), LookValues::styleText(titles)},
             {QStringLiteral("HANG_HAO"), grid->verticalHeader()->defaultSectionSize()}});
}

void SalesLooks::storeTitle() {
    const QLabel* title = f.Panel_Company_Name;
    // AlignCenter contains neither the left nor the right flag, so it falls through to "center",
    // as does any other alignment without them.
    const Qt::Alignment a = title->alignment();
    const QString align = a & Qt::AlignLeft    ? QStringLiteral("left")
                          : a & Qt::AlignRight ? QStringLiteral("right")
                                               : QStringLiteral("center");
    SalesStation(f.context().db(), f.context().paths())
        .storeLook(Title_Table, {{QStringLiteral("BEI_JING_YAN_SE"),
                                  LookValues::colorValue(title->palette().color(QPalette::Window))},
                                 {QStringLiteral("ZI_TI_MING_CHENG"), title->font().family()},
                                 {QStringLiteral("ZI_TI_DA_XIAO"), title->font().pointSize()},
                                 {QStringLiteral("ZI_TI_YAN_SE"),
                                  LookValues::colorValue(title->palette().color(QPalette::WindowText))},
                                 {QStringLiteral("ZI_TI_YANG_SHI"), LookValues::styleText(title->font())},
                                 {QStringLiteral("DUI_QI_FANG_SHI"), align}});
}

// Cell or title font of the grid; the rows become the chosen font's size + 10 high. The look
// is stored also when the dialog is cancelled.
void SalesLooks::gridFont(bool title) {
    if (!administrator(Grid_Refusal))
        return;
    QTableView* grid = f.DBGrid_Sales;
    // The cast gives both branches a common pointer type, as header and grid are unrelated below
    // QWidget.
    QWidget* target = title ? static_cast<QWidget*>(grid->horizontalHeader()) : grid;
    if (const auto chosen = chooseFont(target->font())) {
        target->setFont(*chosen);
        // Row height follows whichever font was chosen last, cells or titles. A 12 point font
        // gives rows of 22 with minimum 18, and a 6 point font gives rows of 16 with minimum 16.
        grid->verticalHeader()->setMinimumSectionSize(qMin(chosen->pointSize() + 10, 18));
        grid->verticalHeader()->setDefaultSectionSize(chosen->pointSize() + 10);
    }
    storeGrid();
}

void SalesLooks::gridColor() {
    if (!administrator(Grid_Refusal))
        return;
    QPalette p = f.DBGrid_Sales->palette();
    // On cancel p is untouched, so the store below writes the colour already shown. Only the
    // background column is passed, not the whole look as in storeGrid.
    if (const auto chosen = chooseColor(p.color(QPalette::Base))) {
        p.setColor(QPalette::Base, *chosen);
        f.DBGrid_Sales->setPalette(p);
    }
    SalesStation(f.context().db(), f.context().paths())
        .storeLook(Grid_Table,
                   {{QStringLiteral("BEI_JING_YAN_SE"), LookValues::colorValue(p.color(QPalette::Base))}});
}

void SalesLooks::gridDefault() {
    if (!administrator(Grid_Refusal))
        return;
    if (!f.context().prompts().question(QStringLiteral("确认恢复默认销售栏外观？")))
        return;
    // Resets the widgets at once, so the result is visible without another apply.
    QTableView* grid = f.DBGrid_Sales;
    grid->setPalette(QApplication::palette());
    grid->setFont(QApplication::font());
    grid->horizontalHeader()->setFont(QApplication::font());
    grid->horizontalHeader()->setPalette(QApplication::palette());
    grid->verticalHeader()->setMinimumSectionSize(18);
    grid->verticalHeader()->setDefaultSectionSize(18);
    // Stores markers instead of calling storeGrid, which would save this station's actual font and
    // colours. On apply, "default", size 0 and the two special colours are resolved against the
    // platform of the station that reads them. The row height has no marker and is stored as 18.
    SalesStation(f.context().db(), f.context().paths())
        .storeLook(Grid_Table, {{QStringLiteral("BEI_JING_YAN_SE"), LookValues::Window_Color},
                                {QStringLiteral("ZI_TI_MING_CHENG"), QStringLiteral("default")},
                                {QStringLiteral("ZI_TI_DA_XIAO"), 0},
                                {QStringLiteral("ZI_TI_YAN_SE"), LookValues::Default_Color},
                                {QStringLiteral("ZI_TI_YANG_SHI"), QString()},
                                {QStringLiteral("BIAO_TI_MING_CHENG"), QStringLiteral("default")},
                                {QStringLiteral("BIAO_TI_DA_XIAO"), 0},
                                {QStringLiteral("BIAO_TI_YAN_SE"), LookValues::Default_Color},
                                {QStringLiteral("BIAO_TI_YANG_SHI"), QString()},
                                {QStringLiteral("HANG_HAO"), 18}});
}

void SalesLooks::titleFont() {
    if (!administrator(Title_Refusal))
        return;
    // A cancelled dialog leaves the font alone, but the title's full look is still written
    // afterwards.
    if (const auto chosen = chooseFont(f.Panel_Company_Name->font()))
        f.Panel_Company_Name->setFont(*chosen);
    storeTitle();
}

void SalesLooks::titleColor(bool background) {
    if (!administrator(Title_Refusal))
        return;
    // The role picks both the palette entry and, further down, the column, and the two choices
    // have to agree with the pairing in applyTitle.
    const QPalette::ColorRole role = background ? QPalette::Window : QPalette::WindowText;
    QPalette p = f.Panel_Company_Name->palette();
    if (const auto chosen = chooseColor(p.color(role))) {
        p.setColor(role, *chosen);
        f.Panel_Company_Name->setPalette(p);
    }
    // Reads the colour from p, which holds the new choice or, after a cancel, the colour shown
    // before.
    SalesStation(f.context().db(), f.context().paths())
        .storeLook(Title_Table,
                   {{background ? QStringLiteral("BEI_JING_YAN_SE") : QStringLiteral("ZI_TI_YAN_SE"),
                     LookValues::colorValue(p.color(role))}});
}

void SalesLooks::titleAlign(Qt::Alignment alignment) {
    if (!administrator(Title_Refusal))
        return;
    f.Panel_Company_Name->setAlignment(alignment);
    // The words must remain the ones applyTitle searches for, otherwise the alignment would not be
    // restored.
    const QString text = alignment & Qt::AlignLeft    ? QStringLiteral("left")
                         : alignment & Qt::AlignRight ? QStringLiteral("right")
                                                      : QStringLiteral("center");
    SalesStation(f.context().db(), f.context().paths())
        .storeLook(Title_Table, {{QStringLiteral("DUI_QI_FANG_SHI"), text}});
}

void SalesLooks::titleDefault() {
    if (!administrator(Title_Refusal))
        return;
    if (!f.context().prompts().question(QStringLiteral("确认恢复默认店标设置？")))
        return;
    QLabel* title = f.Panel_Company_Name;
    // Building a new font rather than altering the current one drops italic, underline and
    // strikeout.
    QFont font(QApplication::font().family());
    // Scales the text to the label: a height of 60 gives 60 / 2 - 5 = 25 points. The formula
    // relies on a label at least 12 high, as a point size has to be positive.
    font.setPointSize(title->height() / 2 - 5);
    font.setBold(true);
    title->setFont(font);
    QPalette p = title->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Window, Qt::red);
    title->setPalette(p);
    title->setAlignment(Qt::AlignCenter);
    // Here the concrete values are stored, not markers as in gridDefault: white text becomes
    // 16777215 and the red background 255.
    storeTitle();
}

// The shop's name from the title: asked with the current name preset (a cancelled box keeps
// it, and it is stored again).
void SalesLooks::shopName() {
    if (!administrator(Title_Refusal))
        return;
    const QString current = f.Panel_Company_Name->text();
    const QString name =
        f.context()
            .prompts()
            .input(QStringLiteral("店铺名称"), QStringLiteral("请输入您的店铺名称: "), current)
            .value_or(current);
    // The name is kept in four places, the database, the settings, the engine's header and the
    // label. They are updated together so that none goes on using the old name.
    SalesStation(f.context().db(), f.context().paths()).storeShopName(name);
    f.context().settings().Company_Name = name;
    f.engine().header().companyName = name;
    f.Panel_Company_Name->setText(name);
}

void SalesLooks::hideTitle() {
    // The new state is the opposite of the current one: a hidden title is to be shown. isHidden()
    // reports only the title's own flag, whereas isVisible() would also be false while the window
    // around it is not shown.
    const bool shown = f.Panel_Company_Name->isHidden();
    f.Panel_Company_Name->setVisible(shown);
    // Saved so that the next apply, which reads titleShown, does not undo the toggle.
    SalesStation(f.context().db(), f.context().paths()).setTitleShown(shown);
}
