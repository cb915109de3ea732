#include "forms/SearchPanel.h"

#include "components/Exlabl3D.h"
#include "components/PnlBtn.h"
#include "core/text/Cp932Codec.h"
#include "forms/ControlFactory.h"
#include "forms/Cp932Edit.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>

#include <algorithm>

namespace quorix {

constexpr int kResultRowHeight = 16;
// The result list shows this many whole rows.
constexpr int kResultRows = 6;
// The count's designed width; a longer number widens it to the left.
constexpr int kCountWidth = 32;

void TCountLabel::setText(const QString& text) {
    QLabel::setText(text);
    const int right = geometry().right();
    const int need = fontMetrics().horizontalAdvance(text) + 2 * margin() + 2;
    const int w = std::max(kCountWidth, need);
    if (w != width())
        setGeometry(right - w + 1, y(), w, height());
}

ResultListModel::ResultListModel(ResultList& list, QObject* parent)
    : QAbstractListModel(parent), FList(list) {
    FList.SetObserver(this);
}

ResultListModel::~ResultListModel() {
    FList.SetObserver(nullptr);
}

int ResultListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : FList.Count();
}

QVariant ResultListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= FList.Count())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return QString::fromUtf8(DecodeCp932(FList.At(index.row()).Text));
    if (role == Qt::AccessibleDescriptionRole) // what the new-ID mark shows
        return FList.At(index.row()).NewMark ? QStringLiteral("新規ID")
                                             : QStringLiteral("登録済ID");
    if (role == Qt::SizeHintRole)
        return QSize(0, kResultRowHeight);
    return {};
}

void ResultListModel::BeforeInsert(int pos) {
    beginInsertRows({}, pos, pos);
}
void ResultListModel::AfterInsert() {
    endInsertRows();
}
void ResultListModel::BeforeReset() {
    beginResetModel();
}
void ResultListModel::AfterReset() {
    endResetModel();
}
void ResultListModel::MarkChanged(int pos) {
    const QModelIndex i = index(pos, 0);
    emit dataChanged(i, i);
}

// Hands the painting of each row to the panel's DrawItem.
class ResultLineDelegate : public QStyledItemDelegate {
public:
    ResultLineDelegate(TSearchPanel& panel) : QStyledItemDelegate(&panel), FPanel(panel) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (!FPanel.FDrawItem) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        painter->save();
        FPanel.FDrawItem(*painter, index.row(), option.rect,
                         option.state.testFlag(QStyle::State_Selected));
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return QSize(option.rect.width(), kResultRowHeight);
    }

private:
    TSearchPanel& FPanel;
};

namespace {

QFrame* Frame(QWidget* parent, const char* name, const QRect& geometry) {
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameStyle(QFrame::Box | QFrame::Sunken);
    f->setGeometry(geometry);
    return f;
}

QLabel* Label(QWidget* parent, const char* name, const QString& caption, const QRect& geometry) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(FormFont(QStringLiteral("ＭＳ Ｐゴシック"), 16, true));
    l->setGeometry(geometry);
    return l;
}

} // namespace

TSearchPanel::TSearchPanel(ResultList& results, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("SearchPanel"));
    setFrameStyle(QFrame::NoFrame);
    Bevel3 = Frame(this, "Bevel3", QRect(0, 4, 253, 153));
    Bevel4 = Frame(this, "Bevel4", QRect(256, 4, 125, 153));
    SearchListTitle =
        MakeExLabel(this, "SearchListTitle", QStringLiteral("検索結果"), QRect(77, 11, 84, 22));
    ExLabel3 = MakeExLabel(this, "ExLabel3", QStringLiteral("検索文字"), QRect(273, 11, 84, 22));
    AllRegist = MakePanelButton(this, "AllRegist", {}, QStringLiteral("選択されているIDの一括登録"),
                                QRect(224, 11, 25, 25), Glyph::BulkRegister, {});
    AllRegist->hide();

    FModel = new ResultListModel(results, this);
    SearchGetList = new QListView(this);
    SearchGetList->setObjectName(QStringLiteral("SearchGetList"));
    SearchGetList->setFont(FormFont(QStringLiteral("ＭＳ ゴシック"), 15, true));
    SearchGetList->setUniformItemSizes(true);
    SearchGetList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SearchGetList->setSelectionMode(QAbstractItemView::SingleSelection);
    SearchGetList->setItemDelegate(new ResultLineDelegate(*this));
    SearchGetList->setModel(FModel);
    SearchGetList->setGeometry(4, 44, 245,
                               kResultRows * kResultRowHeight + 2 * SearchGetList->frameWidth());
    connect(SearchGetList, &QAbstractItemView::doubleClicked, this, [this] {
        if (FOnDoubleClick)
            FOnDoubleClick();
    });

    SearchText = new TCp932Edit(0, this);
    SearchText->setObjectName(QStringLiteral("SearchText"));
    SearchText->setFont(FormFont(QStringLiteral("ＭＳ Ｐゴシック"), 19, true));
    SearchText->setGeometry(264, 44, 109, 27);
    SearchText->installEventFilter(this);
    GetNoTitle = Label(this, "GetNoTitle", QStringLiteral("該当件数"), QRect(268, 80, 70, 18));
    PickNo = new TCountLabel(QStringLiteral("0"), this);
    PickNo->setObjectName(QStringLiteral("PickNo"));
    PickNo->setFont(FormFont(QStringLiteral("ＭＳ Ｐゴシック"), 16, true));
    PickNo->setGeometry(304, 100, kCountWidth, 18);
    PickNo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Ken = Label(this, "Ken", QStringLiteral("件"), QRect(340, 100, 18, 18));
    SearchStart = new QPushButton(QStringLiteral("検索開始"), this);
    SearchStart->setObjectName(QStringLiteral("SearchStart"));
    SearchStart->setFont(FormFont(QStringLiteral("ＭＳ Ｐゴシック"), 15, true));
    QPalette pal = SearchStart->palette();
    pal.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    SearchStart->setPalette(pal);
    SearchStart->setGeometry(280, 124, 77, 21);
    SearchStart->setAutoDefault(false);
}

void TSearchPanel::SetMultiSelect(bool on) {
    SearchGetList->setSelectionMode(on ? QAbstractItemView::ExtendedSelection
                                       : QAbstractItemView::SingleSelection);
    if (!on) {
        // Keep at most the current line selected.
        const int row = SelectedRow();
        SelectRow(row);
    }
}

bool TSearchPanel::MultiSelect() const {
    return SearchGetList->selectionMode() == QAbstractItemView::ExtendedSelection;
}

int TSearchPanel::SelectedRow() const {
    const QItemSelectionModel* sel = SearchGetList->selectionModel();
    const QModelIndex cur = SearchGetList->currentIndex();
    if (cur.isValid() && sel->isSelected(cur))
        return cur.row();
    const QModelIndexList rows = sel->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

std::vector<int> TSearchPanel::SelectedRows() const {
    std::vector<int> out;
    for (const QModelIndex& i : SearchGetList->selectionModel()->selectedIndexes())
        out.push_back(i.row());
    std::sort(out.begin(), out.end());
    return out;
}

void TSearchPanel::SelectRow(int row) {
    QItemSelectionModel* sel = SearchGetList->selectionModel();
    const QModelIndex idx = FModel->index(row, 0);
    if (row < 0 || !idx.isValid()) {
        sel->clearSelection();
        return;
    }
    sel->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
    SearchGetList->scrollTo(idx);
}

bool TSearchPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == SearchText && event->type() == QEvent::KeyPress && FOnSearchKey) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (FOnSearchKey(key->key()))
            return true;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace quorix
