#include "forms/HistoryList.h"

#include "core/store/PathParts.h"
#include "core/text/Cp932Codec.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quorix {
namespace {

QString Text(BytesView bytes) {
    return QString::fromUtf8(DecodeCp932(bytes));
}

Field ColumnField(int col) {
    if (col == THistoryList::ColHandle)
        return Field::Handle;
    if (col == THistoryList::ColFirstRegist)
        return Field::FirstRegist;
    if (col == THistoryList::ColLastPick)
        return Field::LastPick;
    return MemoField(col - THistoryList::ColMemo1 + 1);
}

// A column whose value can be put back: the handle and the memos.
bool Restorable(int col) {
    return col >= THistoryList::ColHandle && col < THistoryList::ColFirstRegist;
}

} // namespace

THistoryList::THistoryList(const TIdRecord& record, const std::array<QString, 7>& titles,
                           std::vector<HistoryVersion> versions, RestoreFn restore, QWidget* parent)
    : TFormDialog(parent, QStringLiteral("HistoryList"), QStringLiteral("ﾃﾞｰﾀ履歴")),
      FRecord(record), FVersions(std::move(versions)), FRestore(std::move(restore)) {
    Caption = new QLabel(QStringLiteral("ID[ ") + Text(record.ID()) +
                             QStringLiteral(" ]の保存された版ごとの内容:"),
                         this);
    Caption->setObjectName(QStringLiteral("Caption"));
    Caption->setAccessibleName(Caption->text());

    List = new QTableWidget(0, kColumns, this);
    List->setObjectName(QStringLiteral("List"));
    List->setAccessibleName(QStringLiteral("版ごとの内容"));
    QStringList headers{QStringLiteral("時刻"), QStringLiteral("書き手"), QStringLiteral("版"),
                        QStringLiteral("ﾊﾝﾄﾞﾙ")};
    for (const QString& t : titles)
        headers << t;
    headers << QStringLiteral("初回登録") << QStringLiteral("最終Pick");
    List->setHorizontalHeaderLabels(headers);
    List->setSelectionBehavior(QAbstractItemView::SelectItems);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->verticalHeader()->hide();
    for (std::size_t v = 0; v < FVersions.size(); ++v) {
        const int n = static_cast<int>(FVersions[v].Records.size());
        if (n == 0)
            FLines.push_back({v, -1});
        for (int r = 0; r < n; ++r)
            FLines.push_back({v, r});
    }
    List->setRowCount(static_cast<int>(FLines.size()));
    for (int row = 0; row < List->rowCount(); ++row) {
        const Line& l = FLines[static_cast<std::size_t>(row)];
        const HistoryVersion& v = FVersions[l.Version];
        const QString version =
            v.Current ? QStringLiteral("現在のﾌｧｲﾙ") : QString::fromStdString(NameOf(v.Path));
        List->setItem(row, ColWhen, new QTableWidgetItem(Text(v.When)));
        List->setItem(row, ColWriter, new QTableWidgetItem(QString::fromStdString(v.Writer)));
        List->setItem(row, ColVersion, new QTableWidgetItem(version));
        if (l.Record < 0) {
            List->setItem(row, ColHandle, new QTableWidgetItem(QStringLiteral("(なし)")));
            continue;
        }
        const TIdRecord& rec = v.Records[static_cast<std::size_t>(l.Record)];
        for (int col = ColHandle; col < kColumns; ++col)
            List->setItem(row, col, new QTableWidgetItem(Text(rec.Get(ColumnField(col)))));
    }
    List->resizeColumnsToContents();
    Caption->setBuddy(List);

    RestoreField = new QPushButton(QStringLiteral("この項目を戻す(&F)"), this);
    RestoreField->setObjectName(QStringLiteral("RestoreField"));
    RestoreField->setAccessibleName(QStringLiteral("この項目を戻す"));
    RestoreField->setAutoDefault(false);
    RestoreRecord = new QPushButton(QStringLiteral("この版の内容に戻す(&A)"), this);
    RestoreRecord->setObjectName(QStringLiteral("RestoreRecord"));
    RestoreRecord->setAccessibleName(QStringLiteral("この版の内容に戻す"));
    RestoreRecord->setAutoDefault(false);
    CloseButton = new QPushButton(QStringLiteral("閉じる"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setAccessibleName(QStringLiteral("閉じる"));
    CloseButton->setDefault(true);
    connect(RestoreField, &QPushButton::clicked, this, [this] { Restore(false); });
    connect(RestoreRecord, &QPushButton::clicked, this, [this] { Restore(true); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(List, &QTableWidget::currentCellChanged, this, [this] { Chosen(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RestoreField);
    buttons->addWidget(RestoreRecord);
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Caption);
    layout->addWidget(List, 1);
    layout->addLayout(buttons);

    setTabOrder(List, RestoreField);
    setTabOrder(RestoreField, RestoreRecord);
    setTabOrder(RestoreRecord, CloseButton);
    resize(760, 360);
    Chosen();
}

void THistoryList::Chosen() {
    const int row = List->currentRow();
    const bool held = row >= 0 && row < static_cast<int>(FLines.size()) &&
                      FLines[static_cast<std::size_t>(row)].Record >= 0;
    RestoreRecord->setEnabled(held);
    RestoreField->setEnabled(held && Restorable(List->currentColumn()));
}

void THistoryList::Restore(bool wholeRecord) {
    const int row = List->currentRow();
    if (row < 0 || row >= static_cast<int>(FLines.size()))
        return;
    const Line& l = FLines[static_cast<std::size_t>(row)];
    if (l.Record < 0)
        return;
    const TIdRecord& from = FVersions[l.Version].Records[static_cast<std::size_t>(l.Record)];
    std::vector<Field> fields;
    if (wholeRecord) {
        for (int col = ColHandle; col < ColFirstRegist; ++col)
            fields.push_back(ColumnField(col));
    } else if (Restorable(List->currentColumn())) {
        fields.push_back(ColumnField(List->currentColumn()));
    }
    // Only the fields whose values differ are written: the others keep their stored bytes.
    std::erase_if(fields, [&](Field f) { return from.Get(f) == FRecord.Get(f); });
    if (fields.empty() || !FRestore || !FRestore(FRecord, fields, from))
        return;
    for (Field f : fields)
        FRecord.Set(f, from.Get(f));
}

} // namespace quorix
