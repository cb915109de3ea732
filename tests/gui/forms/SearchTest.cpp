// The search panel: opening and closing, the handle search, the partial-text search, the
// result list's order and drawing, the double click; the titles dialog and the copy menu.
#include "FormsTestSupport.h"
#include "components/Exlabl3D.h"
#include "components/PnlBtn.h"
#include "forms/Cp932Edit.h"
#include "forms/EditIn.h"
#include "forms/SearchPanel.h"
#include "forms/TitleEdit.h"
#include "platform/WindowPlace.h"

#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>

using namespace quorix;
using namespace quorix::test;

namespace {

TIdRecord MemoRec(const std::string& id, const std::string& handle, int memo,
                  const std::string& text) {
    TIdRecord r = Rec(id, handle);
    r.Set(MemoField(memo), EncodeCp932(text));
    return r;
}

} // namespace

class SearchTest : public QObject {
    Q_OBJECT

    using Started = StartedProgram;

    static std::vector<TIdRecord> Members() {
        return {MemoRec("AAA00001", "Zed", 1, "likes Tea"),
                MemoRec("BBB00002", "bob", 7, "tea time"),
                MemoRec("CCC00003", "_under", 3, "coffee"), MemoRec("DDD00004", "Bob", 2, "TEA"),
                MemoRec("EEE00005", "ｶﾀｶﾅ", 5, "ﾃｨｰ")};
    }

private slots:
    void panelTogglesBetweenTheTwoHeights() {
        Started s(Members());
        s.F->show();
        QVERIFY(QTest::qWaitForWindowExposed(s.F.get()));
        const int width = s.F->width();
        QCOMPARE(s.F->height() + kFrameHeight, 330);
        s.F->SearchButton->Click();
        QCOMPARE(s.F->SearchButton->Tag(), 1);
        QVERIFY(s.F->SearchPanel->isVisible());
        QCOMPARE(s.F->height() + kFrameHeight, 499);
        s.F->Search->trigger();
        QCOMPARE(s.F->SearchButton->Tag(), 0);
        QVERIFY(!s.F->SearchPanel->isVisible());
        QCOMPARE(s.F->height() + kFrameHeight, 330);
        QCOMPARE(s.F->width(), width);
    }

