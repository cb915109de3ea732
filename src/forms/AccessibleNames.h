#pragma once
// What each control is called for assistive technology (a screen reader reads these names;
// the texts on screen stay as they are), and the focus entering a group of radio buttons at
// its checked one.
class QButtonGroup;

namespace quorix {

class TInputForm;
class TOptionForm;
class TQuorixForm;
class TTitleEditForm;

// The main window's lists, grid, handle list and search field, named after their captions.
void NameMainWindow(TQuorixForm& form);
// The result list is named after its caption ("検索結果" or "取込結果"); called whenever the
// caption changes.
void NameResultList(TQuorixForm& form);
// The entry dialog's edits, named after their labels (the memo titles as prepared now).
void NameInputFields(TInputForm& dialog);
void NameTitleFields(TTitleEditForm& dialog);
void NameOptionFields(TOptionForm& dialog);
// Tab and Shift+Tab enter the group at its checked button (the arrows move within it); with
// none checked, at its first.
void TabToCheckedButton(QButtonGroup& group);

} // namespace quorix
