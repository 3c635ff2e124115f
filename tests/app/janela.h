#pragma once

#include "app/formlivros.h"
#include "data/testcontext.h"
#include "fixtures/gravadores.h"
#include "session/codificasenha.h"

#include <QApplication>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace testing_support {

/// SQL for a user of the login: name and password stored encoded, the access
/// code's sixth character admitting the name's initial.
inline QString usuario(const QString& nome, const QString& senha, const QString& acesso = {}) {
    const QString tabela = QStringLiteral("ABCDEFGHIJKLMNOP");
    QString codigo = acesso;
    if (codigo.isNull())
        codigo = QStringLiteral("XXXXX") + QChar(nome.at(0).unicode() + 5) + QStringLiteral("XX");
    return QStringLiteral(
               "insert into USUARIOS (USUARIO, SENHA, ACESSO) values ('%1', '%2', '%3');\n")
        .arg(session::Codifica_Senha(nome.toUpper(), tabela),
             session::Codifica_Senha(senha.toUpper(), tabela), codigo);
}

/// The objectName of the widget with the keyboard focus; empty without one.
inline QString nomeDoFoco() {
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

/// The window on a throw-away folder, built as the program builds it.
struct Janela : TestContext {
    program::Modulos m;
    std::unique_ptr<app::TFormLivros> form;
    ConstrutoresGravados construtores;

    /// `prepara` changes the folder before the program starts on it.
    explicit Janela(const QString& semente = {},
                    const std::function<void(fixtures::TorvenixFolder&)>& prepara = {}) {
        if (!semente.isEmpty())
            fixtures::TorvenixFolder::runSql(folder.sharedDatabase(), semente);
        if (prepara)
            prepara(folder);
        EXPECT_TRUE(program::criaModulos(ctx, m));
        form = std::make_unique<app::TFormLivros>(ctx, m);
        form->FormCreate();
        form->setConstrutores(&construtores);
        form->show();
        form->FormShow();
        QApplication::setActiveWindow(form.get());
        form->FormActivate();
        QApplication::processEvents();
    }
    ~Janela() { form->close(); }
};

} // namespace testing_support
