// Windows the program places itself lie within the available area of a screen: the main
// window restored from its saved placement and the dialogs. The screens' areas come through
// the placement seam, as Qt reports them at ratio 1 and at ratio 2 (the same monitor in half
// as many units); the program runs these once more at QT_SCALE_FACTOR=2 on its real screen.
#include "platform/WindowPlace.h"
#include "ResidencyTestSupport.h"
#include "components/PnlBtn.h"
#include "forms/EditIn.h"
#include "forms/ProBar.h"
#include "forms/TitleEdit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using namespace quorix;
using namespace quorix::test;

namespace {

// The outer rectangle of a window as the program counts it: the client and its frame.
QRect Outer(const QWidget& w) {
    return w.geometry().adjusted(-kFrameLeft, -kFrameTop, kFrameWidth - kFrameLeft,
                                 kFrameHeight - kFrameTop);
}

// The saved placement of a normal window whose outer rectangle is `r`.
std::string PosIni(const QRect& r) {
    return "[Window]\r\nPos.Flags=0\r\nPos.Show=1\r\nPos.MaxX=-1\r\nPos.MaxY=-1\r\nPos.X=" +
           std::to_string(r.x()) + "\r\nPos.Y=" + std::to_string(r.y()) +
           "\r\nPos.XSize=" + std::to_string(r.x() + r.width()) +
           "\r\nPos.YSize=" + std::to_string(r.y() + r.height()) + "\r\n";
}

// Screen areas from the test while it lives.
struct AreasScope {
    explicit AreasScope(QList<QRect> areas) {
        SetScreenAreaSource([areas] { return areas; });
    }
    ~AreasScope() { SetScreenAreaSource({}); }
};

// One monitor of 1280 x 1024 less a 40-pixel panel, right of where another one was.
const QRect kRatio1(1280, 0, 1280, 984);
const QRect kRatio2(640, 0, 640, 492);

} // namespace

