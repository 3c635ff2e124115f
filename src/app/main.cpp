#include "app/startup.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>

namespace {

class MessageBoxDialogs : public platform::Dialogs {
public:
    void showMessage(const QString& text) override {
        QMessageBox::information(nullptr, QString(), text);
    }
    void warning(const QString& caption, const QString& text) override {
        QMessageBox::warning(nullptr, caption, text);
    }
    bool askYesNo(const QString& text) override {
        return QMessageBox::question(nullptr, QString(), text) == QMessageBox::Yes;
    }
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Relatórios Farmácia Olma"));

    MessageBoxDialogs dialogs;
    data::Contexto ctx;
    ctx.dialogs = &dialogs;
    ctx.registraErro = [](const QString& text) {
        QMessageBox::critical(nullptr, QStringLiteral("Erro"), text);
    };
    try {
        const QString folder = platform::programFolder();
        ctx.settings = platform::ProgramSettings::load(folder);
        ctx.mapper = platform::PathMapper::fromEnvironment();
        ctx.cfg.PastaPrograma = ctx.mapper.toWindowsFolder(folder);
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Erro"), QString::fromUtf8(e.what()));
        return 4;
    }

    app::Modulos modulos;
    if (!app::Cria_Modulos(ctx, modulos))
        return 0;
    app::Configura_Conexoes(ctx, modulos);

    QLabel window(QStringLiteral("  TORVENIX - Relatórios"));
    window.setWindowTitle(QStringLiteral("  TORVENIX - Relatórios"));
    window.resize(900, 650);
    window.show();
    return QApplication::exec();
}
