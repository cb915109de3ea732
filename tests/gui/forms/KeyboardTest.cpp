// The main window and its dialogs from the keyboard and for assistive technology: every
// control a user can work has a name, every panel button is reached by Tab, the result lines
// say whether their ID is new, and the shortcuts run their commands.
#include "FormsTestSupport.h"

#include "components/PnlBtn.h"
#include "forms/Cp932Edit.h"
#include "forms/EditIn.h"
#include "forms/Option.h"
#include "forms/QuorixKeys.h"
#include "forms/SearchPanel.h"
#include "forms/TitleEdit.h"

#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTest>

#include <algorithm>

using namespace quorix;
using namespace quorix::test;

namespace {

bool Interactive(QAccessibleInterface* a) {
    switch (a->role()) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::List:
    case QAccessible::ListItem:
    case QAccessible::Table:
    case QAccessible::Cell:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
        return true;
    default:
        return a->state().focusable;
    }
}

// "objectName (role)" of each interactive object under `root` that has no name.
void CollectUnnamed(QAccessibleInterface* a, QStringList& out, int depth = 0) {
    if (!a || depth > 12)
        return;
    if (Interactive(a) && a->text(QAccessible::Name).trimmed().isEmpty()) {
        QObject* o = a->object();
        out << QStringLiteral("%1 (role %2)")
                   .arg(o ? o->objectName() : QStringLiteral("?"))
                   .arg(static_cast<int>(a->role()));
    }
    for (int i = 0; i < a->childCount(); ++i)
        CollectUnnamed(a->child(i), out, depth + 1);
}

QStringList Unnamed(QWidget* window) {
    QStringList out;
    CollectUnnamed(QAccessible::queryAccessibleInterface(window), out);
    return out;
}

// The controls Tab reaches in `window`, in their order, starting after the window itself.
QList<QWidget*> TabStops(QWidget* window) {
    QList<QWidget*> out;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisibleTo(window) &&
            w->isEnabled() && !w->focusProxy())
            out << w;
    return out;
}

QStringList Names(const QList<QWidget*>& widgets) {
    QStringList out;
    for (QWidget* w : widgets)
        out << w->objectName();
    return out;
}

// A program on two records with its window shown and active, the result panel open and
// holding the pick of one known and one new ID.
struct Shown : StartedProgram {
    Shown() : StartedProgram({Rec("ABC12345", "Taro", "m1"), Rec("DEF67890", "Hanako", "m2")}) {
        F->PickTimerTimer();
        P.Clipboard.Copy(QStringLiteral("DEF67890 Hanako XYZ00001 Jiro"));
        F->PickTimerTimer();
        P.Prompt.Clear();
        F->show();
        F->activateWindow();
    }
    bool Active() { return QTest::qWaitForWindowActive(F.get()); }
};