class WindowPlaceTest : public QObject {
    Q_OBJECT
private slots:
    void fitOnScreens_data() {
        QTest::addColumn<QRect>("outer");
        QTest::addColumn<QList<QRect>>("areas");
        QTest::addColumn<QRect>("placed");
        const QList<QRect> one{QRect(0, 0, 1920, 1040)};
        const QList<QRect> half{QRect(0, 0, 960, 520)};
        const QList<QRect> two{QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1024)};
        QTest::newRow("inside stays")
            << QRect(100, 100, 400, 500) << one << QRect(100, 100, 400, 500);
        QTest::newRow("60% off at ratio 2")
            << QRect(720, 100, 400, 300) << half << QRect(560, 100, 400, 300);
        QTest::newRow("above and left")
            << QRect(-300, -50, 400, 300) << one << QRect(0, 0, 400, 300);
        QTest::newRow("on no screen")
            << QRect(5000, 3000, 400, 300) << one << QRect(1520, 740, 400, 300);
        QTest::newRow("larger than the area")
            << QRect(-10, 0, 1000, 600) << half << QRect(0, 0, 960, 520);
        QTest::newRow("mostly on the second")
            << QRect(1800, 100, 400, 300) << two << QRect(1920, 100, 400, 300);
        QTest::newRow("below the second")
            << QRect(2000, 900, 400, 300) << two << QRect(2000, 724, 400, 300);
        QTest::newRow("no screens")
            << QRect(-900, 0, 400, 300) << QList<QRect>() << QRect(-900, 0, 400, 300);
    }
    void fitOnScreens() {
        QFETCH(QRect, outer);
        QFETCH(QList<QRect>, areas);
        QFETCH(QRect, placed);
        QCOMPARE(FitOnScreens(outer, areas), placed);
    }

    void restoredMainWindowLiesOnAScreen_data() {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<int>("dx"); // where it was saved, from the area's top right
        QTest::addColumn<int>("dy");
        QTest::newRow("ratio 1, 60% off") << kRatio1 << -1 << 100;
        QTest::newRow("ratio 2, 60% off") << kRatio2 << -1 << 100;
        QTest::newRow("ratio 1, on no screen") << kRatio1 << 3000 << -2000;
        QTest::newRow("ratio 2, where the left monitor was") << kRatio2 << -2000 << 50;
    }
    void restoredMainWindowLiesOnAScreen() {
        QFETCH(QRect, area);
        QFETCH(int, dx);
        QFETCH(int, dy);
        AreasScope scope({area});
        QSize size;
        {
            ResidentProgram first;
            size = Outer(first.Start()).size();
        }
        // dx -1: 60% of its width beyond the right edge.
        const int x = dx == -1 ? area.right() + 1 - size.width() * 2 / 5 : area.right() + dx;
        ResidentProgram p;
        TQuorixForm& f = p.Start(PosIni(QRect(QPoint(x, area.top() + dy), size)));
        QVERIFY(f.isVisible());
        QVERIFY2(area.contains(Outer(f)), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                         .arg(Outer(f).x())
                                                         .arg(Outer(f).y())
                                                         .arg(Outer(f).width())
                                                         .arg(Outer(f).height())));
        QCOMPARE(Outer(f).size(), size); // moved, not made smaller
        if (dx == -1)
            QCOMPARE(Outer(f).topLeft(), QPoint(area.right() + 1 - size.width(), area.top() + dy));
        // What is saved next is the placement on the screen.
        const WindowPlacement saved = GetWindowPlacement(f);
        QCOMPARE(QRect(QPoint(saved.X, saved.Y), QPoint(saved.XSize - 1, saved.YSize - 1)),
                 Outer(f));
    }

    // On the platform's own screen (at ratio 1 and at QT_SCALE_FACTOR=2).
    void restoredMainWindowOnTheRealScreen() {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        ResidentProgram p;
        TQuorixForm& f = p.Start(PosIni(QRect(area.right() - 50, area.bottom() - 40, 389, 330)));
        QVERIFY(area.contains(Outer(f).topLeft()));
        const QSize least = f.minimumSize() + QSize(kFrameWidth, kFrameHeight);
        if (least.width() <= area.width() && least.height() <= area.height())
            QVERIFY(area.contains(Outer(f)));
    }

    // Opening the result and search panel grows the window within the area: moved up where
    // it would reach below it, its growth cut where the area is lower than the window.
    void theGrowingWindowStaysOnTheScreen_data() {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<int>("y"); // the outer top before it grows
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("height");
        QTest::newRow("ratio 1, high: stays") << kRatio1 << 100 << 100 << 499;
        QTest::newRow("ratio 1, low: moved up") << kRatio1 << 640 << 485 << 499;
        QTest::newRow("ratio 2, low: moved up") << kRatio2 << 150 << 0 << 492;
        QTest::newRow("ratio 2, small: cut") << QRect(640, 20, 640, 400) << 60 << 20 << 400;
    }
    void theGrowingWindowStaysOnTheScreen() {
        QFETCH(QRect, area);
        QFETCH(int, y);
        QFETCH(int, top);
        QFETCH(int, height);
        AreasScope scope({area});
        ResidentProgram p;
        TQuorixForm& f = p.Start(PosIni(QRect(area.x() + 10, y, 391, 330)));
        QCOMPARE(Outer(f).top(), y);
        f.SearchButton->SetTag(0);
        f.AllSearchClick();
        QCOMPARE(Outer(f).top(), top);
        QCOMPARE(Outer(f).height(), height);
        QVERIFY(area.contains(Outer(f)));
        // The height stays fixed at what it was given; closing the panel keeps the top.
        QCOMPARE(f.minimumHeight(), f.maximumHeight());
        f.AllSearchClick();
        QCOMPARE(Outer(f).top(), top);
        QCOMPARE(Outer(f).height(), 330);
    }

    // A window restored from the task bar comes back on a screen that shows it whole.
    void aRestoredWindowLiesOnAScreen() {
        AreasScope scope({kRatio1});
        ResidentProgram p;
        TQuorixForm& f = p.Start();
        f.ApplicationMinimize();
        f.setGeometry(kRatio1.right() - 50, kRatio1.bottom() - 40, f.width(), f.height());
        f.ApplicationRestore();
        QVERIFY(kRatio1.contains(Outer(f)));
    }

    void dialogsLieOnAScreen_data() {
        QTest::addColumn<QRect>("area");
        QTest::newRow("ratio 1") << kRatio1;
        QTest::newRow("ratio 2") << kRatio2;
        QTest::newRow("ratio 2, small") << QRect(-640, 200, 320, 300);
    }
    void dialogsLieOnAScreen() {
        QFETCH(QRect, area);
        AreasScope scope({area});
        ResidentProgram p;
        TQuorixForm& f = p.Start();
        TProcessBarForm progress;
        for (QWidget* w : std::initializer_list<QWidget*>{p.Options.get(), f.InputForm,
                                                          f.TitleEditForm, &progress}) {
            QVERIFY(w);
            w->show();
            QVERIFY2(area.contains(Outer(*w)), qPrintable(w->objectName()));
            w->hide();
        }
    }
};

QObject* NewWindowPlaceTest() {
    return new WindowPlaceTest;
}

#include "WindowPlaceTest.moc"
