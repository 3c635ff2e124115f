/*
 * Guesses which column a statement's '?' stands for by scanning its text. parameterMarks finds
 * each '?' outside quotes, parameterColumn picks the index-th one, asks insertColumn for its
 * position in an INSERT's VALUES list, and otherwise matches the text just before the mark against
 * a comparison pattern. The result drops any table prefix and is upper-cased, or is empty.
 */
#include "data/fbparametercolumn.h"

#include <QList>
#include <QRegularExpression>

namespace data::fb {

namespace {

/// Where each '?' of a statement's text is, quoted texts and names skipped.
QList<qsizetype> parameterMarks(const QString& sql) {
    QList<qsizetype> marks;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        // Inside quotes only the same quote ends them; a doubled quote closes and reopens at once,
        // so the scan stays in step.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'?') {
            marks.append(i);
        }
    }
    return marks;
}

/// The column whose value an INSERT's VALUES list gives at `mark`, when that
/// value is the bare '?'.
QString insertColumn(const QString& sql, qsizetype mark) {
    static const QRegularExpression insert(
        QStringLiteral(R"(^\s*insert\s+into\s+[\w$]+\s*\(([^)]*)\)\s*values\s*\()"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = insert.match(sql);
    // A statement that is not a plain INSERT with a column list, or a mark inside that list, gives
    // no column.
    if (!m.hasMatch() || mark < m.capturedEnd())
        return {};
    const QStringList columns = m.captured(1).split(u',');
    int item = 0;
    int depth = 0;
    qsizetype start = m.capturedEnd();
    // Counts top-level commas up to the mark to find the value's item number, ignoring commas
    // inside calls; e.g. in "values (1, f(2, 3), ?)" the mark is item 2.
    for (qsizetype i = start; i <= mark; ++i) {
        const QChar c = sql.at(i);
        if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (c == u',' && depth == 0) {
            ++item;
            start = i + 1;
        }
    }
    qsizetype end = mark + 1;
    while (end < sql.size() && sql.at(end) != u',' && sql.at(end) != u')')
        ++end;
    // Only a value that is the bare '?' maps to a column; "? + 1" gives empty.
    if (depth != 0 || item >= columns.size() ||
        sql.mid(start, end - start).trimmed() != QLatin1String("?"))
        return {};
    return columns.at(item).trimmed();
}

} // namespace

QString parameterColumn(const QString& sql, int index) {
    const QList<qsizetype> marks = parameterMarks(sql);
    if (index < 0 || index >= marks.size())
        return {};
    const qsizetype mark = marks.at(index);
    QString column = insertColumn(sql, mark);
    if (column.isEmpty()) {
        // "A = ?", "p.A <> ?", "upper(A) = ?", "A like ?", "A between ? and ?".
        static const QRegularExpression compared(
            QStringLiteral(R"((?:\w+\s*\(\s*)?([\w$]+(?:\.[\w$]+)?)\s*\)?\s*)"
                           R"((?:=|<>|!=|<=|>=|<|>|\blike|\bstarting\s+with|\bcontaining|)"
                           R"(\bbetween(?:\s+\?\s+and)?)\s*\(?\s*$)"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = compared.match(QStringView(sql).left(mark));
        if (m.hasMatch())
            column = m.captured(1);
    }
    return column.section(u'.', -1).toUpper();
}

} // namespace data::fb
