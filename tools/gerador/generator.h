#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace gerador {

struct Options {
    QString folder; ///< an existing TORVENIX folder
    qint64 orders = 20000;
    quint64 seed = 1;
    QString user = QStringLiteral("OLMA");
    QString password = QStringLiteral("olma12");
    QStringList stations; ///< empty: the Interfac?? folders found, else 01
    QDate lastDay;        ///< the orders end on this day; invalid: today
    bool replace = false;
    int rowsPerCommit = 50000;
};

/// The database already holds data and --replace was not given.
class Refused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Summary {
    struct Table {
        QString name;
        qint64 rows = 0;
    };
    std::vector<Table> tables;
    qint64 totalRows = 0;
    double seconds = 0;
    QString database;
    QString cnpj;
    QStringList stations;
    QDate firstDay;
    QDate lastDay;
    /// Lots worth tracing: raw-material lots of named formulas ("LOTE" and its
    /// supplier) and the medication lots delivered most often.
    QList<QPair<QString, QString>> rawMaterialLots;
    QStringList medicationLots;
    /// A lot of one supplier compounded into patients' formulas at several
    /// units lately: its recall kit reaches patients through their own orders.
    QPair<QString, QString> recallLot;
};

/// Fills the shared database of a TORVENIX folder with a believable public
/// phytotherapy and homeopathy pharmacy. The same options give the same rows.
class Generator {
public:
    using Progress = std::function<void(const QString&)>;

    explicit Generator(Options options, Progress progress = {});
    ~Generator();
    Generator(const Generator&) = delete;
    Generator& operator=(const Generator&) = delete;

    /// Throws Refused, std::invalid_argument for bad options, data::fb::Error.
    Summary run();

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace gerador
