// The main window from the keyboard: the Tab order, the shortcuts, the keys of the ID list
// and the result list, and the context menu from the Menu key or Shift+F10.
//
// Keys the window already gives elsewhere stay as they are: Esc minimises, Enter in the
// search text searches, Up and Down move in the lists, and the hot key (Ctrl+A unless set
// otherwise) is the desktop's.
#include "forms/QuorixKeys.h"
#include "components/PnlBtn.h"
#include "forms/AccessibleNames.h"
#include "forms/Cp932Edit.h"
#include "forms/PickPause.h"
#include "forms/Quorix.h"
#include "forms/SearchPanel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>

namespace quorix {
namespace {

// Return and Enter on a result line: the line is opened as a double click opens it; with
// several lines selected after a pick, the marked ones among them are registered.
class ResultLineKeys : public QObject {
public:
    ResultLineKeys(TQuorixForm& form) : QObject(&form), FForm(form) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        if (FForm.SearchPanel->SelectedRows().size() > 1 && FForm.AllRegist->isVisible())
            FForm.AllRegistClick();
        else
            FForm.SearchGetListClick();
        return true;
    }

private:
    TQuorixForm& FForm;
};

// Delete on the ID list deletes the selected record (asking first).
class IdListKeys : public QObject {
public:
    IdListKeys(TQuorixForm& form) : QObject(&form), FForm(form) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete &&
            static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
            FForm.DataDeleteClick();
            return true;
        }
        return false;
    }

private:
    TQuorixForm& FForm;
};

} // namespace

const std::vector<WindowKey>& WindowKeys() {
    static const std::vector<WindowKey> keys = {
        {QKeySequence(Qt::Key_F1), &TQuorixForm::HelpButtonClick},
        {QKeySequence(Qt::CTRL | Qt::Key_F), &TQuorixForm::FindClick},
        {QKeySequence(Qt::CTRL | Qt::Key_S), &TQuorixForm::SaveClick},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &TQuorixForm::RenameSaveClick},
        {QKeySequence(Qt::CTRL | Qt::Key_O), &TQuorixForm::SelectFileClick},
        {QKeySequence(Qt::CTRL | Qt::Key_Q), &TQuorixForm::ExitButtonClick},
        {QKeySequence(Qt::CTRL | Qt::Key_N), &TQuorixForm::ManualRegClick},
        {QKeySequence(Qt::Key_Insert), &TQuorixForm::ManualRegClick},
        {QKeySequence(Qt::CTRL | Qt::Key_E), &TQuorixForm::EditButtonClick},
        {QKeySequence(Qt::Key_F2), &TQuorixForm::EditButtonClick},
        {QKeySequence(Qt::Key_Menu), &TQuorixForm::ContextMenuKey},
        {QKeySequence(Qt::SHIFT | Qt::Key_F10), &TQuorixForm::ContextMenuKey},
    };
    return keys;
}

void TQuorixForm::BuildKeys() {
    NameMainWindow(*this);

    // Tab follows the reading order: the tool bar, the handle row, the record display, then
    // the search panel while it is open. The ID list has the focus at start.
    QWidget* const order[] = {ExitButton,  MinimizeBtn,  FileSelect, FileSaving, NewFile,
                              NewRegist,   SearchButton, OptionSet,  HelpButton, HandleEdit,
                              HandleCombo, EditButton,   IDlist,     AllRegist,  SearchGetList,
                              SearchText,  SearchStart};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    IDlist->setFocus();

    for (const WindowKey& k : WindowKeys()) {
        auto* s = new QShortcut(k.Key, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this,
                [this, command = k.Command] { (this->*command)(); });
    }

    SearchGetList->installEventFilter(new ResultLineKeys(*this));
    IDlist->installEventFilter(new IdListKeys(*this));
    // The menu's ﾃﾞｰﾀ検索 leaves the focus in the search text when it opened the panel.
    connect(Search, &QAction::triggered, this, [this] {
        if (SearchPanel->isVisible())
            SearchText->setFocus(Qt::ShortcutFocusReason);
    });
}

void TQuorixForm::FindClick() {
    if (SearchButton->Tag() == 0)
        AllSearchClick();
    SearchText->setFocus(Qt::ShortcutFocusReason);
}

void TQuorixForm::SaveClick() {
    if (WaitsForLongWork(&TQuorixForm::SaveClick))
        return;
    {
        PickPause pause(*this);
        SaveFile();
    }
    KeepRecovery();
}

void TQuorixForm::ContextMenuKey() {
    // At the focused control: its current line where it has one, else its middle.
    QWidget* at = focusWidget() ? focusWidget() : this;
    QPoint pos = at->rect().center();
    if (auto* view = qobject_cast<QAbstractItemView*>(at)) {
        const QRect r = view->visualRect(view->currentIndex());
        if (r.isValid() && view->viewport()->rect().intersects(r))
            pos = view->viewport()->mapTo(view, r.center());
    }
    PopupMenu1->popup(at->mapToGlobal(pos));
}

} // namespace quorix
