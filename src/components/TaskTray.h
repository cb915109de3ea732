#pragma once
// TTaskTray: one icon in the desktop's system tray, with a tool tip, the tray's mouse
// notifications turned into events, and popup menus opened at the cursor. Several instances
// may live in one process; each has its own icon identifier, kept in one process-wide
// registry through which every notification is routed.
//
// The tray itself is reached through TrayShell (QSystemTrayIcon in the program: a
// StatusNotifierItem where the desktop has a watcher, else an XEmbed tray icon); tests put
// a recording shell in its place.
#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QMenu;
class QWidget;

namespace quorix {

// The tray's mouse notifications, numbered as the window messages they stand for.
enum class TrayMessage : unsigned {
    MouseMove = 0x0200,
    LButtonDown = 0x0201,
    LButtonUp = 0x0202,
    LButtonDblClk = 0x0203,
    RButtonDown = 0x0204,
    RButtonUp = 0x0205,
    RButtonDblClk = 0x0206,
    MButtonDown = 0x0207,
    MButtonUp = 0x0208,
    MButtonDblClk = 0x0209,
};

enum class TMouseButton { mbLeft, mbRight, mbMiddle };
// The shift set of a tray button event holds the button's own flag only.
enum TShiftFlag : unsigned { ssLeft = 1, ssRight = 2, ssMiddle = 4 };

// One icon in the desktop's tray, as the component drives it.
class TrayShell {
public:
    virtual ~TrayShell() = default;
    // Put the icon in the tray / change it in place / take it out. Add and Modify answer
    // whether the tray took the icon.
    virtual bool Add(const QIcon& icon, const QString& tip) = 0;
    virtual bool Modify(const QIcon& icon, const QString& tip) = 0;
    virtual void Delete() = 0;
    // Whether the desktop has a tray at all right now.
    virtual bool Available() const = 0;
    // Called by the shell for every mouse notification on its icon.
    std::function<void(TrayMessage)> OnNotify;
};

class TTaskTray : public QObject {
    Q_OBJECT
public:
    // The owner is the form the icon belongs to (the component's parent).
    explicit TTaskTray(QWidget* owner);
    ~TTaskTray() override;

    QMenu* PopupMenuL() const { return FPopupMenuL; }
    void SetPopupMenuL(QMenu* menu) { FPopupMenuL = menu; }
    QMenu* PopupMenuR() const { return FPopupMenuR; }
    void SetPopupMenuR(QMenu* menu) { FPopupMenuR = menu; }

    const QString& TipString() const { return FTipString; }
    void SetTipString(const QString& value);
    const QIcon& Icon() const { return FIcon; }
    // A null icon takes the icon out of the tray (Registered becomes false).
    void SetIcon(const QIcon& value);
    int IconID() const { return FIconID; }
    void SetIconID(int value);
    bool Registered() const { return FRegistered; }
    void SetRegistered(bool value);
    // The tray has accepted the icon and not lost it since.
    bool Added() const { return FAdded; }
    // The icon is in a tray that the user can see now: registered, accepted, and the
    // desktop has a tray.
    bool InTray() const;
    // The tip as handed to the tray.
    const QString& ShownTip() const { return FShownTip; }

    virtual void DeleteTrayIcon();
    virtual void UpdateTrayIcon();

    std::function<void(TTaskTray*, TMouseButton)> OnDblClick;
    std::function<void(TTaskTray*, unsigned shift, int x, int y)> OnMouseMove;
    std::function<void(TTaskTray*, TMouseButton, unsigned shift, int x, int y)> OnMouseDown;
    std::function<void(TTaskTray*, TMouseButton, unsigned shift, int x, int y)> OnMouseUp;

    // Routes one notification for the icon `iconId` to its instance; a notification for an
    // identifier nobody holds, or one arriving while another is handled, is dropped.
    static void Notify(int iconId, TrayMessage message);
    // The instance that holds `iconId`, if any.
    static TTaskTray* Find(int iconId);
    // Makes the tray shells of instances that add an icon from now on (tests).
    using ShellFactory = std::function<std::unique_ptr<TrayShell>()>;
    static void SetShellFactory(ShellFactory factory);
    // The tip cut to the 63 bytes the tray holds, counting the code page's bytes and never
    // splitting a character.
    static QString CutTip(const QString& tip);

protected:
    virtual void DblClick(TMouseButton button);
    virtual void MouseDown(TMouseButton button, unsigned shift, int x, int y);
    virtual void MouseMove(int x, int y);
    virtual void MouseUp(TMouseButton button, unsigned shift, int x, int y);

private:
    void Dispatch(TrayMessage message, QPoint at);

    QWidget* FOwner;
    QPointer<QMenu> FPopupMenuL;
    QPointer<QMenu> FPopupMenuR;
    QString FTipString;
    QString FShownTip;
    QIcon FIcon;
    int FIconID = 0;
    bool FRegistered = false;
    bool FAdded = false;
    std::unique_ptr<TrayShell> FShell;
};

// The tray of the desktop through QSystemTrayIcon.
std::unique_ptr<TrayShell> MakeQtTrayShell();

} // namespace quorix
