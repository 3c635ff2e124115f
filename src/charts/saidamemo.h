#pragma once

#include "interfaces/saidas.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace charts {

/// The prescriber warnings in the window's Memo1, with its close button
/// FecharMemo1 (which the window wires to hide them).
class SaidaMemo : public statistics::SaidaTexto {
public:
    SaidaMemo(QPlainTextEdit* memo, QPushButton* fechar) : m_memo(memo), m_fechar(fechar) {}

    void limpa() override { m_memo->clear(); }
    void adicionaLinha(const QString& linha) override { m_memo->appendPlainText(linha); }
    void mostra() override {
        m_memo->setGeometry(104, 16, 665, 505);
        m_memo->show();
        m_memo->raise();
        m_fechar->setText(QStringLiteral("Fechar"));
        m_fechar->move(640, 468);
        m_fechar->show();
        m_fechar->raise();
    }

private:
    QPlainTextEdit* m_memo;
    QPushButton* m_fechar;
};

} // namespace charts
