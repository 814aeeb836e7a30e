// The embedding on the Qt backend: a Paperlet widget per control, one
// QApplication for the process, and libpng for the PNG files.

#include "grid/print_layout.h"
#include "host/embedding.h"
#include "host/qt/paperlet_internal.h"
#include "platform/qt/qt_print.h"

#include <QApplication>
#include <QFileInfo>
#include <QString>
#include <QThread>
#include <QWindow>

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string_view>
#include <vector>

namespace paperlet::host {

namespace {

class QtEmbeddedControl final : public EmbeddedControl {
public:
    explicit QtEmbeddedControl(QWindow* foreign) : foreign_(foreign) {}
    ~QtEmbeddedControl() override {
        delete widget_;
        delete foreign_;
    }

    void build() {
        widget_ = new Paperlet;
        if (foreign_) {
            widget_->setAttribute(Qt::WA_NativeWindow);
            widget_->winId();
            widget_->windowHandle()->setParent(foreign_);
            widget_->show();
        }
    }

    ControlInterface& iface() override { return PaperletAccess::control(*widget_); }
    ToolkitDriver& driver() override { return PaperletAccess::toolkit(*widget_); }
    void* toolkitWidget() override { return static_cast<QWidget*>(widget_); }
    void setVisible(bool visible) override { widget_->setVisible(visible); }
    void setWindowTitle(const std::string& title) override {
        widget_->setWindowTitle(QString::fromStdString(title));
    }
    Status printPdf(const std::string& path, std::optional<PageSize> size, std::string& why) override {
        const PrintLayout layout(PaperletAccess::control(*widget_).control());
        const QString file = QString::fromStdString(path);
        const Status s = qt::writePdf(PaperletAccess::toolkit(*widget_), layout, file,
                                      size.value_or(qt::regionalPageSize()), QFileInfo(file).completeBaseName());
        if (failed(s)) why = "the file cannot be written";
        return s;
    }

private:
    Paperlet* widget_ = nullptr;
    QWindow* foreign_ = nullptr;  // the host's window, when embedded
};

}  // namespace

Status prepareEmbedding(std::string& why) {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        if (!qobject_cast<QApplication*>(app)) {
            why = "the process runs a QCoreApplication; widgets need a QApplication";
            return Status::Unexpected;
        }
        return Status::Success;
    }
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The application lives as long as the process; hosts may create and
    // destroy controls many times.
    static int argc = 1;
    static char arg0[] = "paperlet";
    static char* argv[] = {arg0, nullptr};
    new QApplication(argc, argv);
    return Status::Success;
}

bool onUiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    // Asked on every member call: QThread::currentThread() is a look-up in
    // Qt's thread data, and a thread's QThread stays the same while it runs.
    thread_local const QThread* tCurrent = QThread::currentThread();
    return app->thread() == tCurrent;
}

std::unique_ptr<EmbeddedControl> embedControl(void* parent, Status& status, std::string& why) {
    QWindow* foreign = nullptr;
    if (parent) {
        foreign = QWindow::fromWinId(reinterpret_cast<WId>(parent));
        if (!foreign) {
            status = Status::InvalidArgument;
            why = "the platform cannot embed in the given window";
            return nullptr;
        }
    }
    auto c = std::make_unique<QtEmbeddedControl>(foreign);
    c->build();
    status = Status::Success;
    return c;
}

void processEvents() { QCoreApplication::processEvents(); }

namespace {

void ignorePngWarning(png_structp, png_const_charp) {}
[[noreturn]] void stopOnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// libpng's errors come back through longjmp to the setjmp below, so nothing
// in this function may own anything that needs destroying.
bool encodePngTo(std::FILE* file, const Image& image, const png_bytep* rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, stopOnPngError, ignorePngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // 96 dots an inch, what the files have always said (Qt's default).
    png_set_pHYs(png, info, 3780, 3780, PNG_RESOLUTION_METER);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

// libpng itself rather than QImage::save: Qt's writer leaves libpng to try
// all five filters on every row and to compress at zlib's default level,
// which took two thirds of a whole `paperlet render` of the invoice. A form
// is mostly flat paper with anti-aliased text and rules, which deflates best
// unfiltered; no filter and zlib's level 3 (libpng's own fast setting) write
// the invoice's file in a quarter of the time and a fifth smaller. The
// pixels are the same straight RGBA.
bool savePng(const Image& image, const std::string& path) {
    if (image.null() || image.rgba.size() != size_t(image.width) * size_t(image.height) * 4) return false;
    std::vector<png_bytep> rows(size_t(image.height));
    for (size_t y = 0; y < rows.size(); ++y)
        rows[y] = const_cast<png_bytep>(image.rgba.data() + y * size_t(image.width) * 4);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool encoded = encodePngTo(file, image, rows.data());
    const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
    return std::fclose(file) == 0 && encoded && flushed;
}

namespace {

void quietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << message.toStdString() << "\n";
}

}  // namespace

void quietBackendMessages() {
    if (const char* v = std::getenv("PAPERLET_QT_MESSAGES"); !v || std::string_view(v) != "1")
        qInstallMessageHandler(quietQtMessages);
}

int runUntilClosed() { return QApplication::exec(); }

}  // namespace paperlet::host
