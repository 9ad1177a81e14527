// The Qt application behind every window, with our look, and the conversions between our records
// and Qt's.
#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <map>
#include <string>
#include <tuple>

#include "platform/window/host.h"

bool HasApplication() {
    return QApplication::instance() != nullptr;
}

void EnsureApplication() {
    if (HasApplication()) return;
    static int argc = 1;
    static char name[] = "moxan";
    static char* argv[] = {name, nullptr};
    auto* application = new QApplication(argc, argv);
    application->setStyle(QStyleFactory::create("Windows"));
    QPalette palette = application->style()->standardPalette();
    palette.setColor(QPalette::Window, ToQColor(kButtonFace));
    palette.setColor(QPalette::Button, ToQColor(kButtonFace));
    palette.setColor(QPalette::Base, ToQColor(kWindowColor));
    palette.setColor(QPalette::Highlight, ToQColor(kHighlight));
    palette.setColor(QPalette::HighlightedText, ToQColor(kHighlightText));
    palette.setColor(QPalette::Disabled, QPalette::Base, ToQColor(kButtonFace));
    QApplication::setPalette(palette);
    QApplication::setFont(ToQFont(Font{}));
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setDoubleClickInterval(GetDoubleClickTime());
    // Input that arrives before the queue is first read is ours as well.
    InstallInputFilter();
    WatchInstanceClaims();
}

double ScreenPixelRatio() {
    if (!HasApplication()) return 1;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1;
}

QColor ToQColor(COLORREF color) {
    return QColor(color & 0xFF, color >> 8 & 0xFF, color >> 16 & 0xFF);
}

COLORREF FromQColor(const QColor& color) {
    return RGB(color.red(), color.green(), color.blue());
}

namespace {

QFont ResolveFont(const Font& font) {
    static const QStringList kSans = {"Liberation Sans", "DejaVu Sans"};
    QFont result(ToQString(font.face));
    if (!QFontDatabase::hasFamily(result.family())) result.setFamilies(kSans);
    result.setStyleHint(QFont::SansSerif);
    result.setWeight(font.weight >= FW_BOLD ? QFont::Bold : QFont::Normal);
    if (font.height < 0) {
        result.setPixelSize(-font.height);
    } else if (font.height > 0) {
        // A cell height includes the leading above the characters.
        int pixels = font.height;
        result.setPixelSize(pixels);
        while (pixels > 1 && QFontMetrics(result).height() > font.height) {
            result.setPixelSize(--pixels);
        }
    }
    return result;
}

}  // namespace

QFont ToQFont(const Font& font) {
    // The font database needs the application, even for measuring before any window exists.
    EnsureApplication();
    // Asking the font database costs more than drawing the text: a job repaints its panels
    // hundreds of times a second, always in the same few fonts.
    static std::map<std::tuple<std::string, int, int>, QFont> resolved;
    const auto key = std::make_tuple(font.face, font.height, font.weight);
    const auto found = resolved.find(key);
    if (found != resolved.end()) return found->second;
    return resolved.emplace(key, ResolveFont(font)).first->second;
}

QRect ToQRect(const RECT& rect) {
    return QRect(rect.left, rect.top, rect.Width(), rect.Height());
}

RECT FromQRect(const QRect& rect) {
    return RECT::At(rect.x(), rect.y(), rect.width(), rect.height());
}

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromQString(const QString& text) {
    return text.toStdString();
}
