// Registering, editing and deleting through the entry dialog: the manual entry, the dialog's
// layout, keys, typing limits and memo swap, untouched fields keeping their bytes.
#include "FormsTestSupport.h"
#include "components/hslabel.h"
#include "components/hspanel.h"
#include "core/text/Stamp.h"
#include "forms/Cp932Edit.h"
#include "forms/EditIn.h"
#include "platform/WindowPlace.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

using namespace quorix;
using namespace quorix::test;

namespace {

const QString kFormatError = QStringLiteral("ID書式が間違っています。");

const std::string kMomentStamp = "2025/07/08 9:10:11";

struct FixedTime {
    FixedTime() { FixClockAt(Moment(2025, 7, 8, 9, 10, 11)); }
    ~FixedTime() { SetCurrentClock(std::make_shared<SystemClock>()); }
};

// Types `text` into `w` as key presses carrying their characters (any script).
void Type(QWidget* w, const QString& text) {
    for (int i = 0; i < text.size();) {
        const int n = text[i].isHighSurrogate() ? 2 : 1;
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text.mid(i, n));
        QApplication::sendEvent(w, &press);
        i += n;
    }
}

std::string Bytes651(const TIdRecord& r) {
    return std::string(reinterpret_cast<const char*>(r.Bytes.data()), r.Bytes.size());
}

// The IDs of IDlist in order.
QStringList Ids(const TQuorixForm& f) {
    QStringList out;
    for (int i = 0; i < f.Store.Count(); ++i)
        out << QString::fromStdString(std::string(f.Store.IdAt(i)->Rec.ID()));
    return out;
}

} // namespace

class RecordsTest : public QObject {
    Q_OBJECT

