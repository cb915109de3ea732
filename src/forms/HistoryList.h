#pragma once
// A record's earlier values: one line per kept version of the data file (its time, its
// writer, which file holds it) with the record's handle and memos there. A field of the
// chosen version, or all of them, can be put back into the record; the form does it as an
// ordinary edit.
#include "core/merge/RecordHistory.h"
#include "forms/FormDialog.h"

#include <array>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace quorix {

class THistoryList : public TFormDialog {
    Q_OBJECT
public:
    // Puts the values of `fields` of `from` into the record of the ID that holds `now`;
    // false when it is not there any more (the form tells).
    using RestoreFn = std::function<bool(const TIdRecord& now, const std::vector<Field>& fields,
                                         const TIdRecord& from)>;

    // `record`: the record as it is now; `titles`: the seven memo titles.
    THistoryList(const TIdRecord& record, const std::array<QString, 7>& titles,
                 std::vector<HistoryVersion> versions, RestoreFn restore,
                 QWidget* parent = nullptr);

    // The record as it is now (after what was put back).
    const TIdRecord& Record() const { return FRecord; }

    QLabel* Caption = nullptr;
    QTableWidget* List = nullptr;
    QPushButton* RestoreField = nullptr;
    QPushButton* RestoreRecord = nullptr;
    QPushButton* CloseButton = nullptr;

    // The columns of the list: the version's time, writer and file, then the fields; the two
    // stamps are shown only (a stamp is not put back).
    enum Column { ColWhen, ColWriter, ColVersion, ColHandle, ColMemo1 };
    static constexpr int ColFirstRegist = ColMemo1 + 7;
    static constexpr int ColLastPick = ColFirstRegist + 1;
    static constexpr int kColumns = ColLastPick + 1;

private:
    void Restore(bool wholeRecord);
    void Chosen();

    TIdRecord FRecord;
    std::vector<HistoryVersion> FVersions;
    // For each line: its version and the record within it (-1: the ID was absent there).
    struct Line {
        std::size_t Version;
        int Record;
    };
    std::vector<Line> FLines;
    RestoreFn FRestore;
};

} // namespace quorix
