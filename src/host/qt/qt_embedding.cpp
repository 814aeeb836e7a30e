// The embedding on the Qt backend: a Paperlet widget per control, and one
// QApplication for the process.

#include "grid/print_layout.h"
#include "host/embedding.h"
#include "host/qt/paperlet_internal.h"
#include "platform/atomic_file.h"
#include "platform/png_writer.h"
#include "platform/qt/qt_print.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPointer>
#include <QFileInfo>
#include <QLocale>
#include <QString>
#include <QThread>
#include <QWindow>

#include <cctype>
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
        // Deleted here, the widget is no news to tell; deleted by the host
        // before, the pointer is null and nothing of it is touched.
        QObject::disconnect(goneWatch_);
        delete widget_.data();
        delete foreign_;
    }

    void build() {
        widget_ = new Paperlet;
        goneWatch_ = QObject::connect(widget_.data(), &QObject::destroyed, [this] {
            if (gone_) gone_();
        });
        if (foreign_) {
            widget_->setAttribute(Qt::WA_NativeWindow);
            widget_->winId();
            widget_->windowHandle()->setParent(foreign_);
            widget_->show();
        }
    }

    ControlInterface& iface() override { return PaperletAccess::control(*widget_); }
    HostAccess& access() override { return PaperletAccess::toolkit(*widget_); }
    void* toolkitWidget() override { return static_cast<QWidget*>(widget_.data()); }
    bool widgetGone() const override { return widget_.isNull(); }
    void onWidgetGone(std::function<void()> f) override { gone_ = std::move(f); }
    void setVisible(bool visible) override { widget_->setVisible(visible); }
    void setWindowTitle(const std::string& title) override {
        widget_->setWindowTitle(QString::fromStdString(title));
    }
    void setRightToLeft(bool rtl) override { widget_->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight); }
    Status printPdf(const std::string& path, const PdfOptions& options, std::string& why) override {
        const PrintLayout layout(PaperletAccess::control(*widget_).control());
        // The PDF is made in memory and then written whole: Qt's PDF writer
        // does not report a failed write, and a file written as the pages
        // are drawn would be left half-made by one.
        QByteArray pdf;
        const Status s = qt::writePdf(PaperletAccess::toolkit(*widget_), layout,
                                      options.size.value_or(qt::regionalPageSize()), options, pdf);
        if (failed(s)) {
            why = "the PDF cannot be made";
            return s;
        }
        if (!writeWholeFile(path, pdf.constData(), size_t(pdf.size()), why)) return Status::InvalidArgument;
        return Status::Success;
    }
    using EmbeddedControl::printPdf;

private:
    // The host may own the widget: a layout's window deletes it with itself.
    QPointer<Paperlet> widget_;
    QMetaObject::Connection goneWatch_;
    std::function<void()> gone_;
    QWindow* foreign_ = nullptr;  // the host's window, when embedded
};

}  // namespace

namespace {

void quietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << message.toStdString() << "\n";
}

// Why windows cannot be shown, when the library had to draw offscreen for
// want of a display; empty when they can.
std::string gNoDisplay;

}  // namespace

