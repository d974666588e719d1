#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Quorvane"));
    label.resize(640, 480);
    label.show();
    return app.exec();
}
