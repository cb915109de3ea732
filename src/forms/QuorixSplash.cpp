#include "forms/QuorixSplash.h"

#include "forms/ControlFactory.h"
#include "platform/WindowPlace.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QWindow>

namespace quorix {

QPointer<TQuorixWinSplash> QuorixWinSplash;

TQuorixWinSplash::TQuorixWinSplash()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("QuorixWinSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(270, 135);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Panel1"));
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setLineWidth(2);
    frame->setGeometry(0, 0, 270, 135);

    MakeHSPanel(frame, "Panel2", QStringLiteral("Quorix for Windows"),
                FormFont(QStringLiteral("Arial"), 24, true, true), QColor(0, 128, 128),
                QColor(192, 192, 192), QRect(8, 22, 254, 40));
    auto* ver = new QLabel(QStringLiteral("ver.  1.22"), frame);
    ver->setObjectName(QStringLiteral("Label1"));
    ver->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ver->setGeometry(170, 4, 94, 16);
    MakeHSLabel(frame, "HSLabel1", QStringLiteral("Copyright (C) QuorixW authors"),
                FormFont(QStringLiteral("Arial"), 12, false), Qt::black, QRect(8, 66, 254, 16));

    WaitBar = new QProgressBar(frame);
    WaitBar->setObjectName(QStringLiteral("WaitBar"));
    WaitBar->setRange(0, 100);
    WaitBar->setValue(0);
    WaitBar->setTextVisible(false);
    WaitBar->setGeometry(8, 88, 254, 12);

    auto* bottom = new QFrame(frame);
    bottom->setObjectName(QStringLiteral("Panel3"));
    bottom->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bottom->setGeometry(4, 104, 262, 27);
    auto* loading = new QLabel(QStringLiteral("Now data loading. Please wait..."), bottom);
    loading->setObjectName(QStringLiteral("Label2"));
    loading->setFont(FormFont(QStringLiteral("Arial"), 16, true));
    loading->setAlignment(Qt::AlignCenter);
    loading->setGeometry(2, 2, 258, 23);

    // A click anywhere on the splash, its controls included, releases it.
    const auto children = findChildren<QWidget*>();
    for (QWidget* w : children)
        w->installEventFilter(this);

    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
        if (w && w != windowHandle())
            FormDeactivate();
    });
}

void TQuorixWinSplash::ShowAndPaint() {
    CentreOnScreen(*this);
    show();
    raise();
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TQuorixWinSplash::Release() {
    if (FReleased)
        return;
    FReleased = true;
    hide();
    deleteLater();
}

void TQuorixWinSplash::FormDeactivate() {
    Release();
}

void TQuorixWinSplash::FormClick() {
    Release();
}

void TQuorixWinSplash::mousePressEvent(QMouseEvent* event) {
    event->accept();
    FormClick();
}

bool TQuorixWinSplash::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        FormClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quorix
