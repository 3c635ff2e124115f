/*
 * Turns a band text into tokens. parseTemplate scans for "$F{" or "$V{", gathers the text in
 * between as literals, and passes each token body to field or variable. Every malformed piece is
 * reported through bad as std::invalid_argument.
 */
#include "reports/texttemplate.h"

#include <optional>
#include <stdexcept>

namespace reports {

namespace {

[[noreturn]] void bad(const QString& why) {
    throw std::invalid_argument(why.toStdString());
}

// Matched case-insensitively; nullopt lets COUNT tell a scope from a field name.
std::optional<Token::Scope> scopeNamed(const QString& s) {
    if (s.compare(QLatin1String("report"), Qt::CaseInsensitive) == 0)
        return Token::Scope::Report;
    if (s.compare(QLatin1String("page"), Qt::CaseInsensitive) == 0)
        return Token::Scope::Page;
    if (s.compare(QLatin1String("group"), Qt::CaseInsensitive) == 0)
        return Token::Scope::Group;
    return std::nullopt;
}

Token variable(const QString& body) {
    // "SUM:VALOR:group" splits into SUM, VALOR and group; the name is upper-cased, while field
    // names are only trimmed.
    const QStringList parts = body.split(u':');
    const QString name = parts.first().trimmed().toUpper();
    Token t;
    const auto needScope = [&](const QString& s) {
        const auto scope = scopeNamed(s.trimmed());
        if (!scope)
            bad(QStringLiteral("escopo \"%1\" desconhecido em $V{%2} (use report, page ou group)")
                    .arg(s, body));
        return *scope;
    };
    // These take no parts, so "PAGE:x" falls through to the unknown-variable error.
    if (name == QLatin1String("PAGE") && parts.size() == 1) {
        t.kind = Token::Kind::Page;
    } else if (name == QLatin1String("PAGE_COUNT") && parts.size() == 1) {
        t.kind = Token::Kind::PageCount;
    } else if (name == QLatin1String("NOW") && parts.size() == 1) {
        t.kind = Token::Kind::Now;
    } else if (name == QLatin1String("ROW") && parts.size() <= 2) {
        t.kind = Token::Kind::Row;
        if (parts.size() == 2)
            t.scope = needScope(parts.at(1));
        // The scope defaults to Report, so only an explicit page is rejected.
        if (t.scope == Token::Scope::Page)
            bad(QStringLiteral("$V{ROW} conta no relatório ou no grupo, não na página"));
    } else if (name == QLatin1String("COUNT") && parts.size() <= 3) {
        t.kind = Token::Kind::Count;
        // COUNT:scope counts rows; COUNT:FIELD[:scope] counts rows where FIELD has a value.
        if (parts.size() == 2 && scopeNamed(parts.at(1).trimmed())) {
            t.scope = needScope(parts.at(1));
        } else if (parts.size() >= 2) {
            t.field = parts.at(1).trimmed();
            if (parts.size() == 3)
                t.scope = needScope(parts.at(2));
        }
    } else if ((name == QLatin1String("SUM") || name == QLatin1String("MIN") ||
                name == QLatin1String("MAX")) &&
               (parts.size() == 2 || parts.size() == 3)) {
        t.kind = name == QLatin1String("SUM")   ? Token::Kind::Sum
                 : name == QLatin1String("MIN") ? Token::Kind::Min
                                                : Token::Kind::Max;
        t.field = parts.at(1).trimmed();
        if (parts.size() == 3)
            t.scope = needScope(parts.at(2));
    } else {
        bad(QStringLiteral("variável desconhecida $V{%1}").arg(body));
    }
    // COUNT may have no field; for SUM, MIN and MAX a blank field such as "SUM: " fails here after
    // trimming.
    if (t.isAggregate() && t.kind != Token::Kind::Count && t.field.isEmpty())
        bad(QStringLiteral("$V{%1} precisa de um campo").arg(body));
    return t;
}

Token field(const QString& body) {
    const QString name = body.trimmed();
    if (name.isEmpty())
        bad(QStringLiteral("$F{} sem nome de campo"));
    Token t;
    t.kind = Token::Kind::Field;
    // Only the first dot splits, so "A.B.C" gives connection A and field "B.C".
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0) {
        t.connection = name.left(dot);
        t.field = name.mid(dot + 1);
        if (t.connection.isEmpty() || t.field.isEmpty())
            bad(QStringLiteral("campo \"%1\" mal escrito (use CONEXAO.CAMPO)").arg(name));
    } else {
        t.field = name;
    }
    return t;
}

} // namespace

QList<Token> parseTemplate(const QString& text) {
    QList<Token> out;
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        // A "$" not followed by F{ or V{, or too near the end, stays literal; "$F{" with no
        // closing brace is an error.
        const bool opens = text.at(i) == u'$' && i + 2 < text.size() &&
                           (text.at(i + 1) == u'F' || text.at(i + 1) == u'V') &&
                           text.at(i + 2) == u'{';
        if (!opens) {
            literal += text.at(i++);
            continue;
        }
        // The body ends at the first '}', so a body cannot contain '}' and tokens cannot nest.
        const qsizetype close = text.indexOf(u'}', i + 3);
        if (close < 0)
            bad(QStringLiteral("\"%1\" sem o \"}\" que o fecha").arg(text.mid(i, 20)));
        // Pending literal text is flushed first to keep the order: "Pág $V{PAGE}" gives Literal
        // "Pág ", then Page.
        if (!literal.isEmpty()) {
            out.append({Token::Kind::Literal, literal, {}, {}, Token::Scope::Report});
            literal.clear();
        }
        const QString body = text.mid(i + 3, close - i - 3);
        out.append(text.at(i + 1) == u'F' ? field(body) : variable(body));
        i = close + 1;
    }
    // Empty text returns an empty list.
    if (!literal.isEmpty())
        out.append({Token::Kind::Literal, literal, {}, {}, Token::Scope::Report});
    return out;
}

} // namespace reports
