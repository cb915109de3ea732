// The record display: the last selection, the refresh with and without a pending pick
// stamp, the two lists kept in step by position, keyboard and mouse.
#include "FormsTestSupport.h"
#include "core/text/Stamp.h"

#include <QComboBox>
#include <QListView>
#include <QTableView>
#include <QTest>

using namespace quorix;
using namespace quorix::test;

class BrowseTest : public QObject {
    Q_OBJECT

    struct Started {
        Program P;
        std::unique_ptr<TQuorixForm> F;
        explicit Started(const std::string& ini = {}) {
            const std::string data = P.Path("data.dat");
            // Two records share a handle; the handle order differs from the ID order.
            WriteData(data, {Rec("AAA00001", "zed", "first"), Rec("BBB00002", "same", "second"),
                             Rec("CCC00003", "same", "third")});
            if (!ini.empty())
                WriteAll(P.Path("data.ini"), ini);
            F = P.Start(data);
        }
    };

private slots:
    void lastSelectionRestored_data() {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("handle");
        QTest::newRow("entry 1") << "[LastData]\r\nIDList=1\r\n"
                                 << 1 << "second"
                                 << "same";
        QTest::newRow("entry 0, last by handle") << "[LastData]\r\nIDList=0\r\n"
                                                 << 0 << "first"
                                                 << "zed";
        QTest::newRow("entry 2") << "[LastData]\r\nIDList=2\r\n"
                                 << 2 << "third"
                                 << "same";
        QTest::newRow("beyond the list") << "[LastData]\r\nIDList=5\r\n"
                                         << -1 << ""
                                         << "";
        QTest::newRow("none") << "" << -1 << ""
                              << "";
    }
    // The handle list shows the handle of the record restored, before and after its order is
    // built in full.
    void lastSelectionRestored() {
        QFETCH(QString, ini);
        QFETCH(int, selected);
        QFETCH(QString, memo);
        QFETCH(QString, handle);
        Started s(ini.toStdString());
        QCOMPARE(s.F->IDlistIndex(), selected);
        if (selected < 0) {
            QCOMPARE(s.F->MemoCell(1, 0), std::string());
            QCOMPARE(s.F->HandleComboIndex(), -1);
            return;
        }
        QCOMPARE(s.F->MemoCell(1, 0), memo.toStdString());
        QCOMPARE(s.F->MemoCell(1, 7), std::string("2020/01/02 3:04:05"));
        QCOMPARE(s.F->HandleCombo->currentText(), handle);
        QCOMPARE(s.F->HandleComboIndex(), s.F->Store.IdAt(selected)->HandleIndex);
        s.F->Store.BuildHandleOrder();
        QCOMPARE(s.F->HandleComboIndex(), s.F->Store.IdAt(selected)->HandleIndex);
        QCOMPARE(s.F->Store.HandleAt(s.F->HandleComboIndex()), s.F->Store.IdAt(selected));
        QCOMPARE(s.F->HandleCombo->currentText(), handle);
    }

    void pendingPickStampsOnceAndOnlyThen() {
        Started s;
        std::tm t = Moment(2024, 3, 4, 5, 6, 7);
        auto clock = FixClockAt(t);
        s.F->SetIDlistIndex(2);
        s.F->PickStampPending = true;
        s.F->IDlistClick();
        QCOMPARE(s.F->MemoCell(1, 8), std::string("2024/03/04 5:06:07"));
        QCOMPARE(std::string(s.F->Store.RecordAt(2).LastPick()), std::string("2024/03/04 5:06:07"));
        QVERIFY(s.F->StampChanged);
        QVERIFY(!s.F->PickStampPending);
        QVERIFY(!s.F->DataEdited);

        // A plain click shows the record as it is.
        t.tm_hour = 9;
        clock->Set(t);
        s.F->StampChanged = false;
        s.F->IDlistClick();
        QCOMPARE(s.F->MemoCell(1, 8), std::string("2024/03/04 5:06:07"));
        QVERIFY(!s.F->StampChanged);
        SetCurrentClock(std::make_shared<SystemClock>());
    }

    void listsFollowEachOtherByPosition() {
        Started s;
        // Handle order: same (BBB), same (CCC), zed (AAA).
        for (int h = 0; h < 3; ++h) {
            s.F->SetHandleComboIndex(h);
            s.F->HandleComboChange();
            const TIdNode* node = s.F->Store.HandleAt(h);
            QCOMPARE(s.F->IDlistIndex(), node->IdIndex);
            QCOMPARE(s.F->MemoCell(1, 0), std::string(node->Rec.Memo(1)));
        }
        s.F->SetIDlistIndex(2);
        s.F->IDlistClick();
        QCOMPARE(s.F->HandleComboIndex(), 1);
        QCOMPARE(s.F->MemoCell(1, 0), std::string("third"));
    }

