#pragma once
// Pauses the clipboard watch for as long as it lives: the first pause stops PickTimer, and
// when the last one ends the timer runs again if it was running when the first began. Every
// handler that waits for the user in a dialog or changes the lists holds one; pauses nest.
// Such a handler is long work: a close, switch or clear that arrives meanwhile (from the
// tray's menu) waits until it has ended.
#include "forms/LongWork.h"

namespace quorix {

class TQuorixForm;

class PickPause {
public:
    explicit PickPause(TQuorixForm& form);
    ~PickPause();
    PickPause(const PickPause&) = delete;
    PickPause& operator=(const PickPause&) = delete;

private:
    TQuorixForm& FForm;
    LongWork FWork;
};

} // namespace quorix