bool Asked(const ScriptedPrompt& p, PromptEvent::Type type, const QString& text) {
    for (const PromptEvent& e : p.Events())
        if (e.What == type && (e.Text == text || e.Caption == text || e.Name == text))
            return true;
    return false;
}

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void mainWindowControlsAreNamed() {
        Shown s;
        QVERIFY(!s.F->SearchPanel->isHidden());
        const QStringList unnamed = Unnamed(s.F.get());
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u", ")));
        QCOMPARE(s.F->HandleCombo->accessibleName(), QStringLiteral("ハンドル"));
        // Read by its current entry, the handle list is labelled by its caption.
        const auto labels =
            QAccessible::queryAccessibleInterface(s.F->HandleCombo)->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first().first->text(QAccessible::Name), QStringLiteral("ハンドル"));
        QCOMPARE(s.F->SearchGetList->accessibleName(), QStringLiteral("取込結果"));
    }

    void memoCellsAreReadAsTheirTitles() {
        Shown s;
        s.F->SetIDlistIndex(0);
        s.F->IDlistClick();
        QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(s.F->Memo);
        QVERIFY(grid && grid->tableInterface());
        QAccessibleInterface* cell = grid->tableInterface()->cellAt(0, 1);
        QVERIFY(cell);
        QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("Memo1"));
        QCOMPARE(cell->text(QAccessible::Description), QStringLiteral("m1"));
        QAccessibleInterface* stamp = grid->tableInterface()->cellAt(7, 1);
        QCOMPARE(stamp->text(QAccessible::Name), QStringLiteral("初回登録"));
    }

    void resultLinesSayNewOrKnown() {
        Shown s;
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(s.F->SearchGetList);
        QVERIFY(list);
        QStringList read;
        for (int i = 0; i < list->childCount(); ++i) {
            QAccessibleInterface* item = list->child(i);
            if (item->role() == QAccessible::ListItem)
                read << item->text(QAccessible::Name) + u'|' + item->text(QAccessible::Description);
        }
        QCOMPARE(read, (QStringList{QStringLiteral("DEF67890 Hanako|登録済ID"),
                                    QStringLiteral("XYZ00001 Jiro|新規ID")}));
    }

    // Tab goes through the tool bar, the handle row, the record display and the open result
    // panel in reading order, every panel button included; Shift+Tab goes back the same way.
    void tabReachesEveryControlInReadingOrder() {
        Shown s;
        const QStringList expected = {"ExitButton", "MinimizeBtn", "FileSelect",    "FileSaving",
                                      "NewFile",    "NewRegist",   "SearchButton",  "OptionSet",
                                      "HelpButton", "HandleEdit",  "HandleCombo",   "EditButton",
                                      "IDlist",     "AllRegist",   "SearchGetList", "SearchText",
                                      "SearchStart"};
        QStringList stops = Names(TabStops(s.F.get()));
        const int start = stops.indexOf(QStringLiteral("ExitButton"));
        QVERIFY(start >= 0);
        stops = stops.mid(start) + stops.mid(0, start);
        QCOMPARE(stops, expected);
        for (TPanelButton* b : s.F->findChildren<TPanelButton*>())
            QVERIFY2(b->focusPolicy() & Qt::TabFocus, qPrintable(b->objectName()));

        QVERIFY(s.Active());
        QCOMPARE(QApplication::focusWidget(), s.F->IDlist);
        QTest::keyClick(s.F->IDlist, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), s.F->AllRegist);
        QTest::keyClick(s.F->AllRegist, Qt::Key_Backtab);
        QTest::keyClick(s.F->IDlist, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), s.F->EditButton);
    }

    void dialogControlsAreNamed() {
        Shown s;
        s.F->InputFormDataClear();
        s.F->InputForm->show();
        QStringList unnamed = Unnamed(s.F->InputForm);
        QCOMPARE(s.F->InputForm->SexPanel->accessibleName(), QStringLiteral("性別"));
        s.F->InputForm->hide();
        s.F->TitleEditForm->show();
        unnamed += Unnamed(s.F->TitleEditForm);
        s.F->TitleEditForm->hide();
        TOptionForm option(s.F.get());
        option.FormCreate(*s.F);
        option.show();
        unnamed += Unnamed(&option);
        s.F->HelpButtonClick();
        auto* help = s.F->findChild<QWidget*>(QStringLiteral("HelpWindow"));
        QVERIFY(help && help->isVisible());
        unnamed += Unnamed(help);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u", ")));
    }

    // Tab enters the start options at the ticked one, whichever it is.
    void radioGroupIsEnteredAtTheCheckedButton() {
        Shown s;
        TOptionForm option(s.F.get());
        for (int checked : {0, 2, 1}) {
            option.SetGroupIndex(checked);
            QStringList radios;
            for (QWidget* w : TabStops(&option))
                if (qobject_cast<QRadioButton*>(w))
                    radios << w->objectName();
            QCOMPARE(radios, QStringList{QStringLiteral("OptionItem%1").arg(checked)});
        }
        // The rest in reading order: the hot key, the start at login, the buttons.
        QStringList stops = Names(TabStops(&option));
        stops.removeFirst();
        QCOMPARE(stops, (QStringList{"HotKeySetCombo", "HotKeyEdit", "LoginStartCheck", "OptionOK",
                                     "OptionCancel"}));
    }

    void shortcutsRunTheirCommands_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<QString>("expect");
        const struct {
            const char* focus;
            QKeySequence key;
            const char* expect;
        } rows[] = {
            {"IDlist", QKeySequence(Qt::Key_F1), "help"},
            {"HandleCombo", QKeySequence(Qt::CTRL | Qt::Key_F), "search text"},
            {"IDlist", QKeySequence(Qt::CTRL | Qt::Key_S),
             "box:ﾃﾞｰﾀが編集されています。　書き換えますか？"},
            {"SearchGetList", QKeySequence(Qt::CTRL | Qt::Key_Q),
             "box:ﾃﾞｰﾀが編集されています。　書き換えますか？"},
            {"IDlist", QKeySequence(Qt::CTRL | Qt::Key_N), "input:ﾏﾆｭｱﾙ登録"},
            {"HandleCombo", QKeySequence(Qt::Key_Insert), "input:ﾏﾆｭｱﾙ登録"},
            {"IDlist", QKeySequence(Qt::CTRL | Qt::Key_E), "modal:InputForm"},
            {"HandleCombo", QKeySequence(Qt::Key_F2), "modal:InputForm"},
            {"IDlist", QKeySequence(Qt::CTRL | Qt::Key_O),
             "box:ﾃﾞｰﾀが編集されています。　書き換えますか？"},
            {"IDlist", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), "save dialog"},
            {"IDlist", QKeySequence(Qt::Key_Delete), "box:ID[ ABC12345 ]のﾃﾞｰﾀを削除しますか？"},
            {"HandleCombo", QKeySequence(Qt::Key_Menu), "menu"},
            {"SearchText", QKeySequence(Qt::SHIFT | Qt::Key_F10), "menu"},
            {"SearchGetList", QKeySequence(Qt::Key_Return), "box:新規IDです。登録しますか？"},
        };
        for (const auto& r : rows)
            QTest::addRow("%s %s", r.focus, qPrintable(r.key.toString()))
                << QString::fromLatin1(r.focus) << r.key << QString::fromUtf8(r.expect);
    }

    void shortcutsRunTheirCommands() {
        QFETCH(QString, focus);
        QFETCH(QKeySequence, key);
        QFETCH(QString, expect);
        Shown s;
        s.F->DataEdited = true; // so that saving and closing ask
        s.F->SetIDlistIndex(0);
        s.F->IDlistClick();
        s.F->SearchPanel->SelectRow(1); // the new ID's line
        QVERIFY(s.Active());
        auto* target = s.F->findChild<QWidget*>(focus);
        QVERIFY(target);
        target->setFocus();
        QTest::keySequence(target, key);
        const ScriptedPrompt& p = s.P.Prompt;
        if (expect == u"help") {
            auto* help = s.F->findChild<QWidget*>(QStringLiteral("HelpWindow"));
            QVERIFY(help && help->isVisible());
            QTRY_COMPARE(QApplication::activeWindow(), help);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY(!help->isVisible());
            QTRY_COMPARE(QApplication::activeWindow(), s.F.get());
        } else if (expect == u"search text") {
            QVERIFY(s.F->SearchPanel->isVisible());
            QCOMPARE(QApplication::focusWidget(), s.F->SearchText);
        } else if (expect == u"menu") {
            QVERIFY(s.F->PopupMenu1->isVisible());
            s.F->PopupMenu1->hide();
        } else if (expect == u"save dialog") {
            QVERIFY(std::any_of(p.Events().begin(), p.Events().end(), [](const PromptEvent& e) {
                return e.What == PromptEvent::Type::SaveDialog;
            }));
        } else {
            const QString kind = expect.section(u':', 0, 0);
            const QString text = expect.section(u':', 1);
            const PromptEvent::Type type = kind == u"box"     ? PromptEvent::Type::Box
                                           : kind == u"input" ? PromptEvent::Type::Input
                                                              : PromptEvent::Type::Modal;
            QVERIFY2(Asked(p, type, text), qPrintable(p.BoxTexts().join(u" / ")));
        }
    }

    // No shortcut takes a key the window gives to something else: Esc minimises, Enter
    // searches or confirms, the arrows move, and the default hot key is the desktop's.
    void shortcutsLeaveTheWindowsOwnKeysAlone() {
        const QList<QKeySequence> taken = {
            QKeySequence(Qt::Key_Escape), QKeySequence(Qt::Key_Return),
            QKeySequence(Qt::Key_Enter),  QKeySequence(Qt::Key_Up),
            QKeySequence(Qt::Key_Down),   QKeySequence(Qt::CTRL | Qt::Key_A)};
        for (const WindowKey& k : WindowKeys())
            QVERIFY2(!taken.contains(k.Key), qPrintable(k.Key.toString()));
    }

    // The menu's ﾃﾞｰﾀ検索 opens the panel with the focus in the search text; closing it again
    // leaves the focus in the window.
    void menuSearchPutsTheFocusInTheSearchText() {
        StartedProgram s({Rec("ABC12345", "Taro")});
        s.F->show();
        s.F->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s.F.get()));
        s.F->Search->trigger();
        QVERIFY(s.F->SearchPanel->isVisible());
        QCOMPARE(QApplication::focusWidget(), s.F->SearchText);
        s.F->Search->trigger();
        QVERIFY(!s.F->SearchPanel->isVisible());
        QVERIFY(QApplication::focusWidget() && QApplication::focusWidget()->isVisible());
    }

    void returnOnAKnownLineShowsItsRecord() {
        Shown s;
        s.F->SetIDlistIndex(0);
        s.F->IDlistClick();
        s.F->SearchPanel->SelectRow(0); // DEF67890 Hanako
        QTest::keyClick(s.F->SearchGetList, Qt::Key_Return);
        QCOMPARE(s.F->IDlistIndex(), 1);
        QVERIFY(s.P.Prompt.Events().empty());
    }
};

QObject* NewKeyboardTest() {
    return new KeyboardTest;
}

#include "KeyboardTest.moc"