Status prepareEmbedding(std::string& why) {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        if (!qobject_cast<QApplication*>(app)) {
            why = "the process runs a QCoreApplication; widgets need a QApplication";
            return Status::Unexpected;
        }
        return Status::Success;
    }
    // The application is the library's own, and so are the toolkit's notes
    // (a missing runtime folder, a display that is gone): they stay off the
    // host's stderr unless PAPERLET_QT_MESSAGES=1 asks for them.
    quietBackendMessages();
    // Qt ends the process when the platform it picks finds no display. Unless
    // the host chose the platform, the one that would be picked is tried
    // first and the offscreen one after it, so that a display that is gone
    // leaves a control that draws, renders and prints, and only cannot show
    // a window.
    static int argc = 1;
    static char arg0[] = "paperlet";
    static char platformArg[] = "-platform";
    static std::string platforms;
    static char* argv[] = {arg0, nullptr, nullptr, nullptr};
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    const bool hostChose = chosen && *chosen;
    if (!hostChose) {
        // Qt's own choice between the two: Wayland in a Wayland session
        // other than GNOME's, where it prefers X11 through Xwayland.
        const bool hasWayland = wayland && *wayland, hasX = display && *display;
        const std::string session = std::getenv("XDG_SESSION_TYPE") ? std::getenv("XDG_SESSION_TYPE") : "";
        std::string desktop = std::getenv("XDG_CURRENT_DESKTOP") ? std::getenv("XDG_CURRENT_DESKTOP") : "";
        for (char& c : desktop) c = char(std::tolower(static_cast<unsigned char>(c)));
        const bool waylandFirst = hasWayland && (!hasX || (session == "wayland" && desktop.find("gnome") == std::string::npos));
        if (hasWayland && waylandFirst) platforms += "wayland;";
        if (hasX) platforms += "xcb;";
        if (hasWayland && !waylandFirst) platforms += "wayland;";
        platforms += "offscreen";
        argv[1] = platformArg;
        argv[2] = platforms.data();
        argc = 3;
    }
    // The application lives as long as the process; hosts may create and
    // destroy controls many times.
    new QApplication(argc, argv);
    if (!hostChose && QGuiApplication::platformName() == QLatin1String("offscreen")) {
        if (platforms == "offscreen")
            gNoDisplay = "no display to show the form on (DISPLAY and WAYLAND_DISPLAY are unset)";
        else
            gNoDisplay = std::string("no display to show the form on (cannot connect to ") +
                         (wayland && *wayland ? "WAYLAND_DISPLAY=" + std::string(wayland) : std::string()) +
                         (wayland && *wayland && display && *display ? " or " : "") +
                         (display && *display ? "DISPLAY=" + std::string(display) : std::string()) + ")";
    }
    return Status::Success;
}

bool canShowWindows(std::string& why) {
    why = gNoDisplay;
    return gNoDisplay.empty();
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

bool savePng(const Image& image, const std::string& path, std::string& why) { return writePng(image, path, why); }

namespace {
// Qt's name of each format's image writer.
const char* qtFormat(ImageFormat format) {
    switch (format) {
    case ImageFormat::Png: return "png";
    case ImageFormat::Jpeg: return "jpeg";
    case ImageFormat::Bmp: return "bmp";
    case ImageFormat::Tiff: return "tiff";
    }
    return "";
}
}  // namespace

bool canWriteImage(ImageFormat format) {
    return format == ImageFormat::Png || QImageWriter::supportedImageFormats().contains(qtFormat(format));
}

// PNG through the shared encoder, as every backend writes it; the other
// formats through Qt's image writers, into memory and then into the file
// whole. JPEG and BMP have no alpha: the form, which is opaque, loses nothing.
bool saveImage(const Image& image, const std::string& path, ImageFormat format, std::string& why) {
    if (format == ImageFormat::Png) return writePng(image, path, why);
    if (!canWriteImage(format)) {
        why = std::string("this build cannot write ") + qtFormat(format) + " images";
        return false;
    }
    if (image.null()) {
        why = "the image is empty";
        return false;
    }
    const QImage rgba(image.rgba.data(), image.width, image.height, qsizetype(image.width) * 4,
                      QImage::Format_RGBA8888);
    const QImage pixels = format == ImageFormat::Tiff ? rgba : rgba.convertToFormat(QImage::Format_RGB888);
    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    QImageWriter writer(&encoded, qtFormat(format));
    if (format == ImageFormat::Jpeg) writer.setQuality(90);
    if (!writer.write(pixels)) {
        why = "the image cannot be encoded: " + writer.errorString().toStdString();
        return false;
    }
    return writeWholeFile(path, encoded.data().constData(), size_t(encoded.data().size()), why);
}

bool knowsLocale(const std::string& name) {
    if (name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0) return true;
    // The language and territory; the code set and modifier are the C
    // library's business, and Qt reads the texts in Unicode whatever they say.
    const std::string base = name.substr(0, name.find_first_of(".@"));
    const QLocale locale(QString::fromStdString(base));
    // Qt takes a name it does not know for the C locale, and a territory it
    // does not know for the language's main one.
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage) return false;
    if (QLocale::languageToCode(locale.language()).toStdString() != base.substr(0, base.find('_'))) return false;
    const size_t bar = base.find('_');
    return bar == std::string::npos || QLocale::territoryToCode(locale.territory()).toStdString() == base.substr(bar + 1);
}

void quietBackendMessages() {
    if (const char* v = std::getenv("PAPERLET_QT_MESSAGES"); !v || std::string_view(v) != "1")
        qInstallMessageHandler(quietQtMessages);
}

int runUntilClosed() { return QApplication::exec(); }

}  // namespace paperlet::host
