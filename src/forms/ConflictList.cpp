#include "forms/ConflictList.h"

#include "core/text/Cp932Codec.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quorix {
namespace {

enum Column { ColId, ColField, ColNow, ColOther, ColumnCount };

QString Text(BytesView bytes) {
    return QString::fromUtf8(DecodeCp932(bytes));
}

} // namespace

TConflictList::TConflictList(const QString& notice, std::vector<ConflictEntry> entries, TakeFn take,
                             QWidget* parent)
    : TFormDialog(parent, QStringLiteral("ConflictList"), QStringLiteral("情報")),
      FEntries(std::move(entries)), FTake(std::move(take)) {
    Notice = new QLabel(notice, this);
    Notice->setObjectName(QStringLiteral("Notice"));
    // Read out as the box it stands for is: its text is its name.
    Notice->setAccessibleName(notice);
    Notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Notice->setTextFormat(Qt::PlainText);

    List = new QTableWidget(0, ColumnCount, this);
    List->setObjectName(QStringLiteral("List"));
    List->setAccessibleName(QStringLiteral("両方で違う項目"));
    List->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("項目"),
                                     QStringLiteral("残した値"), QStringLiteral("もう一方の値")});
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->verticalHeader()->hide();
    List->horizontalHeader()->setStretchLastSection(true);
    for (std::size_t e = 0; e < FEntries.size(); ++e)
        for (std::size_t f = 0; f < FEntries[e].Fields.size(); ++f)
            FRows.push_back({e, f});
    List->setRowCount(static_cast<int>(FRows.size()));
    for (int row = 0; row < List->rowCount(); ++row)
        ShowRow(row);
    List->resizeColumnsToContents();
    Notice->setBuddy(List);

    TakeField = new QPushButton(QStringLiteral("この項目をもう一方の値に(&F)"), this);
    TakeField->setObjectName(QStringLiteral("TakeField"));
    TakeField->setAccessibleName(QStringLiteral("この項目をもう一方の値に"));
    TakeField->setAutoDefault(false);
    TakeRecord = new QPushButton(QStringLiteral("このIDの全項目をもう一方の値に(&A)"), this);
    TakeRecord->setObjectName(QStringLiteral("TakeRecord"));
    TakeRecord->setAccessibleName(QStringLiteral("このIDの全項目をもう一方の値に"));
    TakeRecord->setAutoDefault(false);
    CloseButton = new QPushButton(QStringLiteral("OK"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setAccessibleName(QStringLiteral("OK"));
    CloseButton->setDefault(true);
    connect(TakeField, &QPushButton::clicked, this, [this] { Take(false); });
    connect(TakeRecord, &QPushButton::clicked, this, [this] { Take(true); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(List, &QTableWidget::itemSelectionChanged, this, [this] { RowChosen(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(TakeField);
    buttons->addWidget(TakeRecord);
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Notice);
    layout->addWidget(List, 1);
    layout->addLayout(buttons);

    setTabOrder(List, TakeField);
    setTabOrder(TakeField, TakeRecord);
    setTabOrder(TakeRecord, CloseButton);
    TakeField->setVisible(static_cast<bool>(FTake));
    TakeRecord->setVisible(static_cast<bool>(FTake));
    resize(640, 360);
    if (List->rowCount() > 0)
        List->selectRow(0);
    RowChosen();
}

void TConflictList::ShowRow(int row) {
    const Row& r = FRows[static_cast<std::size_t>(row)];
    const ConflictEntry& e = FEntries[r.Entry];
    const QString texts[ColumnCount] = {Text(e.Id), e.Titles[r.Field], Text(e.Now[r.Field]),
                                        Text(e.Other[r.Field])};
    for (int col = 0; col < ColumnCount; ++col)
        List->setItem(row, col, new QTableWidgetItem(texts[col]));
}

void TConflictList::RowChosen() {
    const bool chosen = List->currentRow() >= 0 && !List->selectedItems().isEmpty();
    TakeField->setEnabled(chosen);
    TakeRecord->setEnabled(chosen);
}

void TConflictList::Take(bool wholeRecord) {
    const int row = List->currentRow();
    if (row < 0 || row >= static_cast<int>(FRows.size()))
        return;
    const Row chosen = FRows[static_cast<std::size_t>(row)];
    ConflictEntry& e = FEntries[chosen.Entry];
    std::vector<std::size_t> which;
    if (wholeRecord) {
        for (std::size_t f = 0; f < e.Fields.size(); ++f)
            if (e.Now[f] != e.Other[f])
                which.push_back(f);
    } else {
        which.push_back(chosen.Field);
    }
    std::vector<Field> fields;
    std::vector<Bytes> to;
    for (std::size_t f : which) {
        fields.push_back(e.Fields[f]);
        to.push_back(e.Other[f]);
    }
    // The form tells why when it cannot take them.
    if (fields.empty() || !FTake || !FTake(e, fields, to))
        return;
    // The list shows the record as it is now: the values taken are the ones kept, and the
    // values they replaced are one step away again.
    for (std::size_t f : which)
        std::swap(e.Now[f], e.Other[f]);
    for (int r = 0; r < static_cast<int>(FRows.size()); ++r)
        if (FRows[static_cast<std::size_t>(r)].Entry == chosen.Entry)
            ShowRow(r);
    List->selectRow(row);
}

} // namespace quorix
