#include "forms/StoreModels.h"

#include "core/text/Cp932Codec.h"

#include <QSize>

namespace quorix {

StoreListModel::StoreListModel(const TIdStore& store, Order order, int rowHeight, QObject* parent)
    : QAbstractListModel(parent), FStore(store), FOrder(order), FRowHeight(rowHeight) {}

int StoreListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : FStore.Count();
}

const TIdNode* StoreListModel::NodeAt(int row) const {
    if (row < 0 || row >= FStore.Count())
        return nullptr;
    return FOrder == Order::ById ? FStore.IdAt(row) : FStore.HandleAt(row);
}

QVariant StoreListModel::data(const QModelIndex& index, int role) const {
    const TIdNode* node = NodeAt(index.row());
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        const BytesView text = FOrder == Order::ById ? node->Rec.ID() : node->Rec.Handle();
        return QString::fromUtf8(DecodeCp932(text));
    }
    case Qt::SizeHintRole:
        return QSize(0, FRowHeight);
    default:
        return {};
    }
}

void StoreListModel::RowChanged(int row) {
    const QModelIndex i = index(row);
    emit dataChanged(i, i);
}

void StoreViewBridge::BeforeInsert(int idPos, int handlePos) {
    FIds.BeginInsert(idPos);
    FHandles.BeginInsert(handlePos);
}

void StoreViewBridge::AfterInsert() {
    FIds.EndInsert();
    FHandles.EndInsert();
}

void StoreViewBridge::BeforeRemove(int idPos, int handlePos) {
    FIds.BeginRemove(idPos);
    FHandles.BeginRemove(handlePos);
}

void StoreViewBridge::AfterRemove() {
    FIds.EndRemove();
    FHandles.EndRemove();
}

void StoreViewBridge::HandleChanged(int handlePos) {
    FHandles.RowChanged(handlePos);
}

void StoreViewBridge::BeforeReset() {
    FIds.BeginReset();
    FHandles.BeginReset();
}

void StoreViewBridge::AfterReset() {
    FIds.EndReset();
    FHandles.EndReset();
    if (FAfterReset)
        FAfterReset();
}

} // namespace quorix
