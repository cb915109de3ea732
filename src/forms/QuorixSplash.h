#pragma once
// The splash shown during start-up and every switch of data file, with the loading bar
// `WaitBar`. It goes away by itself when it loses the activation (another window of the
// program becomes active, such as the main window or a message box) or when it is clicked.
#include <QPointer>
#include <QWidget>

class QProgressBar;

namespace quorix {

class TQuorixWinSplash : public QWidget {
    Q_OBJECT
public:
    TQuorixWinSplash();

    QProgressBar* WaitBar = nullptr;

    // Shows the splash centred on the screen and paints it at once.
    void ShowAndPaint();
    // Hides the splash; it is destroyed once the current event has been handled.
    void Release();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormDeactivate();
    void FormClick();

    bool FReleased = false;
};

// The splash on screen, if any.
extern QPointer<TQuorixWinSplash> QuorixWinSplash;

} // namespace quorix
