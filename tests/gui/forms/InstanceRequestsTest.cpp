// Requests of later starts carried out by the main window: the same data file (by another
// name) switches nothing, another one is opened after the save question, and a switch waits
// while the window is busy.
#include "FormsTestSupport.h"

#include "forms/InstanceRequests.h"
#include "forms/PickPause.h"

#include <QTest>

using namespace quorix;
using namespace quorix::test;

namespace {

InstanceRequest Open(const std::string& file) {
    InstanceRequest r;
    r.DataFile = file;
    return r;
}

} // namespace

class InstanceRequestsTest : public QObject {
    Q_OBJECT
private slots:
    void theSameFileByAnotherNameSwitchesNothing() {
        StartedProgram s({Rec("ABC00001", "one")});
        s.F->DataEdited = true;
        TInstanceRequests requests;
        requests.SetForm(s.F.get());
        requests.Take(Open(s.P.Dir.path().toStdString() + "/./data.dat"));
        QCOMPARE(s.F->DataFileName, s.Data);
        QVERIFY(s.P.Prompt.Events().empty());
        QVERIFY(s.F->isVisible());
        QVERIFY(SameDataFile(s.Data, s.P.Dir.path().toStdString() + "/sub/../data.dat"));
        QVERIFY(!SameDataFile(s.Data, s.P.Path("other.dat")));
    }

    void anotherFileIsOpenedAfterTheSaveQuestion() {
        StartedProgram s({Rec("ABC00001", "one")});
        const std::string other = s.P.Path("other.dat");
        WriteData(other, {Rec("XYZ00002", "two"), Rec("XYZ00003", "three")});
        s.F->Store.Insert(Rec("NEW00001", "new"));
        s.F->DataEdited = true;
        s.P.Prompt.AnswerBox(BoxAnswer::Yes);
        TInstanceRequests requests;
        requests.SetForm(s.F.get());
        requests.Take(Open(other));
        QCOMPARE(s.P.Prompt.BoxTexts(),
                 QStringList{QStringLiteral("ﾃﾞｰﾀが編集されています。　書き換えますか？")});
        QCOMPARE(s.F->DataFileName, other);
        QCOMPARE(s.F->Store.Count(), 2);
        // The edited data was written before the switch.
        QCOMPARE(ReadAll(s.Data).size(), std::size_t{651 * 3});
    }

    void aSwitchWaitsWhileTheWindowIsBusy() {
        StartedProgram s({Rec("ABC00001", "one")});
        const std::string other = s.P.Path("other.dat");
        WriteData(other, {Rec("XYZ00002", "two")});
        TInstanceRequests requests;
        requests.SetForm(s.F.get());
        {
            PickPause busy(*s.F);
            requests.Take(Open(other));
            QTest::qWait(300);
            QCOMPARE(s.F->DataFileName, s.Data);
        }
        QTRY_COMPARE(s.F->DataFileName, other);
    }

    void requestsBeforeTheWindowWaitForIt() {
        StartedProgram s({Rec("ABC00001", "one")});
        const std::string other = s.P.Path("other.dat");
        WriteData(other, {Rec("XYZ00002", "two")});
        TInstanceRequests requests;
        requests.Take(Open(other));
        QCOMPARE(s.F->DataFileName, s.Data);
        requests.SetForm(s.F.get());
        QCOMPARE(s.F->DataFileName, other);
    }
};

QObject* NewInstanceRequestsTest() {
    return new InstanceRequestsTest;
}

#include "InstanceRequestsTest.moc"
