#pragma once
// The search panel below the record display: the result list of the last search or pick,
// the search text with its button and the hit count. The result list is a view over the
// form's one core ResultList (its order is the core's: whole lines with case folded).
#include "core/pick/ResultList.h"

#include <QAbstractListModel>
#include <QFrame>
#include <QLabel>

#include <functional>
#include <vector>

class QListView;
class QPainter;
class QPushButton;

namespace quorix {

class TCp932Edit;
class TExLabel;
class TPanelButton;

// Rows of a ResultList, decoded only when painted; follows the list's changes.
class ResultListModel : public QAbstractListModel, public ResultListObserver {
    Q_OBJECT
public:
    ResultListModel(ResultList& list, QObject* parent = nullptr);
    ~ResultListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    const ResultList& List() const { return FList; }

    void BeforeInsert(int pos) override;
    void AfterInsert() override;
    void BeforeReset() override;
    void AfterReset() override;
    void MarkChanged(int pos) override;

private:
    ResultList& FList;
};

// The hit count: right-aligned, it keeps its right edge and widens to the left as the number
// grows (never narrower than designed), so that every digit of any count shows.
class TCountLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    // Sets the text and fits the width to it.
    void setText(const QString& text);
};

class TSearchPanel : public QFrame {
    Q_OBJECT
public:
    // Draws row `row` into `rect` (selected: highlighted).
    using DrawItem = std::function<void(QPainter&, int row, const QRect& rect, bool selected)>;

    TSearchPanel(ResultList& results, QWidget* parent = nullptr);

    // Single selection (search results, one pick) or extended multiple selection (Shift and
    // Ctrl with clicks or keys; several pick results).
    void SetMultiSelect(bool on);
    bool MultiSelect() const;
    // The selected line (the current one when it is selected), or -1.
    int SelectedRow() const;
    // The selected lines, first to last.
    std::vector<int> SelectedRows() const;
    // Selects line `row` alone and makes it current (-1: none).
    void SelectRow(int row);
    ResultListModel* Model() const { return FModel; }

    void SetDrawItem(DrawItem f) { FDrawItem = std::move(f); }
    // A double click on a line.
    void SetOnDoubleClick(std::function<void()> f) { FOnDoubleClick = std::move(f); }
    // A key typed in SearchText; returns true when the key was taken (not inserted).
    void SetOnSearchKey(std::function<bool(int key)> f) { FOnSearchKey = std::move(f); }

    QFrame* Bevel3 = nullptr;
    QFrame* Bevel4 = nullptr;
    TExLabel* SearchListTitle = nullptr;
    TExLabel* ExLabel3 = nullptr;
    TPanelButton* AllRegist = nullptr;
    QListView* SearchGetList = nullptr;
    TCp932Edit* SearchText = nullptr;
    QLabel* GetNoTitle = nullptr;
    TCountLabel* PickNo = nullptr;
    QLabel* Ken = nullptr;
    QPushButton* SearchStart = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class ResultLineDelegate;
    ResultListModel* FModel = nullptr;
    DrawItem FDrawItem;
    std::function<void()> FOnDoubleClick;
    std::function<bool(int)> FOnSearchKey;
};

} // namespace quorix