    void keyboardAndMouseRefreshLikeAClick() {
        Started s;
        s.F->show();
        QVERIFY(QTest::qWaitForWindowExposed(s.F.get()));
        s.F->SetIDlistIndex(0);
        s.F->IDlist->setFocus();
        QTest::keyClick(s.F->IDlist, Qt::Key_Down);
        QCOMPARE(s.F->IDlistIndex(), 1);
        QCOMPARE(s.F->MemoCell(1, 0), std::string("second"));
        QTest::keyClick(s.F->IDlist, Qt::Key_Down);
        QCOMPARE(s.F->MemoCell(1, 0), std::string("third"));

        const QRect r = s.F->IDlist->visualRect(s.F->IDlist->model()->index(0, 0));
        QTest::mouseClick(s.F->IDlist->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(s.F->IDlistIndex(), 0);
        QCOMPARE(s.F->MemoCell(1, 0), std::string("first"));
        QCOMPARE(s.F->HandleComboIndex(), 2);

        // A click on the entry already shown refreshes it again (a pick may be pending).
        s.F->PickStampPending = true;
        QTest::mouseClick(s.F->IDlist->viewport(), Qt::LeftButton, {}, r.center());
        QVERIFY(!s.F->PickStampPending);
        QVERIFY(s.F->StampChanged);
    }

    void idListKeepsItsSelection() {
        Started s;
        s.F->show();
        QVERIFY(QTest::qWaitForWindowExposed(s.F.get()));
        const QRect r = s.F->IDlist->visualRect(s.F->IDlist->model()->index(1, 0));
        QTest::mouseClick(s.F->IDlist->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(s.F->IDlistIndex(), 1);
        // Ctrl+click and Ctrl+Space on the selected entry, a click below the last entry.
        QTest::mouseClick(s.F->IDlist->viewport(), Qt::LeftButton, Qt::ControlModifier, r.center());
        QCOMPARE(s.F->IDlistIndex(), 1);
        QCOMPARE(s.F->IDlist->selectionModel()->selectedIndexes().size(), 1);
        s.F->IDlist->setFocus();
        QTest::keyClick(s.F->IDlist, Qt::Key_Space, Qt::ControlModifier);
        QCOMPARE(s.F->IDlist->selectionModel()->selectedIndexes().size(), 1);
        QTest::mouseClick(s.F->IDlist->viewport(), Qt::LeftButton, {},
                          QPoint(10, s.F->IDlist->viewport()->height() - 3));
        QCOMPARE(s.F->IDlistIndex(), 1);
        QCOMPARE(s.F->MemoCell(1, 0), std::string("second"));
        // Moving with Ctrl held still selects.
        QTest::keyClick(s.F->IDlist, Qt::Key_Down, Qt::ControlModifier);
        QTest::keyClick(s.F->IDlist, Qt::Key_Space, Qt::ControlModifier);
        QCOMPARE(s.F->IDlist->selectionModel()->selectedIndexes().size(), 1);
    }

    void choosingAHandleWithTheKeyboardShowsItsRecord() {
        Started s;
        s.F->show();
        QVERIFY(QTest::qWaitForWindowExposed(s.F.get()));
        s.F->SetHandleComboIndex(0);
        s.F->HandleCombo->setFocus();
        QTest::keyClick(s.F->HandleCombo, Qt::Key_Down);
        QCOMPARE(s.F->HandleComboIndex(), 1);
        QCOMPARE(s.F->IDlistIndex(), 2);
        QCOMPARE(s.F->MemoCell(1, 0), std::string("third"));
    }

    void refreshWithoutSelectionDoesNothing() {
        Program p;
        auto f = p.Start(); // no data file
        f->PickStampPending = true;
        f->IDlistClick();
        f->HandleComboChange();
        QVERIFY(f->PickStampPending);
        QVERIFY(f->PickTimer->isActive());
        QCOMPARE(f->MemoCell(1, 0), std::string());
    }

    void gridTakesNoInput() {
        Started s("[LastData]\r\nIDList=0\r\n");
        QVERIFY(!s.F->Memo->isEnabled());
        QCOMPARE(s.F->Memo->focusPolicy(), Qt::NoFocus);
        QCOMPARE(s.F->Memo->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(!s.F->Memo->currentIndex().isValid());
        QCOMPARE(s.F->Memo->rowHeight(0), (192 - 4) / 9);
        QCOMPARE(s.F->Memo->columnWidth(0), 80);
    }
};

QObject* NewBrowseTest() {
    return new BrowseTest;
}

#include "BrowseTest.moc"
