// The companies (DADOSGER), the users who log in (USUARIOS) and the
// workstations (ESTACOES).

#include "generatorimpl.h"

#include "platform/cp1252.h"
#include "session/codificasenha.h"

#include <QSet>

namespace gerador {

namespace {

// Splits 14 digits into the printed layout, so 12345678000195 becomes 12.345.678/0001-95.
QString formattedCnpj(const QString& d) {
    return d.left(2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3) + u'/' + d.mid(8, 4) + u'-' +
           d.mid(12, 2);
}

} // namespace

// Builds 14 digits: eight random ones from random.below(10), the fixed block 0001, then two check
// digits. Each check weights the digits so far and takes the sum modulo 11. A remainder of 0 or 1
// gives 0, and any other remainder r gives 11 - r, so a remainder of 7 gives 4.
QString cnpjDigits(Random& random) {
    QList<int> d;
    for (int i = 0; i < 8; ++i)
        d << random.below(10);
    d << 0 << 0 << 0 << 1;
    const auto check = [&d](const std::vector<int>& weights) {
        int sum = 0;
        for (size_t i = 0; i < weights.size(); ++i)
            sum += d[static_cast<qsizetype>(i)] * weights[i];
        const int rest = sum % 11;
        return rest < 2 ? 0 : 11 - rest;
    };
    // The first check uses 12 weights over the 12 digits so far. The second uses 13, so it covers
    // the first check digit, which is why the two appends must stay in this order.
    d << check({5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    d << check({6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    QString out;
    // Each digit from 0 to 9 becomes its character by offset from '0'.
    for (const int digit : d)
        out += QChar(u'0' + digit);
    return out;
}

// Registers DADOSGER and inserts two companies with the same firma, city and state. Values are
// matched to the 25 columns by position, so a new column needs a value at the same place in both
// inserts.
void Generator::Impl::writeCompanies() {
    BatchWriter& w = *m_writer;
    const int dadosger =
        w.table(QStringLiteral("DADOSGER"), {QStringLiteral("CODIGOLIVRO"),
                                             QStringLiteral("CODIGOLIVROSC"),
                                             QStringLiteral("NUMEROINICIAL"),
                                             QStringLiteral("NUMEROINICIALSC"),
                                             QStringLiteral("QDEFOLHAS"),
                                             QStringLiteral("REGISTRO"),
                                             QStringLiteral("FIRMA"),
                                             QStringLiteral("FARMACIA"),
                                             QStringLiteral("FARMACEUTICO"),
                                             QStringLiteral("ENDERECO"),
                                             QStringLiteral("NUMERO"),
                                             QStringLiteral("CIDADE"),
                                             QStringLiteral("ESTADO"),
                                             QStringLiteral("INSCRICAOEST"),
                                             QStringLiteral("CGC"),
                                             QStringLiteral("TELEFONE"),
                                             QStringLiteral("CRF_Q"),
                                             QStringLiteral("REGIAO"),
                                             QStringLiteral("CNPJ"),
                                             QStringLiteral("NLICENCA_FUNC"),
                                             QStringLiteral("SECRETARIA_SAUDE"),
                                             QStringLiteral("AUTORIDADE_SANITARIA"),
                                             QStringLiteral("CEP"),
                                             QStringLiteral("BAIRRO"),
                                             QStringLiteral("COMPLEMENTO")});
    const QString firma = u8("Secretaria Municipal de Saúde");
    // CGC gets the bare digits of m_cnpj, while CNPJ gets the formatted form of the same digits.
    w.insert(dadosger, {QStringLiteral("3"),
                        QStringLiteral("4"),
                        1200,
                        1,
                        200,
                        u8("Livro de Receituário nº 3"),
                        firma,
                        u8("Farmácia Olma"),
                        u8("Helena Maria Guimarães"),
                        QStringLiteral("Rua Padre Anchieta"),
                        QStringLiteral("215"),
                        u8("São Bento do Olma"),
                        QStringLiteral("MG"),
                        QStringLiteral("ISENTO"),
                        m_cnpj,
                        phone(false),
                        QStringLiteral("CRF-MG 18.342"),
                        QStringLiteral("Nordeste de Minas"),
                        formattedCnpj(m_cnpj),
                        QStringLiteral("LF 0457/2019"),
                        u8("Secretaria Municipal de Saúde de São Bento"),
                        u8("Vigilância Sanitária Municipal"),
                        QStringLiteral("39850-000"),
                        QStringLiteral("Centro"),
                        QStringLiteral("Anexo ao Centro de Saúde")});
    // A second company in the same database: everything must be looked up by CNPJ.
    QString other = cnpjDigits(m_random);
    w.insert(dadosger, {QStringLiteral("1"),
                        QStringLiteral("2"),
                        1,
                        1,
                        100,
                        u8("Livro de Receituário nº 1"),
                        firma,
                        u8("Farmácia Olma - Distrito de Sant'Ana"),
                        u8("Rogério Magalhães Peixoto"),
                        u8("Praça da Matriz"),
                        QStringLiteral("12"),
                        u8("São Bento do Olma"),
                        QStringLiteral("MG"),
                        QStringLiteral("ISENTO"),
                        other,
                        phone(false),
                        QStringLiteral("CRF-MG 21.907"),
                        QStringLiteral("Nordeste de Minas"),
                        formattedCnpj(other),
                        QStringLiteral("LF 0458/2019"),
                        u8("Secretaria Municipal de Saúde de São Bento"),
                        u8("Vigilância Sanitária Municipal"),
                        QStringLiteral("39852-000"),
                        u8("Distrito de Sant'Ana"),
                        QString()});
}

// Fills m_stationUsers index by index with m_options.stations, and writeStations() reads that
// list, so this must run first.
void Generator::Impl::writeUsers() {
    BatchWriter& w = *m_writer;
    // Users: the demo user, a colleague per further station, and the cases the login refuses.
    const int usuarios =
        w.table(QStringLiteral("USUARIOS"),
                {QStringLiteral("USUARIO"), QStringLiteral("CODIGO"), QStringLiteral("SENHA"),
                 QStringLiteral("ACESSO"), QStringLiteral("LOGADO"), QStringLiteral("ESTACAO")});
    const QString table = m_settings.encodingTable;
    // The returned string is fixed text around one mark in the sixth character. For an admitted
    // user the mark is the CP1252 code of the name's first letter plus m_settings.accessOffset,
    // wrapped to one byte by the unsigned char cast; otherwise it is N. For MARIA the mark is 77,
    // the code of M, plus the offset.
    const auto access = [this](const QString& name, bool admitted) {
        const auto first = static_cast<unsigned char>(platform::toCp1252(name.left(1)).at(0));
        const unsigned char mark =
            admitted ? static_cast<unsigned char>(first + m_settings.accessOffset) : 'N';
        return QStringLiteral("SNSSN") +
               platform::fromCp1252(QByteArray(1, static_cast<char>(mark))) +
               QStringLiteral("SSNNSSNSNNSSSN");
    };
    struct User {
        QString name;
        QString password;
        QString station;
        bool admitted;
        bool shortAccess;
    };
    std::vector<User> users;
    const QString demo = upperAscii(m_options.user);
    // stations.first() requires at least one station, and the first station always belongs to the
    // demo user.
    users.push_back({demo, m_options.password, m_options.stations.first(), true, false});
    m_stationUsers << demo;
    for (qsizetype s = 1; s < m_options.stations.size(); ++s) {
        const QString code = m_options.stations.at(s);
        // The second station gets MARIA with password maria1. Later ones get ATEND plus the
        // station code, so code 03 gives ATEND03 with password at03.
        const QString name = s == 1 ? QStringLiteral("MARIA") : QStringLiteral("ATEND") + code;
        users.push_back({name, s == 1 ? QStringLiteral("maria1") : QStringLiteral("at") + code,
                         code, true, false});
        m_stationUsers << name;
    }
    users.push_back({QStringLiteral("CARLOS"), QStringLiteral("carl99"), QString(), true, false});
    users.push_back({QStringLiteral("JOAO"), QStringLiteral("joao22"), QString(), false, false});
    users.push_back({QStringLiteral("ESTAGIO"), QStringLiteral("est1"), QString(), true, true});
    // A name seen before is skipped, so the first entry wins: a demo user called CARLOS would keep
    // its own password and station, and the later CARLOS entry is dropped. m_stationUsers still
    // holds every name, so its indices stay aligned with the stations.
    QSet<QString> seen;
    int userCode = 0;
    for (const User& u : users) {
        if (seen.contains(u.name))
            continue;
        seen.insert(u.name);
        // Both name and password go through Codifica_Senha with the configured table, and the
        // password is upper-cased first. userCode grows only for inserted rows, so the codes run
        // 1, 2, 3 with no gap after a skip.
        w.insert(usuarios, {session::Codifica_Senha(u.name, table), QString::number(++userCode),
                            session::Codifica_Senha(upperAscii(u.password), table),
                            u.shortAccess ? QStringLiteral("SSS") : access(u.name, u.admitted),
                            QStringLiteral("N"), textOrNull(u.station)});
    }
}

// Writes one ESTACOES row per configured station, taking the user from m_stationUsers at the same
// index.
void Generator::Impl::writeStations() {
    BatchWriter& w = *m_writer;
    const int estacoes =
        w.table(QStringLiteral("ESTACOES"),
                {QStringLiteral("ESTACAO"), QStringLiteral("DATBASNAM"), QStringLiteral("TIPO"),
                 QStringLiteral("ATCAIXA"), QStringLiteral("ESVAZIAR"), QStringLiteral("EMUSO"),
                 QStringLiteral("CAMINHOREQUISICAO"), QStringLiteral("ROTULO1"),
                 QStringLiteral("USUARIO"), QStringLiteral("CNPJ")});
    for (qsizetype s = 0; s < m_options.stations.size(); ++s) {
        const QString code = m_options.stations.at(s);
        // Stored as typed by the administration; the login compares without case.
        QString user = m_stationUsers.at(s);
        if (s == 1)
            user = QStringLiteral("Maria");
        // The database path embeds the station code, so station 02 gets
        // C:\torvenix\interfac02\torvenix.bd. Only the first station is Balcão; all the others are
        // Manipulação. Every row carries m_cnpj.
        w.insert(estacoes,
                 {code,
                  QStringLiteral("C:\\torvenix\\interfac") + code + QStringLiteral("\\torvenix.bd"),
                  s == 0 ? u8("Balcão") : u8("Manipulação"), QString(), QStringLiteral("N"),
                  QStringLiteral("N"), QStringLiteral("C:\\torvenix\\Requisicoes\\"),
                  u8("Farmácia Olma"), user, m_cnpj});
    }
}

} // namespace gerador
