#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Tform_sales;

// Colours and font styles as the look tables store them: an RGB colour is 0x00BBGGRR, the
// window colour -2147483643 and the default colour 536870912; a style is the concatenation of
// "fsbold", "fsitalic", "fsstrikeout", "fsunderline".
namespace LookValues {
constexpr int Window_Color = -2147483643;
constexpr int Default_Color = 536870912;
int colorValue(const QColor& color);
// The colour a stored value means; `systemColor` for the window and default colours.
QColor color(int value, const QColor& systemColor);
QString styleText(const QFont& font);
// Adds the styles named in the text (exact lower-case words); styles are never removed.
void addStyles(QFont& font, const QString& text);
}  // namespace LookValues

// The administrator's looks of the shop title and the sales grid, shared by every till through
// two one-row tables and applied each time the window is shown, the title's visibility per
// station, and the shop's name changed from the title.
class SalesLooks : public QObject {
    Q_OBJECT
public:
    explicit SalesLooks(Tform_sales& form);

    // Reads both tables and applies every column that is not NULL.
    void apply();

    // The font and colour dialogs (tests answer them).
    std::function<std::optional<QFont>(const QFont&)> chooseFont;
    std::function<std::optional<QColor>(const QColor&)> chooseColor;

private:
    bool administrator(const QString& refusal);
    void applyTitle(const QVariantMap& row);
    void applyGrid(const QVariantMap& row);
    void storeGrid();
    void storeTitle();
    void gridFont(bool title);
    void gridColor();
    void gridDefault();
    void titleFont();
    void titleColor(bool background);
    void titleAlign(Qt::Alignment alignment);
    void titleDefault();
    void shopName();
    void hideTitle();

    Tform_sales& f;
    int m_rowHeight = 0;
};
