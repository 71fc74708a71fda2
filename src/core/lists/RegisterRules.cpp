/*
 * Turns a RegisterSpec and the state of a window into plain data: query settings, status texts, a
 * row filter and the row to save. Locate states its filter twice, as a row test and as an SQL
 * condition, so a change to one needs the same change in the other. Edited_Row compares the page
 * with its state at loading and fills the RegisterRow that RegisterStore::Save_Row writes.
 */
#include "core/lists/RegisterRules.h"

#include "core/base/Money.h"
#include "core/base/NumberHelpers.h"
#include "core/db/Database.h"
#include "core/lists/TableQuery.h"

namespace RegisterRules {

void Setup_List_Query(TableQuery& query, const QVector<RegisterColumn>& columns) {
    QStringList visible;
    for (const RegisterColumn& c : columns) {
        query.setDisplayLabel(c.field, c.title);
        query.setAlignment(c.field, c.alignment);
        visible << c.field;
    }
    query.setVisibleFields(visible);
    query.setRowNumberField(QStringLiteral("ID"));
    query.setSortField(QStringLiteral("ID"), true);
}

QString Count_Text(const QString& prefix, int rows) {
    return prefix + QString::number(rows) + QStringLiteral(" 项  ");
}

QString Row_Text(const TableQuery& query, const QVector<RegisterStatusField>& fields) {
    // A negative base counts as 0; base 200 with current row 4 gives 205.
    QString text =
        QStringLiteral("  序号：") + QString::number(qMax<qint64>(0, query.base()) + query.currentRow() + 1);
    for (const RegisterStatusField& f : fields) {
        const QVariant v = query.currentValue(f.field);
        QString shown;
        if (f.format == RegisterStatusField::Text) {
            const int index = query.fieldIndex(f.field);
            // The index is tested first, as a field the query lacks has no kind to format by.
            shown = index < 0 || v.isNull() ? QString() : fieldToText(query.field(index).kind, v);
        } else {
            shown = toMoney(v).toString(2);
            if (f.format == RegisterStatusField::Percent)
                shown += u'%';
        }
        text += QStringLiteral("    ") + f.label + shown;
    }
    return text;
}

bool Locate_Matches(FieldKind kind, const QVariant& value, const QString& answer) {
    if (!value.isValid() || value.isNull())
        return false;
    switch (kind) {
        case FieldKind::Currency:
        case FieldKind::Float:
        case FieldKind::Integer: {
            // Both sides are compared as Money, so the answer 12.5 finds a stored 12.50; an answer
            // that does not parse matches no number.
            const std::optional<Money> wanted = Money::parse(answer);
            return wanted && *wanted == toMoney(value);
        }
        default:
            return fieldToText(kind, value) == answer;
    }
}

void Locate(TableQuery& query, const QStringList& columns, const QString& answer) {
    QVector<std::pair<int, FieldKind>> fields;
    // The same rows as a condition on the table, so that a long list need not be read whole.
    TableQuery::Condition condition;
    // Turns false once a column has a kind with no SQL term here; the condition is then withheld
    // whole, since it would leave out rows that only this column matches.
    bool exact = true;
    const std::optional<Money> number = Money::parse(answer);
    for (const QString& name : columns) {
        const int index = query.fieldIndex(name);
        if (index < 0)
            continue;
        const FieldDef f = query.field(index);
        fields.push_back({index, f.kind});
        TableQuery::Condition term;
        if (f.kind == FieldKind::Text) {
            // A text longer than the column cannot match it (nor may it be bound to it).
            if (answer.isEmpty() || (f.length > 0 && answer.size() > f.length))
                continue;
            term = TableQuery::Exact_Text_Condition(f.name, answer);
        } else if (f.kind == FieldKind::Currency || f.kind == FieldKind::Float ||
                   f.kind == FieldKind::Integer) {
            if (!number)
                continue;
            term.where = f.name + QStringLiteral(" = ?");
            term.values << moneyValue(*number);
        } else {
            exact = false;
            continue;
        }
        condition.where += (condition.where.isEmpty() ? QString() : QStringLiteral(" OR ")) + term.where;
        condition.values << term.values;
    }
    // With no term left, as for the answer abc on number columns, 1=0 selects no row; empty
    // parentheses would be invalid SQL.
    if (condition.where.isEmpty())
        condition.where = QStringLiteral("1=0");
    query.setFilter(
        [fields, answer](const QVector<QVariant>& row) {
            for (const auto& [index, kind] : fields) {
                if (Locate_Matches(kind, row.at(index), answer))
                    return true;
            }
            return false;
        },
        exact ? TableQuery::Condition{u'(' + condition.where + u')', condition.values}
              : TableQuery::Condition());
}

RegisterRow Edited_Row(const RegisterSpec& spec, qint64 id, const RegisterPage& page,
                       const RegisterPage* loaded) {
    RegisterRow row;
    row.id = id;
    const auto number = [](const RegisterInput& in) {
        return in.kind == RegisterInput::Amount || in.kind == RegisterInput::Number;
    };
    // The save has refused a text that is no number (NumberBoxes::Check); blank is 0. An amount
    // input holds its number to the cent, as it shows it.
    const auto value = [](const RegisterInput& in, const QString& text) {
        return (in.kind == RegisterInput::Amount ? Read_Amount_Text(text) : Read_Number_Text(text))
            .value_or(Money());
    };
    // Without a loaded page everything counts as changed, so a new row writes its inputs. Numbers
    // are compared by value: 12.5 against 12.50, or blank against 0.00, is no change.
    const auto changed = [&](const RegisterInput& in) {
        if (!loaded || !loaded->texts.contains(in.name))
            return true;
        const QString was = loaded->texts.value(in.name);
        const QString now = page.texts.value(in.name);
        return number(in) ? value(in, now) != value(in, was) : now != was;
    };
    for (const RegisterInput& in : spec.inputs) {
        const QString text = page.texts.value(in.name);
        // The key travels in row.key and Save_Row adds its column itself; the test below keeps
        // that column out of values, or the SQL would name it twice.
        if (in.name == spec.keyInput) {
            row.key = text;
            row.keyKept = !changed(in);
        }
        if (in.column.isEmpty() || in.column.compare(spec.keyColumn, Qt::CaseInsensitive) == 0 ||
            !changed(in))
            continue;
        // Shown 100.00 and typed 80.00 go out as a pair; if the stored value is 90.00 by then,
        // Save_Row makes it 70.00. A new row has no shown value, so its input falls through to
        // values.
        if (loaded && in.write == RegisterInput::Posted) {
            row.changes.push_back({in.column, value(in, loaded->texts.value(in.name)), value(in, text)});
            continue;
        }
        // Reached only for a changed input, so emptying one skips the column rather than storing
        // an empty text.
        if (in.write == RegisterInput::WhenNotBlank && text.isEmpty())
            continue;
        if (number(in))
            row.values.push_back({in.column, moneyValue(value(in, text))});
        else
            row.values.push_back({in.column, text});
    }
    if (page.enabled && (!loaded || loaded->enabled != page.enabled))
        row.values.push_back({QStringLiteral("ZHUANG_TAI"), *page.enabled ? 1 : 0});
    return row;
}

QString Caption_With_Count(const QString& caption, qint64 count) {
    // The first dash is kept and what follows is replaced, so a second save turns "Cards - 3" into
    // "Cards - 4" instead of adding another count.
    const qsizetype dash = caption.indexOf(u'-');
    return dash >= 0 ? QString(caption.left(dash + 1) + u' ' + QString::number(count))
                     : QString(caption + QStringLiteral(" - ") + QString::number(count));
}

int Label_Count(const QString& answer) {
    bool ok = false;
    // Text such as 2.5 or a number too large for int fails the conversion and gives 1; 0 stays 0.
    const int count = answer.trimmed().toInt(&ok);
    return ok ? count : 1;
}

}  // namespace RegisterRules