    void handleSearch_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found"); // the ID shown; empty: not registered
        QTest::newRow("other case finds the first in list order") << "BOB"
                                                                  << "BBB00002";
        QTest::newRow("exact") << "Zed"
                               << "AAA00001";
        QTest::newRow("trailing blank") << "Zed "
                                        << "";
        QTest::newRow("leading blank") << " Zed"
                                       << "";
        QTest::newRow("katakana") << "ｶﾀｶﾅ"
                                  << "EEE00005";
        QTest::newRow("part") << "Ze"
                              << "";
    }
    void handleSearch() {
        QFETCH(QString, typed);
        QFETCH(QString, found);
        Started s(Members());
        s.F->SetIDlistIndex(2);
        s.F->IDlistClick();
        s.P.Prompt.AnswerInput(typed);
        s.F->HandleEdit->Click();
        const PromptEvent& ask = s.P.Prompt.Events().front();
        QCOMPARE(ask.Caption, QStringLiteral("ﾊﾝﾄﾞﾙ検索"));
        QCOMPARE(ask.Text, QStringLiteral("検索するﾊﾝﾄﾞﾙを入力して下さい"));
        QCOMPARE(ask.Dialog.FileName, QStringLiteral("_under"));
        if (found.isEmpty()) {
            QCOMPARE(s.P.Prompt.BoxTexts(), QStringList{QStringLiteral("未登録のﾊﾝﾄﾞﾙです。")});
            QCOMPARE(s.P.Prompt.BeepCount(), 1);
            QCOMPARE(s.F->IDlistIndex(), 2);
            return;
        }
        QVERIFY(s.P.Prompt.BoxTexts().isEmpty());
        const int pos = s.F->IDlistIndex();
        QCOMPARE(QString::fromStdString(std::string(s.F->Store.RecordAt(pos).ID())), found);
        QCOMPARE(s.F->HandleComboIndex(), s.F->Store.IdAt(pos)->HandleIndex);
    }

    void handleSearchCancelledDoesNothing() {
        Started s(Members());
        s.P.Prompt.AnswerInput(std::nullopt);
        s.F->HandleClick();
        QCOMPARE(s.P.Prompt.Events().size(), std::size_t(1));
        QCOMPARE(s.F->IDlistIndex(), -1);
    }

    void textSearch_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("case matters") << "tea" << QStringList{"BBB00002 bob"};
        QTest::newRow("capital T") << "Tea" << QStringList{"AAA00001 Zed"};
        QTest::newRow("all seven memos")
            << "e" << QStringList{"AAA00001 Zed", "BBB00002 bob", "CCC00003 _under"};
        QTest::newRow("handle only") << "Zed" << QStringList{};
        QTest::newRow("ID only") << "AAA" << QStringList{};
        QTest::newRow("half-width katakana") << "ﾃｨ" << QStringList{"EEE00005 ｶﾀｶﾅ"};
        QTest::newRow("longer than any memo") << QString(81, u'e') << QStringList{};
    }
    void textSearch() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        Started s(Members());
        s.F->AllSearchClick();
        s.F->SearchText->setText(text);
        s.F->SearchStart->click();
        QCOMPARE(ResultLines(*s.F), lines);
        QCOMPARE(s.F->PickNo->text(), QString::number(lines.size()));
        QVERIFY(s.F->SearchText->text().isEmpty());
        QCOMPARE(s.F->SearchListTitle->Caption(), QStringLiteral("検索結果"));
        QVERIFY(!s.F->SearchPanel->MultiSelect());
        QVERIFY(s.F->PickTimer->isActive());
        if (lines.isEmpty()) {
            QCOMPARE(s.P.Prompt.BoxTexts(),
                     QStringList{QStringLiteral("一致するデータがありません。")});
            QCOMPARE(s.P.Prompt.BeepCount(), 1);
        } else {
            QVERIFY(s.P.Prompt.Events().empty());
        }
    }

    void enterSearchesAndEmptyTextIsRefused() {
        Started s(Members());
        s.F->show();
        s.F->AllSearchClick();
        QVERIFY(QTest::qWaitForWindowExposed(s.F.get()));
        s.F->SearchText->setFocus();
        QTest::keyClick(s.F->SearchText, Qt::Key_Return);
        QCOMPARE(s.P.Prompt.BoxTexts(),
                 QStringList{QStringLiteral("部分一致文字列を入力してください。")});
        QCOMPARE(s.P.Prompt.BeepCount(), 1);
        s.P.Prompt.Clear();
        QTest::keyClicks(s.F->SearchText, QStringLiteral("coffee"));
        QTest::keyClick(s.F->SearchText, Qt::Key_Enter);
        QCOMPARE(ResultLines(*s.F), QStringList{"CCC00003 _under"});
        QVERIFY(s.F->SearchText->text().isEmpty());
        QCOMPARE(s.F->PickNo->text(), QStringLiteral("1"));
        QVERIFY(s.P.Prompt.Events().empty()); // no beep for the Enter
        // Blanks are a search text.
        s.F->SearchText->setText(QStringLiteral(" "));
        s.F->SearchStartClick();
        QCOMPARE(ResultLines(*s.F), (QStringList{"AAA00001 Zed", "BBB00002 bob"}));
    }

    void resultsOrderByFoldedBytesAndKeepEqualLines() {
        std::vector<TIdRecord> recs = Members();
        recs.push_back(MemoRec("AAA00001", "Zed", 4, "tea"));
        recs.push_back(MemoRec("aab00001", "x", 4, "tea"));
        Started s(recs);
        s.F->SearchText->setText(QStringLiteral("tea"));
        s.F->SearchStartClick();
        // "_" sorts before letters; equal lines of two records are both kept.
        QCOMPARE(ResultLines(*s.F), (QStringList{"AAA00001 Zed", "aab00001 x", "BBB00002 bob"}));
        s.F->SearchText->setText(QStringLiteral("e"));
        s.F->SearchStartClick();
        QCOMPARE(ResultLines(*s.F), (QStringList{"AAA00001 Zed", "AAA00001 Zed", "aab00001 x",
                                                 "BBB00002 bob", "CCC00003 _under"}));
        QCOMPARE(s.F->SearchGetList->model()->rowCount(), 5);
    }

    void doubleClickShowsAKnownIdOrOffersToRegister() {
        Started s(Members());
        s.F->AllSearchClick();
        s.F->SearchText->setText(QStringLiteral("e"));
        s.F->SearchStartClick();
        // Nothing selected: nothing happens.
        s.F->SearchGetListClick();
        QVERIFY(s.P.Prompt.Events().empty());
        s.F->SearchPanel->SelectRow(1);
        s.F->SearchGetListClick();
        QCOMPARE(s.F->IDlistIndex(), 1);
        QCOMPARE(s.F->MemoCell(1, 6), std::string("tea time"));

        // The record deleted after the search: offered for registration with its handle.
        s.P.Prompt.AnswerBox(BoxAnswer::Ok);
        s.F->DataDeleteClick();
        s.P.Prompt.Clear();
        s.P.Prompt.AnswerBox(BoxAnswer::Ok);
        QString proposed;
        s.P.Prompt.AnswerModal(
            true, [&](QDialog& d) { proposed = static_cast<TInputForm&>(d).HandlePanel->text(); });
        s.F->SearchPanel->SelectRow(1);
        s.F->SearchGetListClick();
        QCOMPARE(s.P.Prompt.BoxTexts(), QStringList{QStringLiteral("新規IDです。登録しますか？")});
        QCOMPARE(s.P.Prompt.BeepCount(), 1);
        QCOMPARE(proposed, QStringLiteral("bob"));
        QCOMPARE(s.F->Store.FindID("BBB00002"), s.F->IDlistIndex());
        QCOMPARE(ResultLines(*s.F).size(), 3); // the line stays
    }

    void registeringFromAMarkedLineClearsItsMark() {
        Started s(Members());
        Bytes proposed = EncodeCp932("NEW00001 ") + Bytes("\x87\x90hi", 4);
        s.F->Results.Add(proposed, true);
        s.F->Results.Add("AAA00001 Zed", false);
        // Cancelling keeps the mark.
        s.F->SearchPanel->SelectRow(s.F->Results.Find(proposed));
        s.P.Prompt.AnswerBox(BoxAnswer::Ok);
        s.P.Prompt.AnswerModal(false);
        s.F->SearchGetListClick();
        QVERIFY(s.F->Results.At(s.F->Results.Find(proposed)).NewMark);
        s.P.Prompt.AnswerBox(BoxAnswer::Cancel);
        s.F->SearchGetListClick();
        QVERIFY(s.F->Results.At(s.F->Results.Find(proposed)).NewMark);
        QCOMPARE(s.F->Store.Count(), 5);
        // Confirming registers with the line's handle bytes and clears the mark.
        s.P.Prompt.AnswerBox(BoxAnswer::Ok);
        s.P.Prompt.AnswerModal(true);
        s.F->SearchGetListClick();
        QVERIFY(!s.F->Results.At(s.F->Results.Find(proposed)).NewMark);
        const int pos = s.F->Store.FindID("NEW00001");
        QVERIFY(pos >= 0);
        QCOMPARE(std::string(s.F->Store.RecordAt(pos).Handle()), std::string("\x87\x90hi", 4));
        QCOMPARE(s.F->Results.Count(), 2);
    }

    void resultLinesAreDrawnWithTheMark() {
        Started s(Members());
        s.F->Results.Add("NEW00001 new", true);
        s.F->Results.Add("AAA00001 Zed", false);
        QImage img(120, 16, QImage::Format_RGB32);
        for (bool selected : {false, true}) {
            img.fill(Qt::magenta);
            {
                QPainter p(&img);
                s.F->SearchGetListDrawItem(p, 1, QRect(0, 0, 120, 16), selected);
            }
            const QColor ground = s.F->SearchGetList->palette().color(
                QPalette::Active, selected ? QPalette::Highlight : QPalette::Base);
            // The mark's white corner takes the row's ground; no mark left of the text.
            QCOMPARE(img.pixelColor(2, 0), ground);
            QCOMPARE(img.pixelColor(0, 8), ground);
            bool marked = false;
            for (int x = 2; x < 18; ++x)
                for (int y = 0; y < 16; ++y)
                    marked = marked || (img.pixelColor(x, y) != ground);
            QVERIFY(marked);
            img.fill(Qt::magenta);
            {
                QPainter p(&img);
                s.F->SearchGetListDrawItem(p, 0, QRect(0, 0, 120, 16), selected);
            }
            for (int x = 0; x < 22; ++x)
                for (int y = 0; y < 16; ++y)
                    QCOMPARE(img.pixelColor(x, y), ground);
        }
        QCOMPARE(s.F->SearchGetList->font().pixelSize(), 15);
        QVERIFY(s.F->SearchGetList->font().bold());
    }

    void titlesDialogRenamesGridAndMenu() {
        Started s(Members());
        QString tab;
        s.P.Prompt.AnswerModal(true, [&](QDialog& d) {
            auto& t = static_cast<TTitleEditForm&>(d);
            QCOMPARE(t.Edit1->text(), QString::fromUtf8(DecodeCp932(s.F->MemoCell(0, 0))));
            t.Edit1->selectAll();
            t.Edit1->insert(QStringLiteral("趣味趣味趣味"));
            t.Edit3->clear();
        });
        s.F->TitleEdit->trigger();
        QCOMPARE(s.P.Prompt.Events().front().Caption, QStringLiteral("項目名編集"));
        QCOMPARE(s.P.Prompt.BeepCount(), 1); // the third 趣味 did not fit
        QCOMPARE(s.F->MemoCell(0, 0), EncodeCp932("趣味趣味"));
        QCOMPARE(s.F->MemoCell(0, 2), std::string());
        QCOMPARE(s.F->No[0]->text(), QStringLiteral("趣味趣味"));
        QCOMPARE(s.F->No[2]->text(), QString());
        QVERIFY(!s.F->DataEdited);
        QVERIFY(s.F->PickTimer->isActive());
        // Cancel keeps the titles; a long title from the settings stays whole.
        s.P.Prompt.AnswerModal(false, [](QDialog& d) {
            static_cast<TTitleEditForm&>(d).Edit2->setText(QStringLiteral("gone"));
        });
        s.F->TitleEditClick();
        QCOMPARE(s.F->No[1]->text(), QString::fromUtf8(DecodeCp932(s.F->MemoCell(0, 1))));
        QVERIFY(s.F->No[1]->text() != QStringLiteral("gone"));
    }

    void titlesDialogTabOrderAndArrows() {
        Started s(Members());
        TTitleEditForm& t = *s.F->TitleEditForm;
        QCOMPARE(t.Button2->text(), QStringLiteral("Cansel"));
        t.show();
        QVERIFY(QTest::qWaitForWindowActive(&t));
        t.Edit4->setFocus();
        QTest::keyClick(t.Edit4, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), t.Button1);
        QTest::keyClick(t.Button1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), t.Button2);
        QTest::keyClick(t.Button2, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), t.Edit5);
        QTest::keyClick(t.Edit5, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), t.Button2);
        t.hide();
    }

    void copyItems() {
        TIdRecord r = Rec("AAA00001", "");
        for (int m = 1; m <= 7; ++m)
            r.Set(MemoField(m), Bytes(80, static_cast<char>('0' + m)));
        r.Set(Field::Memo1, Bytes("\x82\xA0", 2));
        Started s({r});
        // Nothing selected: nothing copied.
        s.F->SetIDlistIndex(-1);
        const int sets = s.P.Clipboard.SetCount(); // start-up empties the clipboard
        s.F->ID->trigger();
        QCOMPARE(s.P.Clipboard.SetCount(), sets);
        s.F->SetIDlistIndex(0);
        s.F->IDHdl->trigger();
        QCOMPARE(s.P.Clipboard.Text(), QStringLiteral("AAA00001 "));
        s.F->No[0]->trigger();
        QCOMPARE(s.P.Clipboard.Text(), QStringLiteral("あ"));
        s.F->All->trigger();
        const QString all = s.P.Clipboard.Text();
        // Cut to 255 bytes with CR LF line ends, then put on the clipboard with LF.
        QVERIFY(all.startsWith(QStringLiteral("AAA00001\n\nあ\n")));
        QCOMPARE(EncodeCp932(all.toStdString()).size(), std::size_t(255 - 5));
        QVERIFY(
            all.endsWith(QStringLiteral("\n") + QString(75, u'4'))); // 16 + 82 + 82 before Memo4
        QVERIFY(!all.contains(u'\r'));
        QVERIFY(s.F->PickTimer->isActive());
    }
};

QObject* NewSearchTest() {
    return new SearchTest;
}

#include "SearchTest.moc"
