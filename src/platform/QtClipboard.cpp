#include "platform/Clipboard.h"

#include "core/text/Cp932Codec.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <algorithm>

namespace quorix {

Bytes ClipTextBytes(const QString& text, std::size_t limit) {
    Bytes out;
    qsizetype pos = 0;
    const qsizetype len = text.size();
    // Every character gives at least one byte, a surrogate pair at least one for two units:
    // a piece of as many units as bytes are missing never converts much more than needed.
    while (out.size() < limit && pos < len) {
        qsizetype n = std::min<qsizetype>(len - pos, static_cast<qsizetype>(limit - out.size()));
        if (pos + n < len && text.at(pos + n - 1).isHighSurrogate())
            ++n;
        out += EncodeCp932(text.mid(pos, n).toStdString());
        pos += n;
    }
    if (out.size() > limit)
        out.resize(limit);
    return out;
}

QtClipboard::QtClipboard() {
    const QString platform = QGuiApplication::platformName();
    FReports = platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
    FConnection = QObject::connect(
        QGuiApplication::clipboard(), &QClipboard::changed, [this](QClipboard::Mode mode) {
            if (mode != QClipboard::Clipboard)
                return;
            FChanged = true;
            // Qt reports the change from inside its own event
            // handling: the reader runs when that has ended.
            QMetaObject::invokeMethod(
                &FReportContext, [this] { ReportChange(); }, Qt::QueuedConnection);
        });
}

QtClipboard::~QtClipboard() {
    QObject::disconnect(FConnection);
}

bool QtClipboard::HasText() const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    return data && data->hasText();
}

QString QtClipboard::Text() const {
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}

void QtClipboard::SetText(const QString& text) {
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

ClipReading QtClipboard::ReadText(std::size_t limit) {
    FChanged = false;
    ClipReading r;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    r.What = ClipReading::Result::Empty;
    if (!data)
        return r;
    // Each request below may wait for the owner; after one that took the platform's time
    // nothing more is asked, so a dead owner costs one wait per change.
    QElapsedTimer clock;
    clock.start();
    const QStringList formats = data->formats(); // one request, kept for the contents
    if (clock.elapsed() >= kNoAnswerMs) {
        r.What = ClipReading::Result::NoAnswer;
        return r;
    }
    if (formats.isEmpty())
        return r;
    r.What = ClipReading::Result::NoText;
    const QString hint = QString::fromLatin1(kPasswordHintType);
    if (formats.contains(hint)) {
        const QByteArray value = data->data(hint);
        if (value.trimmed() == kPasswordHintSecret) {
            r.What = ClipReading::Result::Secret;
            return r;
        }
        if (clock.elapsed() >= kNoAnswerMs) {
            r.What = ClipReading::Result::NoAnswer;
            return r;
        }
    }
    if (!data->hasText())
        return r;
    const QString text = data->text();
    if (clock.elapsed() >= kNoAnswerMs && text.isEmpty()) {
        r.What = ClipReading::Result::NoAnswer;
        return r;
    }
    r.Text = ClipTextBytes(text, limit);
    r.What = r.Text.empty() ? ClipReading::Result::Empty : ClipReading::Result::Text;
    return r;
}

} // namespace quorix
