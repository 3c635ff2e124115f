// Saves the X screen (or a part of it) as a PNG: the guide's pictures,
// taken by scripts/capturas under Xvfb.
//   captura-tela FILE [X Y WIDTH HEIGHT]
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    if (argc != 2 && argc != 6) {
        std::fprintf(stderr, "uso: captura-tela ARQUIVO [X Y LARGURA ALTURA]\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    int x = 0, y = 0, w = -1, h = -1;
    if (argc == 6) {
        x = std::atoi(argv[2]);
        y = std::atoi(argv[3]);
        w = std::atoi(argv[4]);
        h = std::atoi(argv[5]);
    }
    const QPixmap tela = QGuiApplication::primaryScreen()->grabWindow(0, x, y, w, h);
    return !tela.isNull() && tela.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
