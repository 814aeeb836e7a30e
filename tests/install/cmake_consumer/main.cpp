// A Qt application with the Paperlet widget, built against an installed tree.

#include <paperlet/PaperletWidget.h>
#include <paperlet/paperlet.h>

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    paperlet::Paperlet form;
    if (form.Width(320) != paperlet::Status::Success || form.Height(200) != paperlet::Status::Success ||
        form.BackColor(0x000000FF) != paperlet::Status::Success)  // red, as 0x00BBGGRR
        return 1;
    const paperlet::Variant formType[] = {paperlet::Variant(int32_t(1))};
    if (form.invoke("FormType", formType) != paperlet::Status::Success) return 1;

    const QImage image = form.renderImage(2.0);
    if (image.width() != 640 || image.height() != 400) return 2;
    if (image.pixelColor(10, 10) != QColor(255, 0, 0)) return 3;

    // The library is the one the headers belong to.
    int32_t major = -1;
    if (std::strcmp(paperlet_version(&major, nullptr, nullptr), PAPERLET_VERSION_STRING) != 0) return 4;
    if (major != PAPERLET_VERSION_MAJOR) return 5;
    std::puts("cmake consumer: ok");
    return 0;
}
