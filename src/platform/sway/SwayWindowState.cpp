// The window state in a sway session on Qt's Wayland platform. sway gives the focus to a
// window that asks for it only with an activation token from the user's action (and then
// only on a visible workspace, by its focus_on_window_activation); a request that comes
// from the user's own key binding (`QuorixW --show`), a pick or the portal carries none. A
// focus command through sway's IPC is carried out always: the window is found in sway's
// tree by this process's id and its title, and focused by its container id.
#include "core/desktop/WindowGrowth.h"
#include "platform/WindowActivation.h"
#include "platform/WindowState.h"
#include "platform/sway/SwayIpc.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace quorix {
namespace {

// A window just shown is in sway's tree once it has been mapped: asked again meanwhile.
constexpr int kRetryMs = 50;
constexpr int kRetries = 40;

// The container id of this process's window titled `title`; -1 when sway has none.
qint64 FindContainer(const QJsonObject& node, qint64 pid, const QString& title) {
    const QString type = node.value(QStringLiteral("type")).toString();
    if ((type == QLatin1String("con") || type == QLatin1String("floating_con")) &&
        node.value(QStringLiteral("pid")).toInteger(-1) == pid &&
        node.value(QStringLiteral("name")).toString() == title)
        return node.value(QStringLiteral("id")).toInteger(-1);
    for (const char* key : {"nodes", "floating_nodes"})
        for (const QJsonValue child : node.value(QLatin1String(key)).toArray()) {
            const qint64 id = FindContainer(child.toObject(), pid, title);
            if (id >= 0)
                return id;
        }
    return -1;
}

QRect RectOf(const QJsonObject& r) {
    return QRect(r.value(QStringLiteral("x")).toInt(), r.value(QStringLiteral("y")).toInt(),
                 r.value(QStringLiteral("width")).toInt(),
                 r.value(QStringLiteral("height")).toInt());
}

// A window in sway's layout: its container, whether it floats, its frame (borders and the
// title bar above them included) and its workspace's rectangle (the output less the bars),
// in layout coordinates.
struct SwayPlace {
    qint64 Id = -1;
    bool Floating = false;
    QRect Rect;
    QRect Area;
};

bool FindPlace(const QJsonObject& node, qint64 pid, const QString& title, QRect area,
               SwayPlace& place) {
    const QString type = node.value(QStringLiteral("type")).toString();
    if (type == QLatin1String("workspace"))
        area = RectOf(node.value(QStringLiteral("rect")).toObject());
    if ((type == QLatin1String("con") || type == QLatin1String("floating_con")) &&
        node.value(QStringLiteral("pid")).toInteger(-1) == pid &&
        node.value(QStringLiteral("name")).toString() == title) {
        // The container's rectangle leaves out the title bar (its "deco_rect") above it.
        const int titleBar = RectOf(node.value(QStringLiteral("deco_rect")).toObject()).height();
        place = {node.value(QStringLiteral("id")).toInteger(-1),
                 type == QLatin1String("floating_con"),
                 RectOf(node.value(QStringLiteral("rect")).toObject())
                     .adjusted(0, -std::max(0, titleBar), 0, 0),
                 area};
        return true;
    }
    for (const char* key : {"nodes", "floating_nodes"})
        for (const QJsonValue child : node.value(QLatin1String(key)).toArray())
            if (FindPlace(child.toObject(), pid, title, area, place))
                return true;
    return false;
}

WinRect ToWin(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

class SwayWindowState : public QObject, public WindowStatePort {
public:
    void SetSkipTaskbar(QWidget&, bool skip) override { FSkip = skip; }
    bool SkipTaskbar() const override { return FSkip; }

    void BringToFront(QWidget& window) override {
        // The token, where one came, for the compositor's own rule; sway's IPC in any case.
        ActivateWindow(window, TakePendingActivationToken());
        const int request = ++FRequest;
        TryFocus(QPointer<QWidget>(window.window()), request, kRetries);
    }

    // sway has no minimised windows: the scratchpad is its place for a window put away. The
    // focus command of BringToFront shows it from there.
    bool Minimise(QWidget& window) override {
        ++FRequest; // a focus still being retried would undo it
        const qint64 id = Container(*window.window());
        if (id < 0)
            return false;
        std::string reply;
        if (RunSwayCommand("[con_id=" + std::to_string(id) + "] move scratchpad", reply))
            return true;
        std::fprintf(stderr, "QuorixW: sway did not put the window away: %s\n", reply.c_str());
        return false;
    }

    // A floating window grows from its top edge down: moved up first, through the IPC, as
    // far as the grown window needs. A tiled one is sized by its place in the layout.
    int MakeRoom(QWidget& window, int growBy) override {
        std::string tree;
        if (!GetSwayTree(tree))
            return -1;
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(tree));
        SwayPlace place;
        if (!FindPlace(doc.object(), ::getpid(), window.window()->windowTitle(), QRect(), place) ||
            !place.Floating)
            return -1;
        const WinRect from = ToWin(place.Rect);
        const WinRect grown = GrowWithin(from, from.H + growBy, ToWin(place.Area));
        if (grown.Y != from.Y) {
            std::string reply;
            if (!RunSwayCommand("[con_id=" + std::to_string(place.Id) +
                                    "] move absolute position " + std::to_string(from.X) + " " +
                                    std::to_string(grown.Y),
                                reply))
                std::fprintf(stderr, "QuorixW: sway did not move the window up: %s\n",
                             reply.c_str());
        }
        return std::max(0, grown.H - from.H);
    }

private:
    static qint64 Container(const QWidget& window) {
        std::string tree;
        if (!GetSwayTree(tree))
            return -1;
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(tree));
        return FindContainer(doc.object(), ::getpid(), window.windowTitle());
    }

    void TryFocus(QPointer<QWidget> window, int request, int triesLeft) {
        if (!window || request != FRequest || !window->isVisible())
            return;
        if (Focus(*window) || triesLeft <= 0)
            return;
        QTimer::singleShot(kRetryMs, this, [this, window, request, triesLeft] {
            TryFocus(window, request, triesLeft - 1);
        });
    }

    static bool Focus(const QWidget& window) {
        const qint64 id = Container(window);
        if (id < 0)
            return false;
        std::string reply;
        if (RunSwayCommand("[con_id=" + std::to_string(id) + "] focus", reply))
            return true;
        std::fprintf(stderr, "QuorixW: sway did not focus the window: %s\n", reply.c_str());
        return true; // refused, not missing: asking again changes nothing
    }

    bool FSkip = false;
    int FRequest = 0;
};

} // namespace

std::unique_ptr<WindowStatePort> MakeSwayWindowState() {
    return std::make_unique<SwayWindowState>();
}

} // namespace quorix