    struct Started : StartedProgram {
        explicit Started(const std::vector<TIdRecord>& recs = {Rec("AAA00001", "aaa", "first"),
                                                               Rec("BBB00002", "bbb", "second"),
                                                               Rec("CCC00003", "ccc", "third")})
            : StartedProgram(recs) {}
    };

private slots:
    void manualEntry_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::newRow("small letters") << "abc12345"
                                       << "ABC12345";
        QTest::newRow("capitals") << "XYZ00000"
                                  << "XYZ00000";
        QTest::newRow("leading blank") << " ABC12345"
                                       << "";
        QTest::newRow("seven") << "ABC1234"
                               << "";
        QTest::newRow("nine") << "ABC123456"
                              << "";
        QTest::newRow("two letters") << "AB123456"
                                     << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("full-width letters") << "ＡＢＣ12345"
                                            << "";
    }
    void manualEntry() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        FixedTime time;
        Started s;
        s.P.Prompt.AnswerInput(typed);
        s.P.Prompt.AnswerModal(true, [](QDialog& d) {
            auto& in = static_cast<TInputForm&>(d);
            in.HandlePanel->insert(QStringLiteral("ﾊﾝﾄﾞﾙ"));
            in.Memo3Panel->insert(QStringLiteral("memo three"));
        });
        s.F->ManualRegClick();
        QVERIFY(s.F->PickTimer->isActive());
        const auto& ev = s.P.Prompt.Events();
        QCOMPARE(ev.front().What, PromptEvent::Type::Input);
        QCOMPARE(ev.front().Caption, QStringLiteral("ﾏﾆｭｱﾙ登録"));
        QCOMPARE(ev.front().Text, QStringLiteral("登録するIDを入力して下さい"));
        QCOMPARE(ev.front().Dialog.FileName, QString());
        if (stored.isEmpty()) {
            QCOMPARE(s.P.Prompt.BoxTexts(), QStringList{kFormatError});
            QCOMPARE(ev.back().Kind, BoxKind::Error);
            QCOMPARE(s.P.Prompt.BeepCount(), 1);
            QCOMPARE(s.F->Store.Count(), 3);
            QVERIFY(!s.F->DataEdited);
            return;
        }
        QVERIFY(s.P.Prompt.BoxTexts().isEmpty());
        QCOMPARE(ev.back().What, PromptEvent::Type::Modal);
        QCOMPARE(ev.back().Caption, QStringLiteral("情報入力"));
        QCOMPARE(s.F->InputForm->IDpanel->Caption(), stored);
        QCOMPARE(s.F->Store.Count(), 4);
        const int pos = s.F->Store.FindID(stored.toStdString());
        QVERIFY(pos >= 0);
        const TIdRecord& r = s.F->Store.RecordAt(pos);
        QCOMPARE(std::string(r.ID()), stored.toStdString());
        QCOMPARE(std::string(r.Handle()), EncodeCp932("ﾊﾝﾄﾞﾙ"));
        QCOMPARE(std::string(r.Memo(3)), std::string("memo three"));
        QCOMPARE(std::string(r.FirstRegist()), kMomentStamp);
        QCOMPARE(std::string(r.LastPick()), kMomentStamp);
        QVERIFY(s.F->DataEdited);
        // Selected and shown.
        QCOMPARE(s.F->IDlistIndex(), pos);
        QCOMPARE(s.F->HandleComboIndex(), s.F->Store.IdAt(pos)->HandleIndex);
        QCOMPARE(s.F->MemoCell(1, 2), std::string("memo three"));
        QCOMPARE(s.F->MemoCell(1, 7), kMomentStamp);
    }

    void cancelledInputOrDialogStoresNothing() {
        Started s;
        s.P.Prompt.AnswerInput(std::nullopt);
        s.F->ManualRegClick();
        s.P.Prompt.AnswerInput(QStringLiteral("DDD00004"));
        s.P.Prompt.AnswerModal(false, [](QDialog& d) {
            static_cast<TInputForm&>(d).HandlePanel->insert(QStringLiteral("x"));
        });
        s.F->ManualRegClick();
        QCOMPARE(s.F->Store.Count(), 3);
        QVERIFY(!s.F->DataEdited);
        QVERIFY(s.P.Prompt.BoxTexts().isEmpty());
        QVERIFY(s.F->PickTimer->isActive());
    }

    void registeringAStoredIdAddsASecondRecordAndSelectsTheFirst() {
        Started s;
        s.F->SetIDlistIndex(2);
        s.P.Prompt.AnswerInput(QStringLiteral("bbb00002"));
        s.P.Prompt.AnswerModal(true, [](QDialog& d) {
            static_cast<TInputForm&>(d).HandlePanel->insert(QStringLiteral("again"));
        });
        s.F->ManualRegClick();
        QCOMPARE(Ids(*s.F), (QStringList{"AAA00001", "BBB00002", "BBB00002", "CCC00003"}));
        QCOMPARE(s.F->IDlistIndex(), 1);
        QCOMPARE(std::string(s.F->Store.RecordAt(2).Handle()), std::string("again"));
    }

    void dialogIsPreparedWithEmptyEditsAndCurrentTitles() {
        Started s;
        s.F->InputForm->Memo4Panel->setText(QStringLiteral("left over"));
        s.F->InputForm->HandlePanel->setText(QStringLiteral("left over"));
        s.P.Prompt.AnswerInput(QStringLiteral("EEE00005"));
        QString title5, memo4, handle;
        s.P.Prompt.AnswerModal(false, [&](QDialog& d) {
            auto& in = static_cast<TInputForm&>(d);
            title5 = in.EditLabel5->Caption();
            memo4 = in.Memo4Panel->text();
            handle = in.HandlePanel->text();
        });
        s.F->ManualRegClick();
        QCOMPARE(title5, QString::fromUtf8(DecodeCp932(s.F->MemoCell(0, 4))));
        QVERIFY(memo4.isEmpty());
        QVERIFY(handle.isEmpty());
    }

    void untouchedFieldsKeepTheirBytes() {
        // NEC row 13 (87 90) and an NEC-selected IBM code (EE EF) decode to characters whose
        // canonical codes differ; a cut lead byte decodes to U+FFFD.
        TIdRecord r = Rec("AAA00001", "");
        r.Set(Field::Handle, Bytes("\x87\x90"
                                   "abc\xEE\xEF",
                                   7));
        r.Set(Field::Memo1, Bytes("\xEE\xEF\x87\x90", 4));
        r.Set(Field::Memo6, Bytes("tail\x82", 5));
        r.Set(Field::Memo7, Bytes(80, 'x'));
        Started s({r, Rec("BBB00002", "b")});
        s.F->SetIDlistIndex(0);
        s.F->IDlistClick();
        const std::string before = Bytes651(s.F->Store.RecordAt(0));
        s.P.Prompt.AnswerModal(true);
        s.F->EditButtonClick();
        QCOMPARE(Bytes651(s.F->Store.RecordAt(0)), before);
        QVERIFY(s.F->DataEdited); // OK counts as an edit
        QVERIFY(s.F->PickTimer->isActive());

        // Editing one field encodes that field alone.
        s.P.Prompt.AnswerModal(true, [](QDialog& d) {
            auto& in = static_cast<TInputForm&>(d);
            in.Memo2Panel->insert(QStringLiteral("≒"));
        });
        s.F->EditButtonClick();
        const TIdRecord& after = s.F->Store.RecordAt(0);
        QCOMPARE(std::string(after.Memo(2)), std::string("\x81\xE0"));
        QCOMPARE(std::string(after.Handle()), std::string("\x87\x90"
                                                          "abc\xEE\xEF",
                                                          7));
        QCOMPARE(std::string(after.Memo(1)), std::string("\xEE\xEF\x87\x90", 4));
        QCOMPARE(std::string(after.Memo(6)), std::string("tail\x82", 5));
        QCOMPARE(std::string(after.Memo(7)), std::string(80, 'x'));
    }

    void editedHandleKeepsItsPlaceInTheHandleList() {
        Started s;
        s.F->SetIDlistIndex(0);
        s.F->IDlistClick();
        s.P.Prompt.AnswerModal(true, [](QDialog& d) {
            auto& in = static_cast<TInputForm&>(d);
            in.HandlePanel->selectAll();
            in.HandlePanel->insert(QStringLiteral("zzz"));
            in.Memo1Panel->selectAll();
            in.Memo1Panel->insert(QStringLiteral("changed"));
        });
        s.F->EditButtonClick();
        QCOMPARE(std::string(s.F->Store.HandleAt(0)->Rec.Handle()), std::string("zzz"));
        QCOMPARE(s.F->HandleCombo->itemText(0), QStringLiteral("zzz"));
        QCOMPARE(s.F->HandleComboIndex(), 0);
        QCOMPARE(s.F->MemoCell(1, 0), std::string("changed"));
        QCOMPARE(std::string(s.F->Store.RecordAt(0).FirstRegist()),
                 std::string("2020/01/02 3:04:05"));
        QVERIFY(s.F->DataEdited);
    }

    void cancelledEditChangesNothing() {
        Started s;
        s.F->SetIDlistIndex(1);
        s.F->IDlistClick();
        const std::string before = Bytes651(s.F->Store.RecordAt(1));
        s.P.Prompt.AnswerModal(false, [](QDialog& d) {
            auto& in = static_cast<TInputForm&>(d);
            in.HandlePanel->insert(QStringLiteral("typed"));
            in.EditLabel1DragDrop(in.EditLabel2, in.EditLabel1, 0, 0);
        });
        s.F->EditButtonClick();
        QCOMPARE(Bytes651(s.F->Store.RecordAt(1)), before);
        QVERIFY(!s.F->DataEdited);
        // Nothing selected: nothing happens.
        s.F->SetIDlistIndex(-1);
        s.F->EditButtonClick();
        QCOMPARE(s.P.Prompt.Events().size(), std::size_t(1));
    }

    void deletion_data() {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<int>("selectedAfter");
        QTest::newRow("last") << 3 << 2 << QStringList{"AAA00001", "BBB00002"} << 1;
        QTest::newRow("middle") << 3 << 1 << QStringList{"AAA00001", "CCC00003"} << 1;
        QTest::newRow("first") << 3 << 0 << QStringList{"BBB00002", "CCC00003"} << 0;
        QTest::newRow("only") << 1 << 0 << QStringList{} << -1;
    }
    void deletion() {
        QFETCH(int, records);
        QFETCH(int, selected);
        QFETCH(QStringList, left);
        QFETCH(int, selectedAfter);
        std::vector<TIdRecord> recs = {Rec("AAA00001", "aaa", "first"),
                                       Rec("BBB00002", "bbb", "second"),
                                       Rec("CCC00003", "ccc", "third")};
        recs.resize(static_cast<std::size_t>(records));
        Started s(recs);
        s.F->SetIDlistIndex(selected);
        s.F->IDlistClick();
        const QString id = Ids(*s.F)[selected];
        s.P.Prompt.AnswerBox(BoxAnswer::Ok);
        s.F->DataDeleteClick();
        QCOMPARE(s.P.Prompt.BoxTexts(), QStringList{QStringLiteral("ID[ ") + id +
                                                    QStringLiteral(" ]のﾃﾞｰﾀを削除しますか？")});
        QCOMPARE(s.P.Prompt.Events().back().Kind, BoxKind::Confirmation);
        QCOMPARE(s.P.Prompt.Events().back().Buttons, BoxButtons::OkCancel);
        QCOMPARE(s.P.Prompt.BeepCount(), 1);
        QCOMPARE(Ids(*s.F), left);
        QCOMPARE(s.F->HandleCombo->count(), left.size());
        QCOMPARE(s.F->IDlistIndex(), selectedAfter);
        QVERIFY(s.F->DataEdited);
        QVERIFY(s.F->PickTimer->isActive());
        if (selectedAfter >= 0) {
            const TIdNode* node = s.F->Store.IdAt(selectedAfter);
            QCOMPARE(s.F->MemoCell(1, 0), std::string(node->Rec.Memo(1)));
            QCOMPARE(s.F->HandleComboIndex(), node->HandleIndex);
        } else {
            QCOMPARE(s.F->HandleComboIndex(), -1);
        }
    }

    void cancelledDeletionChangesNothing() {
        Started s;
        s.F->SetIDlistIndex(1);
        s.P.Prompt.AnswerBox(BoxAnswer::Cancel);
        s.F->DataDeleteClick();
        QCOMPARE(s.F->Store.Count(), 3);
        QVERIFY(!s.F->DataEdited);
        QCOMPARE(s.F->IDlistIndex(), 1);
        s.F->SetIDlistIndex(-1);
        s.F->DataDeleteClick();
        QCOMPARE(s.P.Prompt.Events().size(), std::size_t(2)); // the first beep and question
    }

    void layoutFollowsTheMainWindow_data() {
        QTest::addColumn<int>("mainWidth");
        QTest::addColumn<int>("dialog");
        QTest::addColumn<int>("edits");
        QTest::addColumn<int>("ok");
        QTest::addColumn<int>("cancel");
        QTest::newRow("designed") << 391 << 281 << 186 << 77 << 144;
        QTest::newRow("501") << 501 << 391 << 296 << 132 << 199;
    }
    void layoutFollowsTheMainWindow() {
        QFETCH(int, mainWidth);
        QFETCH(int, dialog);
        QFETCH(int, edits);
        QFETCH(int, ok);
        QFETCH(int, cancel);
        Started s;
        s.F->show();
        QVERIFY(QTest::qWaitForWindowExposed(s.F.get()));
        TInputForm& in = *s.F->InputForm;
        if (mainWidth - kFrameWidth >= s.F->minimumWidth()) {
            s.F->resize(mainWidth - kFrameWidth, s.F->height());
            QTest::qWait(0);
        } else {
            in.FormCreate(mainWidth); // narrower than the window may be
        }
        QCOMPARE(in.OuterWidth(), dialog);
        QCOMPARE(in.IDpanel->width(), edits);
        for (QWidget* e :
             {static_cast<QWidget*>(in.HandlePanel), static_cast<QWidget*>(in.BirthPanel),
              static_cast<QWidget*>(in.Memo1Panel)})
            QCOMPARE(e->width(), edits);
        QCOMPARE(in.OKButton->x(), ok);
        QCOMPARE(in.CancelButton->x(), cancel);
        QVERIFY(in.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }

    void arrowsMoveTheFocusAndKeysCloseTheDialog() {
        Started s;
        TInputForm& in = *s.F->InputForm;
        in.show();
        QVERIFY(QTest::qWaitForWindowActive(&in));
        in.HandlePanel->setFocus();
        QTest::keyClick(in.HandlePanel, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), in.Memo1Panel);
        QTest::keyClick(in.Memo1Panel, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), in.HandlePanel);
        in.BirthPanel->setFocus();
        QTest::keyClick(in.BirthPanel, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), in.OKButton);
        QTest::keyClick(in.BirthPanel, Qt::Key_Return);
        QCOMPARE(in.result(), int(QDialog::Accepted));
        in.show();
        QVERIFY(QTest::qWaitForWindowActive(&in));
        in.Memo2Panel->setFocus();
        QTest::keyClick(in.Memo2Panel, Qt::Key_Escape);
        QVERIFY(!in.isVisible());
        QCOMPARE(in.result(), int(QDialog::Rejected));
    }

    void typingLimitsCountCp932Bytes() {
        Started s;
        TInputForm& in = *s.F->InputForm;
        in.show();
        QVERIFY(QTest::qWaitForWindowActive(&in));
        // Nine full-width characters fill the handle; the tenth is refused with a beep.
        in.HandlePanel->setFocus();
        Type(in.HandlePanel, QStringLiteral("あいうえおかきくけこ"));
        QCOMPARE(in.HandlePanel->text(), QStringLiteral("あいうえおかきくけ"));
        QCOMPARE(s.P.Prompt.BeepCount(), 1);
        // A half-width katakana is one byte: 16 + 2 = 18 fits.
        in.BirthPanel->setFocus();
        Type(in.BirthPanel, QStringLiteral("1234567890123456ｱｲｳ"));
        QCOMPARE(in.BirthPanel->text(), QStringLiteral("1234567890123456ｱｲ"));
        // A character CP932 cannot hold is refused as typed.
        in.Memo3Panel->setFocus();
        Type(in.Memo3Panel, QStringLiteral("a€b"));
        QCOMPARE(in.Memo3Panel->text(), QStringLiteral("ab"));
        // A paste takes what fits and drops characters CP932 cannot hold.
        in.Memo1Panel->setFocus();
        in.Memo1Panel->insert(QStringLiteral("a😀b€c"));
        QCOMPARE(in.Memo1Panel->text(), QStringLiteral("abc"));
        in.Memo2Panel->setFocus();
        in.Memo2Panel->insert(QString(79, u'x') + QStringLiteral("あ"));
        QCOMPARE(in.Memo2Panel->text(), QString(79, u'x'));
        // Text put in by the program is taken whole, and stays editable below its length.
        in.BirthPanel->SetBytes(Bytes(80, 'y'));
        QCOMPARE(in.BirthPanel->text().size(), 80);
        in.BirthPanel->setFocus();
        in.BirthPanel->end(false);
        QTest::keyClick(in.BirthPanel, Qt::Key_Z);
        QCOMPARE(in.BirthPanel->text().size(), 80);
        QTest::keyClick(in.BirthPanel, Qt::Key_Backspace);
        QCOMPARE(in.BirthPanel->text().size(), 79);
        in.hide();
    }

    void draggingAMemoTitleSwapsTheTwoMemos() {
        Started s;
        TInputForm& in = *s.F->InputForm;
        s.F->InputFormDataClear();
        const QString title2 = in.EditLabel2->Caption(), title5 = in.EditLabel5->Caption();
        in.Memo2Panel->setText(QStringLiteral("two"));
        in.SexPanel->setText(QStringLiteral("five"));
        in.show();
        QVERIFY(QTest::qWaitForWindowExposed(&in));
        auto drag = [&](THSLabel* from, QWidget* onto) {
            const QPoint start = from->rect().center();
            const QPoint end = from->mapFrom(&in, onto->geometry().center());
            QTest::mousePress(from, Qt::LeftButton, {}, start);
            QTest::mouseMove(from, start + QPoint(0, 8));
            QTest::mouseMove(from, end);
            QTest::mouseRelease(from, Qt::LeftButton, {}, end);
        };
        drag(in.EditLabel5, in.EditLabel2);
        QCOMPARE(in.Memo2Panel->text(), QStringLiteral("five"));
        QCOMPARE(in.SexPanel->text(), QStringLiteral("two"));
        QCOMPARE(in.EditLabel2->Caption(), title2);
        QCOMPARE(in.EditLabel5->Caption(), title5);

        // An 80-byte memo moves into the birth date whole.
        in.SexPanel->SetBytes(Bytes(80, 'm'));
        drag(in.EditLabel5, in.EditLabel7);
        QCOMPARE(in.BirthPanel->Value(), Bytes(80, 'm'));
        QCOMPARE(in.SexPanel->Value(), Bytes());

        // The handle and ID labels take no part; a label dropped on itself changes nothing.
        drag(in.EditLabel2, in.HSLabel1);
        drag(in.EditLabel2, in.EditLabel2);
        drag(in.HSLabel1, in.EditLabel2);
        QCOMPARE(in.Memo2Panel->text(), QStringLiteral("five"));
        QVERIFY(in.HandlePanel->text().isEmpty());
        // A short press is a click, no drag.
        QTest::mouseClick(in.EditLabel2, Qt::LeftButton);
        QVERIFY(!in.EditLabel2->Dragging());
        in.hide();
    }
};

QObject* NewRecordsTest() {
    return new RecordsTest;
}

#include "RecordsTest.moc"
