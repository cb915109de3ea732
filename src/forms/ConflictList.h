#pragma once
// The merge notice when a merge met conflicts: the notice's text, then each conflicting field
// with the value kept in the record and the other side's value. The other value can be taken
// for the chosen field or for every field of that record; taking it again puts the first
// value back. Taking goes through the form (an ordinary edit, unsaved like any other).
#include "core/store/IdRecord.h"
#include "core/text/Bytes.h"
#include "forms/FormDialog.h"

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace quorix {

// One record's conflicting fields: Now the values the record holds, Other the other side's.
struct ConflictEntry {
    Bytes Id;
    std::vector<Field> Fields;
    std::vector<QString> Titles; // each field's title as the window shows it
    std::vector<Bytes> Now, Other;
};

class TConflictList : public TFormDialog {
    Q_OBJECT
public:
    // Puts `to` into the fields `fields` of the record of `id` whose fields `entry.Fields` hold
    // `entry.Now`; false when no such record is there any more. Without one the list only
    // shows both values (its take buttons are hidden).
    using TakeFn = std::function<bool(const ConflictEntry& entry, const std::vector<Field>& fields,
                                      const std::vector<Bytes>& to)>;

    TConflictList(const QString& notice, std::vector<ConflictEntry> entries, TakeFn take,
                  QWidget* parent = nullptr);

    const std::vector<ConflictEntry>& Entries() const { return FEntries; }

    QLabel* Notice = nullptr;
    QTableWidget* List = nullptr;
    QPushButton* TakeField = nullptr;
    QPushButton* TakeRecord = nullptr;
    QPushButton* CloseButton = nullptr;

private:
    struct Row {
        std::size_t Entry;
        std::size_t Field;
    };
    // Takes the other value of the chosen row's field, or of every field of its record.
    void Take(bool wholeRecord);
    void ShowRow(int row);
    void RowChosen();

    std::vector<ConflictEntry> FEntries;
    std::vector<Row> FRows;
    TakeFn FTake;
};

} // namespace quorix
