#pragma once
// The two list controls' contents as views over the store: IDlist shows the IDs in ID order,
// HandleCombo the handles in handle order. Rows are decoded only when a view paints them, so
// 65,534 entries cost nothing until they are seen.
#include "core/store/IdStore.h"

#include <QAbstractListModel>

#include <functional>

namespace quorix {

class StoreListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum class Order { ById, ByHandle };
    StoreListModel(const TIdStore& store, Order order, int rowHeight, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The node of row `row`, or null.
    const TIdNode* NodeAt(int row) const;

    // Called by the store's observer.
    void BeginInsert(int row) { beginInsertRows({}, row, row); }
    void EndInsert() { endInsertRows(); }
    void BeginRemove(int row) { beginRemoveRows({}, row, row); }
    void EndRemove() { endRemoveRows(); }
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }
    void RowChanged(int row);

private:
    const TIdStore& FStore;
    Order FOrder;
    int FRowHeight;
};

// Passes the store's changes to both models; `afterChange` runs after each change (the
// form keeps its selections in step there).
class StoreViewBridge : public StoreObserver {
public:
    StoreViewBridge(StoreListModel& ids, StoreListModel& handles) : FIds(ids), FHandles(handles) {}
    void SetAfterReset(std::function<void()> f) { FAfterReset = std::move(f); }

    void BeforeInsert(int idPos, int handlePos) override;
    void AfterInsert() override;
    void BeforeRemove(int idPos, int handlePos) override;
    void AfterRemove() override;
    void HandleChanged(int handlePos) override;
    void BeforeReset() override;
    void AfterReset() override;

private:
    StoreListModel& FIds;
    StoreListModel& FHandles;
    std::function<void()> FAfterReset;
};

} // namespace quorix
