// The peer of `paperlet render` as a whole process: about the least a Qt
// program does to put a form of 40 labels into a PNG. A QApplication, a white
// 640 x 392 widget with 40 labels in Arial 8 in four columns, grab(), save.
//
//   label_grab OUT.png        exit status 0 when the image was written

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    QApplication app(argc, argv);
    QWidget form;
    form.resize(640, 392);
    QPalette white = form.palette();
    white.setColor(QPalette::Window, Qt::white);
    form.setPalette(white);
    form.setAutoFillBackground(true);
    const QFont font(QStringLiteral("Arial"), 8);
    for (int i = 0; i < 40; ++i) {
        auto* label = new QLabel(QStringLiteral("Label %1").arg(i + 1), &form);
        label->setFont(font);
        label->setGeometry(13 + (i % 4) * 155, 8 + (i / 4) * 36, 150, 18);
    }
    return form.grab().save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
